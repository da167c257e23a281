#pragma once
// The day grid of the date field's one-month calendar: which moment starts the shown month, how
// many empty cells come before day 1 so that it falls under its weekday, and the first moment of
// every day of the month. Pure rules over an injected Calendar; no Qt, no clock.

#include <optional>
#include <string>
#include <vector>

#include "kit/Calendar.h"
#include "kit/Date.h"

namespace vorstel {

struct MonthGrid {
    // When the calendar cannot say how long the month is, the grid shows this many days.
    static constexpr int kFallbackDayCount = 30;

    // The first moment of the month that holds `shown`.
    Date monthStart;
    // (weekday of day 1 − first weekday + 7) mod 7: 0 to 6.
    int leadingBlanks = 0;
    // The first moment of each day of the month, day 1 first. A day the calendar cannot form is
    // nothing and is drawn as an empty cell.
    std::vector<std::optional<Date>> days;

    // `firstWeekday`: 1 = Sunday ... 7 = Saturday; other values count as Sunday.
    static MonthGrid make(const Calendar& calendar, Date shown, int firstWeekday);

    // The cells in reading order: `leadingBlanks` empty cells, then the days. The last row is left
    // short when the days run out.
    std::vector<std::optional<Date>> cells() const;

    // Seven weekday symbols given Sunday first, rotated so that `firstWeekday` comes first. Fewer
    // than seven symbols come back unchanged.
    static std::vector<std::string> rotatedWeekdays(const std::vector<std::string>& sundayFirst, int firstWeekday);
};

}  // namespace vorstel
