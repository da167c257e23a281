#include "model/RecurringInvoice.h"

#include <cmath>

namespace vorstel {

Date RecurringInvoice::step(Date date, const Calendar& calendar) const {
    Date next = date;
    switch (every) {
        case Every::weekly: next = calendar.addingDays(date, 7); break;
        case Every::fortnightly: next = calendar.addingDays(date, 14); break;
        case Every::monthly: next = calendar.addingMonths(date, 1); break;
        case Every::quarterly: next = calendar.addingMonths(date, 3); break;
        case Every::yearly: next = calendar.addingYears(date, 1); break;
    }
    // Every interval moves forward, so a result that is not later than the date (the calendar hands
    // the date back when it leaves its range) or not a number means the calendar gave no date.
    if (!(next > date) || !std::isfinite(next.secondsSinceReference)) return date.addingSeconds(kFallbackStepSeconds);
    return next;
}

}  // namespace vorstel
