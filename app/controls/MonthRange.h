#pragma once
// MonthRange: the title of a calendar month counted back from now, as the list pages' month menus
// name it: the first day with its abbreviated month, an en dash, the last day with month and year,
// in the person's locale ("1 Mar – 31 Mar 2025"). Month arithmetic lands on the last day of a
// shorter month, so on 31 March one month back is February ("1 Feb – 28 Feb 2025").
//
// Thread-safety: plain functions, any thread.

#ifndef Q_MOC_RUN
#include "kit/Calendar.h"
#include "kit/Date.h"
#endif

#include <QString>

#include <string>

namespace vorstel {

struct MonthRange {
    MonthRange() = delete;
    static QString label(const Calendar& calendar, Date now, int monthsAgo, const std::string& localeId);
};

}  // namespace vorstel
