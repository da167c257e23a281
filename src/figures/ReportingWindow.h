#pragma once
// ReportingWindow: the span of time a reporting scope covers at a given moment, shared by the period
// figures and the quick statements so both count exactly the same entries.
//
// Day: today; week and fortnight: the last 7 or 14 days up to now, to the second; month and year:
// the calendar month and year of now (later entries in them included). A plain value; any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/DateSpan.h"
#include "model/AccountingTimeScope.h"

namespace vorstel {

struct ReportingWindow {
    // Dates from `start` up to `end` (included only when `endIncluded`), or every date.
    bool everything = false;
    Date start;
    Date end;
    bool endIncluded = false;

    bool contains(Date date) const { return everything || DateSpan{start, end, endIncluded}.contains(date); }
    // The span of dates; every date, not-a-number ones included, when the window is everything.
    DateSpan dates() const;

    static ReportingWindow of(AccountingTimeScope scope, Date now, const Calendar& calendar);
};

}  // namespace vorstel
