/*
 * Checks when a recurring item falls due and what follows from that: the dates in a window, the
 * next date, the total owed, the monthly average, the display text and the stored JSON. Tests
 * build items with item(), place dates with at() and turn results back into plain days with
 * days(), which also checks that each result is the start of a day. Two rules differ and must not
 * be mixed up: occurrences() anchors weekly, fortnightly, yearly and one-time items on a due date
 * if there is one, while nextOccurrence() goes by the day of the month alone.
 */
#include "model/RecurringItem.h"
#include "model/RecurringMonthly.h"

#include "kit/Calendar.h"
#include "kit/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// A calendar day without time or zone, so expected dates can be written as plain numbers. The
// defaulted equality is what lets whole vectors of days be compared at once.
struct Day {
    int year;
    int month;
    int day;
    bool operator==(const Day&) const = default;
};

// GoogleTest finds this operator through the namespace of Day, so it has to stay beside the type.
// Without it a failed comparison would print raw bytes instead of dates.
std::ostream& operator<<(std::ostream& out, const Day& d) { return out << d.year << '-' << d.month << '-' << d.day; }

// A zone with daylight saving makes day steps differ from steps of 86,400 seconds, so schedules
// that run from January into April cross a clock change.
Calendar recurringCalendar() { return Calendar::make("Australia/Sydney").value(); }

// The day and time are local to the given calendar. Tests pass odd hours on purpose, to show that
// the schedule looks at whole days.
Date at(const Calendar& calendar, Day d, int hour = 0, int minute = 0) {
    return calendar.date({d.year, d.month, d.day, hour, minute, 0}).value();
}

// The days of a list of dates, checking on the way that each one is the start of its day.
std::vector<Day> days(const std::vector<Date>& dates, const Calendar& calendar) {
    // Pass the calendar that the dates were computed with. Read in another zone, a local midnight
    // is usually not the start of a day, and the check below would fail.
    std::vector<Day> out;
    for (Date date : dates) {
        // This has to be EXPECT and not ASSERT, because a fatal assertion returns without a value
        // and does not compile in a function that returns a vector.
        EXPECT_EQ(date, calendar.startOfDay(date)) << "not the start of a day";
        const auto c = calendar.components(date);
        out.push_back({c.year, c.month, c.day});
    }
    return out;
}

// Sets the members directly instead of going through RecurringItem::make, which refuses days
// outside 1 to 31. That is how the tests get items with day 0 or -40, such as stored data may
// hold.
RecurringItem item(std::string frequency, std::int64_t dayOfMonth, std::optional<Date> dueDate = std::nullopt,
                   double amount = 19.99) {
    RecurringItem made;
    made.id = Uuid::random();
    made.name = "Phone plan";
    made.amount = amount;
    made.type = TransactionType::expense;
    made.dayOfMonth = dayOfMonth;
    made.category = "Utilities";
    made.frequency = std::move(frequency);
    made.dueDate = dueDate;
    return made;
}

// Both from and to belong to the window. An empty due means the item has no anchor date and is
// placed by its day of the month.
struct OccurrenceCase {
    const char* name;
    const char* frequency;
    std::int64_t dayOfMonth;
    std::optional<Day> due;
    Day from;
    Day to;
    std::vector<Day> expected;
};

// Monthly items are placed afresh in each month, so the 31st gives 28 February and then 31 March
// again. Yearly items do not recover in that way: after 29 February 2024 they stay on the 28th,
// even in 2028, and an anchor from 2000 gives the same answer.
TEST(RecurringItem, OccurrencesFollowTheScheduleRules) {
    // Without a due date, weekly items take their weekday from the day of the month, counted in
    // sevens from Sunday as 1. Day 2 is Monday, day 9 is 8 mod 7 + 1 = 2 and Monday again, and day
    // 31 is 30 mod 7 + 1 = 3, a Tuesday.
    const std::vector<OccurrenceCase> cases = {
        {"monthly on the 31st is cut to each month's end",
         "Monthly",
         31,
         std::nullopt,
         {2025, 1, 1},
         {2025, 4, 30},
         {{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 31}, {2025, 4, 30}}},
        {"monthly on the 31st in a leap year",
         "Monthly",
         31,
         std::nullopt,
         {2024, 1, 1},
         {2024, 4, 30},
         {{2024, 1, 31}, {2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30}}},
        {"monthly ignores a due date",
         "Monthly",
         15,
         Day{2025, 1, 3},
         {2025, 1, 1},
         {2025, 3, 31},
         {{2025, 1, 15}, {2025, 2, 15}, {2025, 3, 15}}},
        {"monthly keeps only days inside the window",
         "Monthly",
         10,
         std::nullopt,
         {2025, 1, 15},
         {2025, 3, 5},
         {{2025, 2, 10}}},
        {"unknown text reads as monthly",
         "Quarterly",
         5,
         std::nullopt,
         {2025, 1, 1},
         {2025, 3, 31},
         {{2025, 1, 5}, {2025, 2, 5}, {2025, 3, 5}}},
        {"lower-case weekly reads as monthly and ignores its due date",
         "weekly",
         5,
         Day{2025, 1, 6},
         {2025, 1, 1},
         {2025, 2, 28},
         {{2025, 1, 5}, {2025, 2, 5}}},
        {"weekly from a Monday due date",
         "Weekly",
         1,
         Day{2025, 1, 6},
         {2025, 1, 1},
         {2025, 1, 31},
         {{2025, 1, 6}, {2025, 1, 13}, {2025, 1, 20}, {2025, 1, 27}}},
        {"weekly from a Monday is still on Mondays in March",
         "Weekly",
         1,
         Day{2025, 1, 6},
         {2025, 3, 1},
         {2025, 3, 31},
         {{2025, 3, 3}, {2025, 3, 10}, {2025, 3, 17}, {2025, 3, 24}, {2025, 3, 31}}},
        {"fortnightly from a due date",
         "Fortnightly",
         1,
         Day{2025, 1, 6},
         {2025, 2, 1},
         {2025, 2, 28},
         {{2025, 2, 3}, {2025, 2, 17}}},
        {"weekly due three years before the window",
         "Weekly",
         1,
         Day{2022, 1, 3},
         {2025, 3, 1},
         {2025, 3, 31},
         {{2025, 3, 3}, {2025, 3, 10}, {2025, 3, 17}, {2025, 3, 24}, {2025, 3, 31}}},
        // 161 weeks separate 3 January 2022 from 3 February 2025: an odd count, so not a fortnight.
        {"fortnightly due three years before keeps its rhythm",
         "Fortnightly",
         1,
         Day{2022, 1, 3},
         {2025, 2, 1},
         {2025, 2, 28},
         {{2025, 2, 10}, {2025, 2, 24}}},
        {"weekly due a thousand years before the window",
         "Weekly",
         1,
         Day{1025, 1, 3},
         {2025, 3, 1},
         {2025, 3, 14},
         {{2025, 3, 3}, {2025, 3, 10}}},
        {"weekly due after the window", "Weekly", 1, Day{2025, 2, 3}, {2025, 1, 1}, {2025, 1, 31}, {}},
        {"weekly without a due date picks the weekday from the day of month",
         "Weekly",
         2,
         std::nullopt,
         {2025, 1, 1},
         {2025, 1, 31},
         {{2025, 1, 6}, {2025, 1, 13}, {2025, 1, 20}, {2025, 1, 27}}},
        {"day 9 picks Monday again",
         "Weekly",
         9,
         std::nullopt,
         {2025, 1, 1},
         {2025, 1, 31},
         {{2025, 1, 6}, {2025, 1, 13}, {2025, 1, 20}, {2025, 1, 27}}},
        {"day 31 picks Tuesday",
         "Weekly",
         31,
         std::nullopt,
         {2025, 1, 1},
         {2025, 1, 14},
         {{2025, 1, 7}, {2025, 1, 14}}},
        {"fortnightly without a due date",
         "Fortnightly",
         2,
         std::nullopt,
         {2025, 1, 1},
         {2025, 1, 31},
         {{2025, 1, 6}, {2025, 1, 20}}},
        {"yearly without a due date falls in January",
         "Yearly",
         15,
         std::nullopt,
         {2024, 1, 1},
         {2026, 12, 31},
         {{2024, 1, 15}, {2025, 1, 15}, {2026, 1, 15}}},
        {"yearly without a due date is cut to the 28th",
         "Yearly",
         30,
         std::nullopt,
         {2024, 1, 1},
         {2025, 12, 31},
         {{2024, 1, 28}, {2025, 1, 28}}},
        {"yearly from 29 February stays on the 28th",
         "Yearly",
         1,
         Day{2024, 2, 29},
         {2024, 1, 1},
         {2028, 12, 31},
         {{2024, 2, 29}, {2025, 2, 28}, {2026, 2, 28}, {2027, 2, 28}, {2028, 2, 28}}},
        {"yearly from 29 February years back is on the 28th in a leap year",
         "Yearly",
         1,
         Day{2000, 2, 29},
         {2028, 1, 1},
         {2029, 12, 31},
         {{2028, 2, 28}, {2029, 2, 28}}},
        {"yearly from an ordinary day years back",
         "Yearly",
         1,
         Day{1990, 7, 14},
         {2025, 1, 1},
         {2026, 12, 31},
         {{2025, 7, 14}, {2026, 7, 14}}},
        {"one time inside the window", "One time", 1, Day{2025, 2, 14}, {2025, 2, 1}, {2025, 2, 28}, {{2025, 2, 14}}},
        {"one time outside the window", "One time", 1, Day{2025, 3, 14}, {2025, 2, 1}, {2025, 2, 28}, {}},
        {"one time without a due date takes the next day of month",
         "One time",
         10,
         std::nullopt,
         {2025, 1, 15},
         {2025, 3, 31},
         {{2025, 2, 10}}},
        {"one time without a due date beyond the window",
         "One time",
         10,
         std::nullopt,
         {2025, 1, 15},
         {2025, 2, 5},
         {}},
    };
    const Calendar calendar = recurringCalendar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Date> due;
        if (c.due) due = at(calendar, *c.due, 15, 45);  // a due time of day is dropped
        // The due date carries 15:45 and the window runs from 09:00 to 18:00, yet the expected
        // values are whole days. If the due time were kept, the results would fail the
        // start-of-day check in days().
        const auto it = item(c.frequency, c.dayOfMonth, due);
        EXPECT_EQ(days(it.occurrences(at(calendar, c.from, 9), at(calendar, c.to, 18), calendar), calendar),
                  c.expected);
    }
}

// Both ends are reduced to their day before they are compared. That is why 18:00 to 09:00 on one
// day is a valid window of one day, although the end lies before the start.
TEST(RecurringItem, WindowEndsAreWholeDays) {
    const Calendar calendar = recurringCalendar();
    const auto monthly = item("Monthly", 10);
    // The same day in either order of time is a one-day window.
    EXPECT_EQ(
        days(monthly.occurrences(at(calendar, {2025, 2, 10}, 18), at(calendar, {2025, 2, 10}, 9), calendar), calendar),
        (std::vector<Day>{{2025, 2, 10}}));
    // The window starts at 23:59, almost a day after the midnight on which the occurrence is
    // placed. The occurrence still counts, because the start is moved back to the beginning of its
    // day.
    EXPECT_EQ(
        days(monthly.occurrences(at(calendar, {2025, 2, 10}, 23, 59), at(calendar, {2025, 2, 10}), calendar), calendar),
        (std::vector<Day>{{2025, 2, 10}}));
    // Here the days themselves are reversed, even though the two moments are just an hour apart,
    // so the window is empty.
    EXPECT_TRUE(monthly.occurrences(at(calendar, {2025, 2, 11}), at(calendar, {2025, 2, 10}, 23), calendar).empty());
    const auto weekly = item("Weekly", 1, at(calendar, {2025, 1, 6}));
    // The due date of 6 January lies between the two ends, so swapping them would find
    // occurrences. A reversed window must give none.
    EXPECT_TRUE(weekly.occurrences(at(calendar, {2025, 3, 1}), at(calendar, {2025, 1, 1}), calendar).empty());
}

TEST(RecurringItem, DaysAreReadInTheCallersTimeZone) {
    // 14:00 UTC on 9 February is already 10 February in Sydney.
    const Calendar utc = Calendar::utc();
    const Calendar calendar = recurringCalendar();
    // The moment is 01:00 on 10 February in Sydney, 11 hours ahead. Used as both start and end it
    // makes a window of one day, and the calendar passed in decides which day that is: the 10th
    // matches, the 9th in UTC does not.
    const Date moment = at(utc, {2025, 2, 9}, 14);
    const auto monthly = item("Monthly", 10);
    EXPECT_EQ(days(monthly.occurrences(moment, moment, calendar), calendar), (std::vector<Day>{{2025, 2, 10}}));
    EXPECT_TRUE(monthly.occurrences(moment, moment, utc).empty());
}

TEST(RecurringItem, StepsStayOnTheStartOfTheDayWhereMidnightIsSkipped) {
    // On 4 November 2018 the clocks in São Paulo went from 00:00 straight to 01:00, so that day
    // starts at 01:00; the weeks after it must start at midnight again.
    const Calendar calendar = Calendar::make("America/Sao_Paulo").value();
    // 21 October 2018 is a Sunday, as is 4 November, so the weekly steps land exactly on the day
    // without a midnight.
    const auto weekly = item("Weekly", 1, at(calendar, {2018, 10, 21}));
    const auto dates = weekly.occurrences(at(calendar, {2018, 10, 20}), at(calendar, {2018, 11, 25}), calendar);
    EXPECT_EQ(days(dates, calendar), (std::vector<Day>{{2018, 10, 21},
                                                       {2018, 10, 28},
                                                       {2018, 11, 4},
                                                       {2018, 11, 11},
                                                       {2018, 11, 18},
                                                       {2018, 11, 25}}));
    // Stops the test on a wrong count, because the lines below index into the list and would read
    // past its end.
    ASSERT_EQ(dates.size(), 6u);
    EXPECT_EQ(calendar.components(dates[2]).hour, 1);
    // If a step simply carried on from the previous result, the 01:00 of 4 November would stay
    // with all later weeks. Each result must go back to the start of its own day.
    EXPECT_EQ(calendar.components(dates[3]).hour, 0);
}

// The day is limited twice: first to 1 to 31, then to the length of the month. So 40 becomes 31
// and, in February 2025, 28, while 0 and -40 both become 1.
TEST(RecurringItem, DayOfMonthOutsideTheMonthIsReadAsTheNearestValidDay) {
    // A stored 0 must not place the item on the last day of the previous month, nor 40 beyond the
    // month's end.
    const Calendar calendar = recurringCalendar();
    const Date from = at(calendar, {2025, 2, 1});
    const Date to = at(calendar, {2025, 2, 28});
    EXPECT_EQ(days(item("Monthly", 0).occurrences(from, to, calendar), calendar), (std::vector<Day>{{2025, 2, 1}}));
    EXPECT_EQ(days(item("Monthly", -40).occurrences(from, to, calendar), calendar), (std::vector<Day>{{2025, 2, 1}}));
    EXPECT_EQ(days(item("Monthly", 40).occurrences(from, to, calendar), calendar), (std::vector<Day>{{2025, 2, 28}}));
    // The limit has to be applied before any arithmetic on the day. Subtracting 1 from the
    // smallest 64-bit integer would overflow, which is undefined for signed values.
    EXPECT_EQ(days(item("Monthly", std::numeric_limits<std::int64_t>::min()).occurrences(from, to, calendar), calendar),
              (std::vector<Day>{{2025, 2, 1}}));
    // A negative day would have given a weekday offset below zero: a day before the window start.
    EXPECT_EQ(item("One time", 0).nextOccurrence(from, calendar), from);
    // The day -3 is read as 1, which means Sunday. 1 February 2025 is a Saturday, so the next
    // occurrence is the following day.
    const Date next = item("Weekly", -3).nextOccurrence(from, calendar);
    EXPECT_GE(next, from);
    EXPECT_EQ(calendar.weekday(next), 1);  // read as day 1: Sunday
    EXPECT_EQ(item("Monthly", 0).effectiveDayOfMonth(), 1);
    // effectiveDayOfMonth knows nothing of the month, so its upper limit is 31. Cutting to a
    // shorter month happens later, where the date is placed.
    EXPECT_EQ(item("Monthly", 99).effectiveDayOfMonth(), 31);
    EXPECT_EQ(item("Monthly", 17).effectiveDayOfMonth(), 17);
}

// The answer is the first matching day on or after the given one, with the month or year carried
// over when this one has passed: day 5 after 6 December 2025 gives 5 January 2026. For day 4, a
// Wednesday, 2 January 2025 is a Thursday, so the result is six days on.
TEST(RecurringItem, NextOccurrencePlacesByDayOfMonthOnly) {
    const Calendar calendar = recurringCalendar();
    const struct {
        const char* name;
        const char* frequency;
        std::int64_t dayOfMonth;
        Day after;
        Day expected;
    } cases[] = {
        {"later this month", "Monthly", 31, {2025, 2, 10}, {2025, 2, 28}},
        {"on the day itself", "Monthly", 10, {2025, 2, 10}, {2025, 2, 10}},
        {"passed this month", "Monthly", 10, {2025, 1, 15}, {2025, 2, 10}},
        {"passed in December", "One time", 5, {2025, 12, 6}, {2026, 1, 5}},
        {"weekly on a Wednesday", "Weekly", 4, {2025, 1, 2}, {2025, 1, 8}},
        {"fortnightly gives the same day as weekly", "Fortnightly", 4, {2025, 1, 2}, {2025, 1, 8}},
        {"yearly this January", "Yearly", 15, {2025, 1, 2}, {2025, 1, 15}},
        {"yearly next January", "Yearly", 15, {2025, 1, 20}, {2026, 1, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A due date is ignored here for every frequency.
        const auto it = item(c.frequency, c.dayOfMonth, at(calendar, {2025, 1, 1}));
        // The search starts at 13:00, yet a match on that same day still counts, so the starting
        // moment is reduced to its day as well.
        const auto found = days({it.nextOccurrence(at(calendar, c.after, 13), calendar)}, calendar);
        EXPECT_EQ(found.front(), c.expected);
    }
}

// Goes through the same window rules as occurrences(). Day 31 falls four times from January to
// April, and 4 × 19.99 is 79.96, or 7996 cents.
TEST(RecurringItem, TotalDueIsTheAmountTimesTheOccurrencesInCents) {
    const Calendar calendar = recurringCalendar();
    const Date from = at(calendar, {2025, 1, 1});
    const Date to = at(calendar, {2025, 4, 30});
    EXPECT_EQ(toCents(item("Monthly", 31, std::nullopt, 19.99).totalDue(from, to, calendar)).value(), 7996);
    // The amount is kept unrounded and only the total is rounded: 3 × 0.335 gives 1.01, where
    // rounding each occurrence first (0.34) would give 1.02.
    const double total = item("Monthly", 1, std::nullopt, 0.335).totalDue(from, at(calendar, {2025, 3, 31}), calendar);
    EXPECT_EQ(toCents(total).value(), 101);
    // Anchored on Saturday 1 March: nine Saturdays to the end of April.
    EXPECT_EQ(toCents(item("Weekly", 1, at(calendar, {2025, 3, 1})).totalDue(from, to, calendar)).value(), 17991);
    // A reversed window has no occurrences, so the total is zero and not a negative amount.
    EXPECT_EQ(toCents(item("Weekly", 1).totalDue(to, from, calendar)).value(), 0);
}

// Uses 52 weeks and 26 fortnights spread over 12 months: 120 a fortnight is 120 × 26 / 12 = 260. A
// yearly amount is divided by 12, and unknown text counts as monthly, so 45 stays 45.
TEST(RecurringItem, MonthlyAmountCountsAnAverageMonthByFrequency) {
    const struct {
        const char* frequency;
        double amount;
        std::optional<double> monthly;
    } cases[] = {
        {"Monthly", 1500, 1500}, {"Weekly", 20, 20.0 * 52 / 12},  {"Fortnightly", 120, 260},
        {"Yearly", 120, 10},     {"One time", 900, std::nullopt}, {"Quarterly", 45, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        const auto monthly = monthlyAmount(item(c.frequency, 5, std::nullopt, c.amount));
        // A one-time item has no monthly amount, and that must stay an empty optional rather than
        // 0. The assertion also has to come first, since the comparison below dereferences both
        // optionals.
        ASSERT_EQ(monthly.has_value(), c.monthly.has_value());
        if (monthly) {
            EXPECT_DOUBLE_EQ(*monthly, *c.monthly);
        }
    }
    // 1500 monthly, 20 weekly and 120 yearly come to 1596.67 a month, not 1640.
    EXPECT_NEAR(*monthlyAmount(item("Monthly", 1, std::nullopt, 1500)) +
                    *monthlyAmount(item("Weekly", 1, std::nullopt, 20)) +
                    *monthlyAmount(item("Yearly", 1, std::nullopt, 120)),
                1596.67, 0.005);
}

// Reading never fails: text that is not an exact match, including lower case and the empty string,
// means monthly. A misspelt frequency therefore changes the schedule without an error.
TEST(RecurringItem, RepeatFrequencyReadsTheExactStoredText) {
    EXPECT_EQ(item("Weekly", 1).repeatFrequency(), RepeatFrequency::weekly);
    EXPECT_EQ(item("weekly", 1).repeatFrequency(), RepeatFrequency::monthly);
    EXPECT_EQ(item("Quarterly", 1).repeatFrequency(), RepeatFrequency::monthly);
    EXPECT_EQ(item("", 1).repeatFrequency(), RepeatFrequency::monthly);
    auto it = item("Weekly", 1);
    // Setting the enum replaces the stored text with the spelling that reading accepts, here with
    // a space and one capital. Any other spelling would read back as monthly.
    it.setRepeatFrequency(RepeatFrequency::oneTime);
    EXPECT_EQ(it.frequency, "One time");
    EXPECT_EQ(it.repeatFrequency(), RepeatFrequency::oneTime);
}

// The display has rules of its own for monthly items and does not follow occurrences(). It shows
// this month's day even when that has passed, and day 31 in February 2025 runs 3 days over into 3
// March, where occurrences() would cut it to the 28th.
TEST(RecurringItem, ScheduleDisplayShowsTheNextDateAndTheStoredFrequency) {
    const Calendar calendar = recurringCalendar();
    const Date now = at(calendar, {2025, 1, 10}, 10);
    const struct {
        const char* name;
        const char* frequency;
        std::int64_t dayOfMonth;
        std::optional<Day> due;
        Date now;
        const char* expected;
    } cases[] = {
        {"monthly shows this month's day", "Monthly", 15, std::nullopt, now, "Jan 15 \u00B7 Monthly"},
        {"monthly shows this month's day even when passed", "Monthly", 5, std::nullopt, now, "Jan 5 \u00B7 Monthly"},
        {"an overflowing day runs into the next month", "Monthly", 31, std::nullopt, at(calendar, {2025, 2, 10}),
         "Mar 3 \u00B7 Monthly"},
        {"unknown frequency text is shown as stored", "Quarterly", 5, std::nullopt, now, "Jan 5 \u00B7 Quarterly"},
        {"weekly shows the next step from its due date", "Weekly", 1, Day{2025, 1, 6}, now, "Jan 13 \u00B7 Weekly"},
        {"yearly from 29 February", "Yearly", 1, Day{2024, 2, 29}, now, "Feb 28 \u00B7 Yearly"},
        {"a past one-time item shows its due date", "One time", 1, Day{2024, 12, 1}, now, "Dec 1 \u00B7 One time"},
        {"monthly ignores its due date", "Monthly", 20, Day{2025, 6, 2}, now, "Jan 20 \u00B7 Monthly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Date> due;
        if (c.due) due = at(calendar, *c.due);
        // The frequency part shows the stored text, so Quarterly appears as such although it is
        // scheduled as monthly. The locale is passed in, which keeps the month names independent
        // of the machine running the test.
        EXPECT_EQ(item(c.frequency, c.dayOfMonth, due).scheduleDisplay(calendar, c.now, "en_US"), c.expected);
    }
}

// This is the strict way to create an item, in contrast to decoding, which accepts a day of 0.
// Both ends of the range, 1 and 31, are allowed, and a weekly item needs no due date.
TEST(RecurringItem, MakeStoresValuesAndRefusesWhatCannotBeScheduled) {
    const Uuid id = Uuid::random();
    auto made =
        RecurringItem::make(id, "Rent", 1234.567, TransactionType::expense, 31, "Rent", "Monthly", std::nullopt);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->id, id);
    EXPECT_EQ(made->amount, 1234.567);  // stored as given, not rounded
    EXPECT_EQ(made->dayOfMonth, 31);
    EXPECT_TRUE(RecurringItem::make(id, "Rent", 10, TransactionType::income, 1, "Rent", "Weekly", std::nullopt).ok());

    // The amount must be finite, which covers infinity of either sign as well as values that are
    // not a number. The days 0 and 32 sit just outside the range and fix both limits.
    const struct {
        const char* name;
        double amount;
        std::int64_t dayOfMonth;
        RecurringItemError error;
    } refused[] = {
        {"not a number", std::nan(""), 1, RecurringItemError::amountNotFinite},
        {"infinite", -std::numeric_limits<double>::infinity(), 1, RecurringItemError::amountNotFinite},
        {"day 0", 10, 0, RecurringItemError::dayOfMonthOutOfRange},
        {"day 32", 10, 32, RecurringItemError::dayOfMonthOutOfRange},
        {"negative day", 10, -1, RecurringItemError::dayOfMonthOutOfRange},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        auto result = RecurringItem::make(id, "Rent", c.amount, TransactionType::expense, c.dayOfMonth, "Rent",
                                          "Monthly", std::nullopt);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.error);
    }
    // The messages are compared word for word, so a change of wording has to be made here too.
    EXPECT_EQ(description(RecurringItemError::amountNotFinite), "The amount must be a finite number.");
    EXPECT_EQ(description(RecurringItemError::dayOfMonthOutOfRange), "The day of the month must be between 1 and 31.");
}

// Decoding keeps what was stored, even values that the schedule reads differently. Correcting them
// on load would change a user's data the next time it is saved.
TEST(RecurringItem, JsonKeepsEveryFieldAsStored) {
    // The day 0, the lower-case weekly and the amount with three decimals are each a value that
    // some other step limits, reinterprets or rounds. They have to come back unchanged.
    const std::string text = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Gym","amount":19.999,
        "type":"expense","dayOfMonth":0,"category":"Health","frequency":"weekly","dueDate":760000000})";
    auto decoded = json::decodeText<RecurringItem>(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(decoded->amount, 19.999);
    EXPECT_EQ(decoded->dayOfMonth, 0);  // kept; only the schedule reads it as 1
    EXPECT_EQ(decoded->frequency, "weekly");
    ASSERT_TRUE(decoded->dueDate.has_value());
    EXPECT_EQ(decoded->dueDate->secondsSinceReference, 760000000);

    auto encoded = json::encode(*decoded);
    ASSERT_TRUE(encoded.ok());
    std::vector<std::string> keys;
    for (auto it = encoded->begin(); it != encoded->end(); ++it) keys.push_back(it.key());
    // The keys are collected by iterating over the object, so this fixes their order in the output
    // as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "amount", "type", "dayOfMonth", "category", "frequency",
                                              "dueDate"}));
    EXPECT_EQ(json::decode<RecurringItem>(*encoded).value(), *decoded);

    auto withoutDue = *decoded;
    withoutDue.dueDate.reset();
    auto encodedWithoutDue = json::encode(withoutDue).value();
    EXPECT_FALSE(encodedWithoutDue.contains("dueDate"));

    // Every key but dueDate is required; a null dueDate reads as absent.
    for (const char* key : {"id", "name", "amount", "type", "dayOfMonth", "category", "frequency"}) {
        SCOPED_TRACE(key);
        // Each round starts from a fresh copy of the complete object, so exactly one key is
        // missing and the error path must name that key.
        auto missing = *encoded;
        missing.erase(key);
        auto result = json::decode<RecurringItem>(missing);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().path, std::string("RecurringItem.") + key);
    }
    auto nullDue = *encoded;
    // Null is accepted here because dueDate is optional. It must not turn into a date at zero
    // seconds, which would anchor the item on a real day.
    nullDue["dueDate"] = nullptr;
    EXPECT_FALSE(json::decode<RecurringItem>(nullDue).value().dueDate.has_value());
    auto badType = *encoded;
    // Unlike frequency, the type has no fallback: a capital letter is enough to refuse the record.
    // Guessing here could turn an expense into income.
    badType["type"] = "Income";
    EXPECT_FALSE(json::decode<RecurringItem>(badType).ok());
    auto fractionalDay = *encoded;
    // A fractional day is refused, not cut to 1, although whole numbers outside the range are
    // kept.
    fractionalDay["dayOfMonth"] = 1.5;
    EXPECT_FALSE(json::decode<RecurringItem>(fractionalDay).ok());
}

}  // namespace
}  // namespace vorstel
