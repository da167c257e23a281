/*
 * Checks the conversion of Bikram Sambat dates to Gregorian ones against a table of month lengths
 * for the years 2070 to 2090. The first tests pin the table itself and the anchor day, 14 April
 * 2013, which is day 1 of month 1 of 2070. The later ones convert single dates, refuse impossible
 * ones, and walk through the whole table in order. Results are moments at local midnight, so the
 * zone of the calendar passed in matters as much as the day count.
 */
#include "engines/BikramSambat.h"

#include "kit/DateCoding.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

namespace vorstel {

// Readable failure messages for wall-clock parts (found by argument-dependent lookup).
void PrintTo(const Calendar::DateComponents& c, std::ostream* out) {
    *out << fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

namespace {

// A fatal assertion cannot be used in a function that returns a value, so an unknown zone is
// recorded as a failure and UTC stands in to let the test run on.
Calendar zone(const char* id) {
    auto calendar = Calendar::make(id);
    EXPECT_TRUE(calendar.ok()) << id;
    return calendar.ok() ? calendar.value() : Calendar::utc();
}

TEST(BikramSambat, TableHoldsTheYearLengthsOfEveryRow) {
    const int yearLengths[] = {365, 365, 365, 366, 365, 365, 365, 366, 365, 365, 365,
                               366, 365, 365, 365, 366, 365, 366, 365, 365, 365};
    const auto& table = BikramSambat::monthDays();
    // Fatal, because the loop below indexes yearLengths by year and more than 21 rows would read
    // past its end.
    ASSERT_EQ(table.size(), 21u);
    int year = 2070;
    int total = 0;
    for (const auto& [bsYear, months] : table) {
        // Comparing with a running counter proves that the years ascend without gaps, which the
        // day walk in the last test relies on.
        EXPECT_EQ(bsYear, year);
        const int length = std::accumulate(months.begin(), months.end(), 0);
        EXPECT_EQ(length, yearLengths[year - 2070]) << year;
        total += length;
        ++year;
    }
    // 21 years of 365 days make 7,665, and the five years of 366 days bring it to 7,670.
    EXPECT_EQ(total, 7670);
    // Months are indexed from 0, so [11] is the twelfth month and [0] the first.
    EXPECT_EQ(BikramSambat::monthDays().at(2073)[11], 31);
    EXPECT_EQ(BikramSambat::monthDays().at(2082)[0], 30);
}

TEST(BikramSambat, SupportedYears) {
    EXPECT_EQ(BikramSambat::supportedYears().first, 2070);
    EXPECT_EQ(BikramSambat::supportedYears().last, 2090);
    EXPECT_EQ(BikramSambat::anchorGregorian, (Calendar::DateComponents{2013, 4, 14}));
    // Both ends of the range count as supported. 2025 stands for an ordinary Gregorian year, which
    // must not be mistaken for a Bikram Sambat one.
    const struct {
        int year;
        bool looksLike;
    } cases[] = {{2070, true}, {2080, true}, {2090, true}, {2069, false}, {2091, false}, {2025, false}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(BikramSambat::looksLikeBSYear(c.year), c.looksLike) << c.year;
}

TEST(BikramSambat, ConvertsToTheGregorianDay) {
    const Calendar utc = Calendar::utc();
    // The rows sit on month, year and table boundaries. Month 1 of 2070 has 31 days, so its day 31
    // is 30 days after the anchor, 14 May, and month 2 starts on 15 May. The last row is day 7,670
    // of the table.
    const struct {
        int year, month, day;
        const char* gregorian;
    } cases[] = {
        {2070, 1, 1, "2013-04-14T00:00:00Z"}, {2070, 1, 31, "2013-05-14T00:00:00Z"},
        {2070, 2, 1, "2013-05-15T00:00:00Z"}, {2070, 12, 30, "2014-04-13T00:00:00Z"},
        {2071, 1, 1, "2014-04-14T00:00:00Z"}, {2073, 12, 31, "2017-04-13T00:00:00Z"},
        {2074, 1, 1, "2017-04-14T00:00:00Z"}, {2090, 12, 30, "2034-04-13T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto date = BikramSambat::toGregorian(c.year, c.month, c.day, utc);
        ASSERT_TRUE(date.has_value()) << c.year << '-' << c.month << '-' << c.day;
        EXPECT_EQ(iso8601Text(*date), c.gregorian) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST(BikramSambat, RefusesDatesOutsideTheTableOrThatDoNotExist) {
    const Calendar utc = Calendar::utc();
    // Day limits come from the row of the year in question: day 31 of month 1 exists in 2070 but
    // not in 2082, where that month has 30 days. Such dates give an empty result and do not roll
    // over into the next month.
    const struct {
        int year, month, day;
    } cases[] = {
        {2069, 12, 30}, {2091, 1, 1},  {2070, 0, 1},  {2070, 13, 1},  {2070, 1, 0},  {2070, 1, -1},
        {2073, 12, 32}, {2082, 1, 31}, {2070, 7, 30}, {2090, 12, 31}, {2080, -1, 1},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(BikramSambat::toGregorian(c.year, c.month, c.day, utc).has_value())
            << c.year << '-' << c.month << '-' << c.day;
}

TEST(BikramSambat, ResultIsLocalMidnightInTheCalendarsZone) {
    // Adding days as blocks of 86,400 seconds would fail here. Month 8 of 2070 starts 216 days
    // after the anchor, and in Los Angeles that sum gives 07:00 UTC, which is 23:00 on 15 November
    // and so the wrong day. In Sydney it would give 01:00 instead of midnight.
    const struct {
        const char* zone;
        int year, month, day;
        Calendar::DateComponents gregorian;
        const char* utcText;
    } cases[] = {
        {"Asia/Kathmandu", 2070, 1, 1, {2013, 4, 14}, "2013-04-13T18:15:00Z"},
        {"Asia/Kathmandu", 2090, 12, 30, {2034, 4, 13}, "2034-04-12T18:15:00Z"},
        // Sydney: the anchor is in standard time (+10); 18 October 2013 is in summer time (+11).
        {"Australia/Sydney", 2070, 1, 1, {2013, 4, 14}, "2013-04-13T14:00:00Z"},
        {"Australia/Sydney", 2070, 7, 1, {2013, 10, 18}, "2013-10-17T13:00:00Z"},
        // Los Angeles: the anchor is in summer time (-7); 16 November 2013 is in standard time (-8).
        {"America/Los_Angeles", 2070, 8, 1, {2013, 11, 16}, "2013-11-16T08:00:00Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar = zone(c.zone);
        const auto date = BikramSambat::toGregorian(c.year, c.month, c.day, calendar);
        ASSERT_TRUE(date.has_value()) << c.zone;
        EXPECT_EQ(calendar.components(*date), c.gregorian) << c.zone << ' ' << c.year << '-' << c.month;
        EXPECT_EQ(iso8601Text(*date), c.utcText) << c.zone << ' ' << c.year << '-' << c.month;
    }
}

TEST(BikramSambat, EveryTableDayFollowsThePreviousOne) {
    // Walks all 7,670 days: each converts to the Gregorian day after the one before, at midnight,
    // even across Sydney's daylight-saving changes.
    const Calendar sydney = zone("Australia/Sydney");
    // Empty until the first day has been converted, since that day has no predecessor to compare
    // with.
    std::optional<Date> previous;
    int count = 0;
    for (const auto& [year, months] : BikramSambat::monthDays()) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= months[month - 1]; ++day) {
                const auto date = BikramSambat::toGregorian(year, month, day, sydney);
                // Fatal checks stop the walk at the first bad day instead of reporting thousands
                // of later ones.
                ASSERT_TRUE(date.has_value()) << year << '-' << month << '-' << day;
                ASSERT_EQ(sydney.startOfDay(*date), *date) << year << '-' << month << '-' << day;
                if (previous) {
                    // Counts calendar days, so the 23-hour and 25-hour days at Sydney's clock
                    // changes still count as one.
                    ASSERT_EQ(sydney.wholeDaysBetween(*previous, *date), 1) << year << '-' << month << '-' << day;
                }
                previous = date;
                ++count;
            }
        }
    }
    // Guards against a walk that passes because it visited too few days.
    EXPECT_EQ(count, 7670);
}

}  // namespace
}  // namespace vorstel
