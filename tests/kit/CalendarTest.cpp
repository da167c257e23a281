/*
 * Checks zone-aware calendar arithmetic against fixed moments, many of them around daylight saving
 * changes, where a local day lasts 23 or 25 hours. Fixtures are written as internet-form text,
 * parsed into a Date and passed through a Calendar built for one zone; the result is then compared
 * as text, as wall-clock parts or as a number. The two fixture helpers report a bad fixture but
 * still return a value, so the test body runs on. Two tests replace process-wide state, the log
 * sink and in one of them ICU's default zone as well, and have to put it back before they end.
 */
#include "kit/Calendar.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace vorstel {

// Readable failure messages for wall-clock parts (found by argument-dependent lookup).
void PrintTo(const Calendar::DateComponents& c, std::ostream* out) {
    *out << fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

namespace {

// A moment written in the internet form, with its offset ("2024-10-06T12:00:00+11:00").
Date at(const char* text) {
    // GoogleTest's ASSERT macros need a function that returns void, so a fixture that does not
    // parse is reported with EXPECT and the caller goes on with a default Date. The first failure
    // to look at is then the "bad fixture" line, not the comparisons after it.
    const auto date = parseIso8601(text);
    EXPECT_TRUE(date.has_value()) << "bad fixture " << text;
    return date.value_or(Date{});
}

// Builds the calendar for a zone that must exist. On failure the test is marked failed and UTC
// stands in, because value() may be read only from a result that is ok.
Calendar zone(const char* id) {
    auto calendar = Calendar::make(id);
    EXPECT_TRUE(calendar.ok()) << id;
    return calendar.ok() ? calendar.value() : Calendar::utc();
}

// Sydney: clocks go from 02:00 AEST (+10) to 03:00 AEDT (+11) on Sunday 6 October 2024 and from
// 03:00 AEDT back to 02:00 AEST on Sunday 7 April 2024. Los Angeles: 02:00 PST (-8) to 03:00 PDT
// (-7) on Sunday 10 March 2024 and back on Sunday 3 November 2024. Santiago: midnight itself is
// skipped on Sunday 8 September 2019 (00:00 -04 becomes 01:00 -03).

TEST(Calendar, MakeRefusesZonesItDoesNotKnow) {
    // "Etc/Unknown" is the id ICU gives the zone it falls back to for an id it cannot resolve, so
    // accepting it would let a misspelt zone through. The trailing space in the last id shows that
    // ids are matched exactly and not trimmed.
    for (const char* id : {"Mars/Olympus_Mons", "", "Etc/Unknown", "Australia/Sydney "}) {
        const auto calendar = Calendar::make(id);
        // ASSERT rather than EXPECT, because the next line reads error(), which belongs to a
        // failed result.
        ASSERT_FALSE(calendar.ok()) << '"' << id << '"';
        // The message has to carry the refused id inside quotes; with the empty id that means a
        // visible pair of quotes.
        EXPECT_NE(calendar.error().find(std::string("\"") + id + "\""), std::string::npos) << calendar.error();
    }
    EXPECT_EQ(zone("Australia/Sydney").timeZoneId(), "Australia/Sydney");
    EXPECT_EQ(zone("America/Los_Angeles").timeZoneId(), "America/Los_Angeles");
    EXPECT_EQ(Calendar::utc().timeZoneId(), "UTC");
}

TEST(Calendar, SystemCurrentFollowsTheHostZoneAndFallsBackToUtc) {
    // The default zone belongs to the whole process, so it is kept here for the tests that run
    // later. createDefault returns a copy that the caller owns.
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Kathmandu"));
    EXPECT_EQ(Calendar::systemCurrent().timeZoneId(), "Asia/Kathmandu");

    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so it must be removed before this test
    // returns.
    log::setSink([&](log::Level level, const std::string& line) {
        if (level == log::Level::warning) warnings.push_back(line);
    });
    // adoptDefault takes ownership of its argument, while getUnknown returns a reference to ICU's
    // own shared object; hence the clone.
    icu::TimeZone::adoptDefault(icu::TimeZone::getUnknown().clone());
    EXPECT_EQ(Calendar::systemCurrent().timeZoneId(), "UTC");
    // The sink and the zone are both put back before the ASSERT below, which returns from the test
    // at once when it fails and would otherwise leave them changed.
    log::setSink({});
    icu::TimeZone::adoptDefault(saved.release());
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means the line
    // begins with the tag.
    EXPECT_EQ(warnings[0].rfind("[Calendar]", 0), 0u);
}

// The start takes the offset in force at the start, not the one at the given moment. In the first
// row 10:00 +11 is 23:00Z on the 5th; going back ten hours gives 13:00Z, which is still 23:00 on 5
// October in Sydney. The right answer is 00:00 +10, or 14:00Z. In the last row the same moment
// falls on 5 October, since UTC decides the day there.
TEST(Calendar, StartOfDayIsTheFirstMomentOfTheLocalDay) {
    const struct {
        const char* zone;
        const char* moment;
        const char* start;
    } cases[] = {
        {"Australia/Sydney", "2024-10-06T10:00:00+11:00", "2024-10-05T14:00:00Z"},  // 23-hour day
        {"Australia/Sydney", "2024-10-06T01:59:59+10:00", "2024-10-05T14:00:00Z"},
        {"Australia/Sydney", "2024-04-07T12:00:00+10:00", "2024-04-06T13:00:00Z"},  // 25-hour day
        {"Australia/Sydney", "2024-04-07T00:00:00+11:00", "2024-04-06T13:00:00Z"},
        {"America/Los_Angeles", "2024-03-10T12:00:00-07:00", "2024-03-10T08:00:00Z"},
        {"America/Los_Angeles", "2024-11-03T23:59:59-08:00", "2024-11-03T07:00:00Z"},
        {"America/Los_Angeles", "2024-11-03T01:30:00-08:00", "2024-11-03T07:00:00Z"},  // second 01:30
        {"America/Santiago", "2019-09-08T12:00:00-03:00", "2019-09-08T04:00:00Z"},     // starts at 01:00
        {"UTC", "2024-10-06T10:00:00+11:00", "2024-10-05T00:00:00Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar = zone(c.zone);
        // iso8601Text writes UTC to the whole second, so the expected column is in UTC whatever
        // zone the row uses.
        EXPECT_EQ(iso8601Text(calendar.startOfDay(at(c.moment))), c.start) << c.zone << ' ' << c.moment;
    }
}

// A day added is a step on the calendar, not 24 hours. In the first row 12:00 +10 is 02:00Z and
// the result 12:00 +11 is 01:00Z the next day, 23 hours later; adding 86400 seconds would give
// 13:00 on the Sydney clock. The UTC rows cover a step over 29 February and a step of zero.
TEST(Calendar, AddingDaysKeepsTheWallClockTimeAcrossDaylightSaving) {
    const struct {
        const char* zone;
        const char* from;
        int days;
        const char* to;
    } cases[] = {
        {"Australia/Sydney", "2024-10-05T12:00:00+10:00", 1, "2024-10-06T01:00:00Z"},     // 12:00 +11
        {"Australia/Sydney", "2024-10-06T12:00:00+11:00", -1, "2024-10-05T02:00:00Z"},    // 12:00 +10
        {"Australia/Sydney", "2024-04-06T12:00:00+11:00", 1, "2024-04-07T02:00:00Z"},     // 12:00 +10
        {"America/Los_Angeles", "2024-03-09T12:00:00-08:00", 1, "2024-03-10T19:00:00Z"},  // 12:00 -7
        {"America/Los_Angeles", "2024-03-05T09:00:00-08:00", 7, "2024-03-12T16:00:00Z"},  // 09:00 -7
        {"America/Los_Angeles", "2024-11-03T12:00:00-08:00", -1, "2024-11-02T19:00:00Z"},
        // 02:30 does not exist on 10 March; it is read with the offset before the change: 03:30 PDT.
        {"America/Los_Angeles", "2024-03-09T02:30:00-08:00", 1, "2024-03-10T10:30:00Z"},
        // 01:30 happens twice on 3 November; the first (PDT) is taken.
        {"America/Los_Angeles", "2024-11-02T01:30:00-07:00", 1, "2024-11-03T08:30:00Z"},
        {"UTC", "2024-02-28T12:00:00Z", 2, "2024-03-01T12:00:00Z"},
        {"UTC", "2024-12-31T12:00:00Z", 0, "2024-12-31T12:00:00Z"},
    };
    for (const auto& c : cases) {
        const Calendar calendar = zone(c.zone);
        EXPECT_EQ(iso8601Text(calendar.addingDays(at(c.from), c.days)), c.to) << c.zone << ' ' << c.from;
    }
}

// The month or year moves first, and a day the target month lacks becomes that month's last day.
// The sum is made in one step: 31 August plus two months is 31 October, whereas going by way of
// September would clamp to the 30th and stay there. The local hour is kept across an offset
// change, so 10:00 +10 in August becomes 10:00 +11 in October.
TEST(Calendar, AddingMonthsAndYearsClampsToTheEndOfTheMonth) {
    // Lets one table drive both addingMonths and addingYears; the loop picks the method from this
    // value.
    enum Unit { months, years };
    const struct {
        const char* zone;
        const char* from;
        Unit unit;
        int amount;
        const char* to;
    } cases[] = {
        {"Australia/Sydney", "2024-01-31T10:00:00+11:00", months, 1, "2024-02-29T10:00:00+11:00"},
        {"Australia/Sydney", "2023-01-31T10:00:00+11:00", months, 1, "2023-02-28T10:00:00+11:00"},
        {"Australia/Sydney", "2024-03-31T10:00:00+11:00", months, -1, "2024-02-29T10:00:00+11:00"},
        {"Australia/Sydney", "2024-12-31T10:00:00+11:00", months, 2, "2025-02-28T10:00:00+11:00"},
        {"Australia/Sydney", "2024-05-31T10:00:00+10:00", months, 1, "2024-06-30T10:00:00+10:00"},
        {"Australia/Sydney", "2024-08-31T10:00:00+10:00", months, 2, "2024-10-31T10:00:00+11:00"},  // into DST
        {"Australia/Sydney", "2024-03-15T10:00:00+11:00", months, 1, "2024-04-15T10:00:00+10:00"},  // out of DST
        {"America/Los_Angeles", "2024-02-10T09:00:00-08:00", months, 1, "2024-03-10T09:00:00-07:00"},
        {"America/Los_Angeles", "2024-01-15T09:00:00-08:00", months, 12, "2025-01-15T09:00:00-08:00"},
        {"Australia/Sydney", "2024-02-29T10:00:00+11:00", years, 1, "2025-02-28T10:00:00+11:00"},
        {"Australia/Sydney", "2024-02-29T10:00:00+11:00", years, 4, "2028-02-29T10:00:00+11:00"},
        {"Australia/Sydney", "2024-02-29T10:00:00+11:00", years, -1, "2023-02-28T10:00:00+11:00"},
        {"America/Los_Angeles", "2023-07-04T18:00:00-07:00", years, 1, "2024-07-04T18:00:00-07:00"},
    };
    for (const auto& c : cases) {
        const Calendar calendar = zone(c.zone);
        const Date from = at(c.from);
        const Date result =
            c.unit == months ? calendar.addingMonths(from, c.amount) : calendar.addingYears(from, c.amount);
        // The expected text goes through the same parse and write as the result, so rows can show
        // local time with its offset while the comparison is made in UTC.
        EXPECT_EQ(iso8601Text(result), iso8601Text(at(c.to))) << c.zone << ' ' << c.from << " + " << c.amount;
    }
}

// The count is the difference between the two local dates, and the times of day play no part. In
// the second row exactly 24 hours pass, from 13:30Z to 13:30Z, yet the dates are the 5th and the
// 7th, so the answer is 2; two minutes across midnight count as 1. Swapping the two moments
// changes the sign, as the third row shows.
TEST(Calendar, WholeDaysBetweenCountsCalendarDaysNotHours) {
    const struct {
        const char* zone;
        const char* from;
        const char* to;
        int days;
    } cases[] = {
        {"Australia/Sydney", "2024-10-06T00:00:00+10:00", "2024-10-07T00:00:00+11:00", 1},  // 23 hours
        {"Australia/Sydney", "2024-10-05T23:30:00+10:00", "2024-10-07T00:30:00+11:00", 2},
        {"Australia/Sydney", "2024-10-07T00:30:00+11:00", "2024-10-05T23:30:00+10:00", -2},
        {"Australia/Sydney", "2024-04-07T00:00:00+11:00", "2024-04-08T00:00:00+10:00", 1},  // 25 hours
        {"Australia/Sydney", "2024-04-07T00:00:00+11:00", "2024-04-07T23:59:59+10:00",
         0},  // 25 hours apart, less a second
        {"Australia/Sydney", "2024-04-07T23:59:00+10:00", "2024-04-08T00:01:00+10:00", 1},
        {"America/Los_Angeles", "2024-03-09T23:00:00-08:00", "2024-03-11T01:00:00-07:00", 2},
        {"America/Los_Angeles", "2024-11-03T00:30:00-07:00", "2024-11-03T23:30:00-08:00", 0},
        {"America/Los_Angeles", "2023-12-31T12:00:00-08:00", "2024-12-31T12:00:00-08:00", 366},
        // 23:00 UTC on 5 October is already 6 October in Sydney.
        {"Australia/Sydney", "2024-10-05T23:00:00Z", "2024-10-06T02:00:00Z", 0},
        {"UTC", "2024-10-05T23:00:00Z", "2024-10-06T02:00:00Z", 1},
    };
    for (const auto& c : cases) {
        const Calendar calendar = zone(c.zone);
        EXPECT_EQ(calendar.wholeDaysBetween(at(c.from), at(c.to)), c.days) << c.zone << ' ' << c.from << " to " << c.to;
    }
}

// Weekdays are numbered from 1 for Sunday to 7 for Saturday, the same numbering startOfWeek takes
// for its first day.
TEST(Calendar, WeekdayAndDaysInMonthFollowTheZone) {
    const Calendar sydney = zone("Australia/Sydney");
    const Calendar losAngeles = zone("America/Los_Angeles");
    const Calendar utc = Calendar::utc();
    // Sunday 00:00 in Sydney is still Saturday in UTC.
    EXPECT_EQ(sydney.weekday(at("2024-10-05T14:00:00Z")), 1);
    EXPECT_EQ(utc.weekday(at("2024-10-05T14:00:00Z")), 7);
    // Los Angeles is still on -07:00 here, so 07:30Z is 00:30 on Sunday, and an hour earlier is
    // 23:30 on Saturday.
    EXPECT_EQ(losAngeles.weekday(at("2024-11-03T07:30:00Z")), 1);
    EXPECT_EQ(losAngeles.weekday(at("2024-11-03T06:30:00Z")), 7);
    EXPECT_EQ(utc.weekday(at("2024-10-09T12:00:00Z")), 4);

    // 20:00 UTC on 29 February 2024 is 1 March in Sydney.
    EXPECT_EQ(sydney.daysInMonth(at("2024-02-29T20:00:00Z")), 31);
    EXPECT_EQ(utc.daysInMonth(at("2024-02-29T20:00:00Z")), 29);

    // This overload takes a year and a month and needs no moment. 1900 and 2100 divide by 100 but
    // not by 400 and so have 28 days in February, while 2000 has 29. A month outside 1 to 12 gives
    // 0; it is not carried into the next or previous year.
    const struct {
        int year, month, days;
    } lengths[] = {
        {2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28},  {2000, 2, 29},  {2100, 2, 28}, {2024, 1, 31}, {2024, 4, 30},
        {2024, 6, 30}, {2024, 9, 30}, {2024, 11, 30}, {2024, 12, 31}, {2024, 0, 0},  {2024, 13, 0}, {2024, -1, 0},
    };
    for (const auto& c : lengths) EXPECT_EQ(utc.daysInMonth(c.year, c.month), c.days) << c.year << '-' << c.month;
}

// Covers both directions between a moment and its wall-clock parts. They are not exact inverses:
// two sets of parts can name one moment, and a moment's fraction of a second has no place in the
// parts.
TEST(Calendar, ComponentsAndDateConvertWallClockTimes) {
    const Calendar sydney = zone("Australia/Sydney");
    const Calendar::DateComponents afterChange{2024, 10, 6, 3, 30, 0};
    EXPECT_EQ(sydney.components(at("2024-10-06T03:30:00+11:00")), afterChange);
    // The fraction is dropped, not rounded, or the parts would read 03:30:01.
    EXPECT_EQ(sydney.components(at("2024-10-06T03:30:00.999+11:00")), afterChange);
    // 03:30 at +11 is 16:30Z on the day before. The skipped 02:30 below gives the same moment, so
    // turning that one back into parts yields 03:30.
    EXPECT_EQ(iso8601Text(*sydney.date(afterChange)), "2024-10-05T16:30:00Z");
    // Skipped 02:30 reads as 03:30 AEDT; repeated 02:30 reads as its first occurrence (AEDT).
    EXPECT_EQ(iso8601Text(*sydney.date({2024, 10, 6, 2, 30, 0})), "2024-10-05T16:30:00Z");
    // The first 02:30 is the one at +11, hence 15:30Z; the second, at +10, would be 16:30Z.
    EXPECT_EQ(iso8601Text(*sydney.date({2024, 4, 7, 2, 30, 0})), "2024-04-06T15:30:00Z");

    // Proleptic Gregorian, like the text forms: no Julian dates before October 1582.
    const Calendar utc = Calendar::utc();
    // This day lies in the gap of 5 to 14 October 1582 that ICU's Gregorian calendar leaves by
    // default, so it holds only if the switch to Julian dates is moved out of the way.
    const Date old = at("1582-10-10T08:00:00Z");
    EXPECT_EQ(utc.components(old), (Calendar::DateComponents{1582, 10, 10, 8, 0, 0}));
    EXPECT_EQ(utc.date({1582, 10, 10, 8, 0, 0}), old);

    // Parts that name no real date or time give no value; they are not rolled over, so 30 February
    // does not turn into 1 March. Second 60 is refused too, so a leap second cannot be written.
    // The last two years are real dates in principle but lie outside the range ICU can represent.
    for (const Calendar::DateComponents& impossible :
         std::initializer_list<Calendar::DateComponents>{{2024, 13, 1},
                                                         {2024, 0, 1},
                                                         {2024, 2, 30},
                                                         {2023, 2, 29},
                                                         {2024, 4, 31},
                                                         {2024, 1, 0},
                                                         {2024, 1, 1, 24, 0, 0},
                                                         {2024, 1, 1, 0, 60, 0},
                                                         {2024, 1, 1, 0, 0, 60},
                                                         {2024, 1, 1, -1, 0, 0},
                                                         {6'000'000, 1, 1},
                                                         {-6'000'000, 1, 1}}) {
        EXPECT_FALSE(sydney.date(impossible).has_value())
            << impossible.year << '-' << impossible.month << '-' << impossible.day << ' ' << impossible.hour << ':'
            << impossible.minute << ':' << impossible.second;
    }
}

// Shows that the three comparisons are made on local dates. The two moments are one hour apart,
// yet in Sydney they differ in day, month and year at once.
TEST(Calendar, SameDayMonthAndYearDependOnTheZone) {
    const Calendar sydney = zone("Australia/Sydney");
    const Calendar utc = Calendar::utc();
    // 23:30 on 31 December and 00:30 on 1 January in Sydney; both on 31 December in UTC.
    const Date lastEvening = at("2024-12-31T12:30:00Z");
    const Date firstMorning = at("2024-12-31T13:30:00Z");
    EXPECT_FALSE(sydney.isSameDay(lastEvening, firstMorning));
    EXPECT_FALSE(sydney.isSameMonth(lastEvening, firstMorning));
    EXPECT_FALSE(sydney.isSameYear(lastEvening, firstMorning));
    EXPECT_TRUE(utc.isSameDay(lastEvening, firstMorning));
    EXPECT_TRUE(utc.isSameMonth(lastEvening, firstMorning));
    EXPECT_TRUE(utc.isSameYear(lastEvening, firstMorning));

    EXPECT_FALSE(utc.isSameDay(at("2024-03-05T10:00:00Z"), at("2024-03-06T10:00:00Z")));
    EXPECT_TRUE(utc.isSameMonth(at("2024-03-05T10:00:00Z"), at("2024-03-31T23:00:00Z")));
    // March of one year and March of the next are not the same month: the year has to match as
    // well.
    EXPECT_FALSE(utc.isSameMonth(at("2024-03-05T10:00:00Z"), at("2025-03-05T10:00:00Z")));
    EXPECT_TRUE(utc.isSameYear(at("2024-01-01T00:00:00Z"), at("2024-12-31T23:59:59Z")));
}

// Each start is a local midnight with the offset of its own date, so results for one Wednesday mix
// +10 and +11. The optional second argument names the weekday a week begins on, and leaving it out
// means Sunday.
TEST(Calendar, StartOfWeekMonthAndYear) {
    const Calendar sydney = zone("Australia/Sydney");
    const Date wednesday = at("2024-10-09T15:00:00+11:00");
    EXPECT_EQ(iso8601Text(sydney.startOfMonth(wednesday)), "2024-09-30T14:00:00Z");    // 1 October, +10
    EXPECT_EQ(iso8601Text(sydney.startOfYear(wednesday)), "2023-12-31T13:00:00Z");     // 1 January, +11
    EXPECT_EQ(iso8601Text(sydney.startOfWeek(wednesday)), "2024-10-05T14:00:00Z");     // Sunday 6th, +10
    EXPECT_EQ(iso8601Text(sydney.startOfWeek(wednesday, 2)), "2024-10-06T13:00:00Z");  // Monday 7th, +11
    // 4 is Wednesday, the day of the given moment, so the answer is the start of that same day.
    EXPECT_EQ(iso8601Text(sydney.startOfWeek(wednesday, 4)), "2024-10-08T13:00:00Z");  // itself
    // When the first weekday has not yet come round, the week began earlier: from Wednesday (4)
    // back to Thursday (5) is six days, from the 9th to the 3rd.
    EXPECT_EQ(iso8601Text(sydney.startOfWeek(wednesday, 5)), "2024-10-02T14:00:00Z");  // Thursday 3rd, +10
    EXPECT_EQ(iso8601Text(sydney.startOfWeek(wednesday, 0)), "2024-10-05T14:00:00Z");  // out of range: Sunday

    const Calendar santiago = zone("America/Santiago");
    // The week's first day has no midnight in Santiago, so the week starts at 01:00 -03, which is
    // 04:00Z, just as startOfDay gives for that Sunday.
    EXPECT_EQ(iso8601Text(santiago.startOfWeek(at("2019-09-10T12:00:00-03:00"))), "2019-09-08T04:00:00Z");
    // A week that starts in the previous year.
    EXPECT_EQ(iso8601Text(Calendar::utc().startOfWeek(at("2025-01-02T12:00:00Z"))), "2024-12-29T00:00:00Z");
}

TEST(Calendar, ArithmeticBeyondTheCalendarsRangeGivesTheInputBack) {
    // ICU clamps or wraps such sums silently; the calendar notices and refuses them.
    const Calendar losAngeles = zone("America/Los_Angeles");
    // The time is 02:30 so that it can be recognised in the wall-clock parts of the large sums
    // below.
    const Date start = at("2024-03-09T02:30:00-08:00");
    std::vector<std::string> warnings;
    log::setSink([&](log::Level level, const std::string& line) {
        if (level == log::Level::warning) warnings.push_back(line);
    });
    // The largest int is about 5.88 million years of days, just past the end of ICU's range. A
    // refused sum returns its input unchanged and logs one warning, so the four calls leave four
    // lines.
    EXPECT_EQ(losAngeles.addingDays(start, std::numeric_limits<int>::max()), start);
    EXPECT_EQ(losAngeles.addingDays(start, std::numeric_limits<int>::min()), start);
    EXPECT_EQ(losAngeles.addingMonths(start, std::numeric_limits<int>::min()), start);
    EXPECT_EQ(losAngeles.addingYears(start, std::numeric_limits<int>::max()), start);
    EXPECT_EQ(warnings.size(), 4u);
    // Emptied so that the later check speaks only for the sums that should succeed.
    warnings.clear();
    // Large but reachable sums still work.
    // (Before 1883 Los Angeles kept local mean time, so only the wall-clock parts are compared.)
    EXPECT_EQ(losAngeles.components(losAngeles.addingYears(start, 7000)),
              (Calendar::DateComponents{9024, 3, 9, 2, 30, 0}));
    // 24000 months are 2000 years, so 2024 becomes year 24 with month, day and time unchanged.
    EXPECT_EQ(losAngeles.components(losAngeles.addingMonths(start, -12 * 2000)),
              (Calendar::DateComponents{24, 3, 9, 2, 30, 0}));
    EXPECT_EQ(losAngeles.components(losAngeles.addingDays(start, 1'000'000)),
              (Calendar::DateComponents{4762, 2, 4, 2, 30, 0}));
    EXPECT_TRUE(warnings.empty());
    // Removed before the vector it refers to goes away. What the calls below may log is not part
    // of this test.
    log::setSink({});

    // The far ends of time still have a first moment of their day.
    const Calendar::DateComponents farEnd = losAngeles.components(losAngeles.startOfDay(Date{1e300}));
    // 1e300 seconds is far beyond what ICU can represent, so the moment has to be pulled back into
    // range; a year above five million shows it landed near the far end and not at some default.
    EXPECT_GT(farEnd.year, 5'000'000);
    // Hour, minute and second are not negative, so a sum of zero means that all three are zero.
    EXPECT_EQ(farEnd.hour + farEnd.minute + farEnd.second, 0);
}

// A copy must own its zone. The calendar it was assigned from is destroyed when the inner block
// ends, and the copy is used after that.
TEST(Calendar, CopiesAreIndependentValues) {
    Calendar copy = zone("Australia/Sydney");
    {
        const Calendar losAngeles = zone("America/Los_Angeles");
        const Calendar other = copy;
        copy = losAngeles;
        // This was copied from the Sydney calendar before that one was overwritten, and must not
        // follow the change.
        EXPECT_EQ(other.timeZoneId(), "Australia/Sydney");
    }
    EXPECT_EQ(copy.timeZoneId(), "America/Los_Angeles");
    // Runs a calculation as well as reading the id, so the zone rules themselves must have
    // survived the block.
    EXPECT_EQ(iso8601Text(copy.startOfDay(at("2024-03-10T12:00:00-07:00"))), "2024-03-10T08:00:00Z");
}

}  // namespace
}  // namespace vorstel
