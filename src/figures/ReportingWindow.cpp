#include "figures/ReportingWindow.h"

#include <limits>

namespace vorstel {

DateSpan ReportingWindow::dates() const {
    if (!everything) return {start, end, endIncluded};
    // A date that is not a number sorts as the earliest (RecordsByDate).
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    return {Date{-kEndless}, Date{kEndless}, true};
}

ReportingWindow ReportingWindow::of(AccountingTimeScope scope, Date now, const Calendar& calendar) {
    ReportingWindow window;
    switch (scope) {
        case AccountingTimeScope::day: {
            window.start = calendar.startOfDay(now);
            window.end = calendar.addingDays(window.start, 1);
            break;
        }
        case AccountingTimeScope::week:
        case AccountingTimeScope::fortnight: {
            // The last 7 or 14 days to the second, not calendar weeks; nothing dated after now.
            window.start = calendar.addingDays(now, scope == AccountingTimeScope::week ? -7 : -14);
            window.end = now;
            window.endIncluded = true;
            // The calendar hands the input back when it cannot form the date.
            if (window.start == now) window.everything = true;
            break;
        }
        case AccountingTimeScope::month: {
            window.start = calendar.startOfMonth(now);
            window.end = calendar.addingMonths(window.start, 1);
            break;
        }
        case AccountingTimeScope::year: {
            window.start = calendar.startOfYear(now);
            window.end = calendar.addingYears(window.start, 1);
            break;
        }
    }
    return window;
}

}  // namespace vorstel
