#pragma once
// What the quick-add and voice review sheets write alike: the day of an entry and its amount.
//
// Thread-safety: GUI thread only (the services belong to it).

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#endif
#include "shell/ScreenServices.h"

#include <QString>

namespace vorstel::quickentry {

// "Today" or "Yesterday" by the books' calendar, else the day as "MMM d" in the person's locale
// ("Dec 10").
QString dayText(Date date, const ScreenServices& services);
// The amount with two decimals after the book's money sign, no grouping: "$12.40", "£1250.00".
QString centsText(double amount, const ScreenServices& services);

}  // namespace vorstel::quickentry
