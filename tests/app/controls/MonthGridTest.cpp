/*
 * Checks the month grid and the locale data a calendar view needs. MonthGrid::make takes a moment
 * and a first weekday and gives the month's start, the number of leading blanks and one date per
 * day; cells() puts the blanks in front of the days. The weekday names are rotated separately,
 * with the same weekday numbers, and CalendarLocale supplies week starts, symbols, dates and
 * digits.
 */
#include "controls/MonthGrid.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/CalendarLocale.h"

namespace vorstel {
namespace {

// Weekdays count from 1 for Sunday to 7 for Saturday.
constexpr int kSunday = 1;
constexpr int kMonday = 2;

// The parts must form a real date: the optional that date() returns is dereferenced unchecked.
Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0) {
    return *calendar.date({year, month, day, hour, minute, 0});
}

struct GridCase {
    const char* name;
    int year;
    int month;
    int firstWeekday;
    int blanks;
    int days;
};

TEST(MonthGrid, BlanksBeforeDayOneAndDayCount) {
    const Calendar calendar = Calendar::utc();
    // The blanks equal (weekday of day 1 - first weekday + 7) mod 7. Thursday is 5, so a
    // Sunday-first week gives 5 - 1 = 4 and a Monday-first week 5 - 2 = 3; a Sunday under
    // Monday-first gives 1 - 2 + 7 = 6.
    const GridCase cases[] = {
        // 1 September 2025 is a Monday, 1 June 2025 a Sunday, 1 February 2024 a Thursday.
        {"day 1 on a Monday-first week's first day", 2025, 9, kMonday, 0, 30},
        {"day 1 on a Sunday-first week's second day", 2025, 9, kSunday, 1, 30},
        {"day 1 on a Monday-first week's last day", 2025, 6, kMonday, 6, 30},
        {"day 1 on a Sunday-first week's first day", 2025, 6, kSunday, 0, 30},
        {"leap February, Sunday first", 2024, 2, kSunday, 4, 29},
        {"leap February, Monday first", 2024, 2, kMonday, 3, 29},
        {"common February", 2023, 2, kSunday, 3, 28},
        {"a first weekday out of range counts as Sunday", 2025, 6, 9, 0, 30},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Any moment of the month shows that month.
        const MonthGrid grid = MonthGrid::make(calendar, at(calendar, c.year, c.month, 17, 15, 30), c.firstWeekday);
        EXPECT_EQ(grid.monthStart, at(calendar, c.year, c.month, 1));
        EXPECT_EQ(grid.leadingBlanks, c.blanks);
        ASSERT_EQ(grid.days.size(), static_cast<size_t>(c.days));
        const auto cells = grid.cells();
        // Must stop the test on a mismatch, since the lines below index the cells and call back().
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.blanks + c.days));
        for (int i = 0; i < c.blanks; ++i) EXPECT_FALSE(cells[static_cast<size_t>(i)].has_value());
        // The last cell is the month's last day, so no blanks are added to fill the final week.
        EXPECT_EQ(cells.back(), at(calendar, c.year, c.month, c.days));
    }
}

TEST(MonthGrid, EveryDayIsItsFirstMomentAcrossADaylightSavingChange) {
    // Sydney's clocks go forward on 5 October 2025.
    const Calendar calendar = *Calendar::make("Australia/Sydney");
    const MonthGrid grid = MonthGrid::make(calendar, at(calendar, 2025, 10, 20), kMonday);
    ASSERT_EQ(grid.days.size(), 31u);
    // 5 October has only 23 hours there. Stepping a fixed 24 hours from its midnight would land on
    // 01:00 of the 6th and stay an hour late for the rest of the month.
    for (size_t i = 0; i < grid.days.size(); ++i) {
        ASSERT_TRUE(grid.days[i].has_value());
        const auto parts = calendar.components(*grid.days[i]);
        EXPECT_EQ(parts.day, static_cast<int>(i) + 1);
        EXPECT_EQ(parts.hour, 0) << "day " << i + 1;
        EXPECT_EQ(parts.minute, 0) << "day " << i + 1;
    }
}

TEST(MonthGrid, WeekdaySymbolsStartOnTheFirstWeekday) {
    const std::vector<std::string> sundayFirst = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    EXPECT_EQ(MonthGrid::rotatedWeekdays(sundayFirst, kSunday), sundayFirst);
    // The first (first weekday - 1) names move to the end: one for Monday, six for Saturday.
    EXPECT_EQ(MonthGrid::rotatedWeekdays(sundayFirst, kMonday),
              (std::vector<std::string>{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
    EXPECT_EQ(MonthGrid::rotatedWeekdays(sundayFirst, 7),
              (std::vector<std::string>{"Sa", "Su", "Mo", "Tu", "We", "Th", "Fr"}));
}

TEST(CalendarLocale, WeekStartAndSymbolsComeFromTheLocale) {
    EXPECT_EQ(CalendarLocale::firstWeekday("en_US"), kSunday);
    EXPECT_EQ(CalendarLocale::firstWeekday("de_DE"), kMonday);
    // The hyphenated form of a locale id is accepted as well as the underscored one.
    EXPECT_EQ(CalendarLocale::firstWeekday("en-GB"), kMonday);
    EXPECT_EQ(CalendarLocale::veryShortWeekdaySymbols("en_US"),
              (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
    // The list starts with Sunday here too, although the German week starts on Monday; putting
    // Monday first is left to rotatedWeekdays.
    EXPECT_EQ(CalendarLocale::veryShortWeekdaySymbols("de_DE"),
              (std::vector<std::string>{"S", "M", "D", "M", "D", "F", "S"}));
}

TEST(CalendarLocale, DatesFollowTheLocalesOrder) {
    const Calendar calendar = Calendar::utc();
    const Date date = at(calendar, 2024, 2, 9, 15, 30);
    // The skeleton says which fields appear, not their order: the same "dMMMy" gives month first
    // in en_US and day first in en_AU.
    EXPECT_EQ(CalendarLocale::formatSkeleton(date, "dMMMy", "en_US", "UTC"), "Feb 9, 2024");
    EXPECT_EQ(CalendarLocale::formatSkeleton(date, "dMMMy", "en_AU", "UTC"), "9 Feb 2024");
    EXPECT_EQ(CalendarLocale::formatSkeleton(date, "MMMMy", "en_US", "UTC"), "February 2024");
    // 15:30 UTC on the 9th is already the 10th in Sydney.
    EXPECT_EQ(CalendarLocale::formatSkeleton(date, "dMMMy", "en_AU", "Australia/Sydney"), "10 Feb 2024");
    EXPECT_EQ(CalendarLocale::number(29, "en_US"), "29");
    // Numbers use the locale's own digits, so day numbers must not be assumed to be ASCII.
    EXPECT_EQ(CalendarLocale::number(29, "ar_EG"), "٢٩");
}

}  // namespace
}  // namespace vorstel
