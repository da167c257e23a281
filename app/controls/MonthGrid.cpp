/*
 * Lays out one month by finding its first moment, counting the blanks before it and stepping
 * through its days. The headings and the blanks must be made with the same first weekday, or the
 * days stand under the wrong names.
 */
#include "controls/MonthGrid.h"

namespace vorstel {
namespace {

int normalisedWeekday(int weekday) { return weekday >= 1 && weekday <= 7 ? weekday : 1; }

}  // namespace

MonthGrid MonthGrid::make(const Calendar& calendar, Date shown, int firstWeekday) {
    MonthGrid grid;
    grid.monthStart = calendar.startOfMonth(shown);
    // Adding 7 keeps the remainder from going negative: with Monday (2) first, a month starting on
    // Sunday (1) gets (1 − 2 + 7) % 7 = 6 blanks.
    grid.leadingBlanks = (calendar.weekday(grid.monthStart) - normalisedWeekday(firstWeekday) + 7) % 7;
    int dayCount = calendar.daysInMonth(grid.monthStart);
    if (dayCount <= 0) dayCount = kFallbackDayCount;
    grid.days.reserve(static_cast<size_t>(dayCount));
    for (int i = 0; i < dayCount; ++i) {
        // Adding whole days to the month's first moment keeps 00:00 across daylight-saving changes.
        const Date day = calendar.addingDays(grid.monthStart, i);
        // The calendar hands its input back when it cannot add; only day 1 may equal the start.
        if (i > 0 && day == grid.monthStart) grid.days.push_back(std::nullopt);
        else grid.days.push_back(day);
    }
    return grid;
}

std::vector<std::optional<Date>> MonthGrid::cells() const {
    // Value-initialised optionals are empty, so these are the blank cells.
    std::vector<std::optional<Date>> out(static_cast<size_t>(leadingBlanks));
    out.insert(out.end(), days.begin(), days.end());
    return out;
}

std::vector<std::string> MonthGrid::rotatedWeekdays(const std::vector<std::string>& sundayFirst, int firstWeekday) {
    if (sundayFirst.size() != 7) return sundayFirst;
    // Monday (2) gives index 1: Monday to Saturday are copied first, then Sunday.
    const auto first = static_cast<size_t>(normalisedWeekday(firstWeekday) - 1);
    std::vector<std::string> out(sundayFirst.begin() + static_cast<std::ptrdiff_t>(first), sundayFirst.end());
    out.insert(out.end(), sundayFirst.begin(), sundayFirst.begin() + static_cast<std::ptrdiff_t>(first));
    return out;
}

}  // namespace vorstel
