#pragma once
// The start offered for a new booking: the next half or whole hour of the calendar's clock, with
// the seconds kept (10:07:42 gives 10:30:42, 10:31:05 gives 11:00:05); a time on the half hour
// stays as it is, and 23:45:10 gives 00:00:10 of the next day.
//
// Thread-safety: a plain function, any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"

namespace vorstel {

inline Date nextHalfHour(Date now, const Calendar& calendar) {
    const int minute = calendar.components(now).minute;
    const int ahead = minute > 30 ? 60 - minute : 30 - minute;
    return ahead == 0 ? now : calendar.addingMinutes(now, ahead);
}

}  // namespace vorstel
