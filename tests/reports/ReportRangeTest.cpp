/*
 * Checks the date arithmetic behind reports: which days a named period covers at a given moment,
 * whether a day lies in a range, which range precedes it, and how ranges are written as text and
 * read from JSON. Expected values are built by the fixture's helpers, so days begin and end at
 * midnight in Sydney. Ends are inclusive and stand for whole days, although each is stored as a
 * single instant.
 */
#include "ReportsFixture.h"

#include "kit/JsonCoding.h"

namespace vorstel::testing {
namespace {

class ReportRangeTest : public ReportsFixture {};

TEST_F(ReportRangeTest, PeriodsAtAMoment) {
    struct Case {
        ReportPeriod period;
        Date now;
        ReportRange expected;
    };
    // The moments sit on edges: the last minute of a month, a leap February, January looking back
    // into the old year, and both sides of 30 June, where the financial year changes. Custom
    // without a stored range falls back to the current month.
    const std::vector<Case> cases{
        {ReportPeriod::thisMonth, at(2025, 7, 31, 23, 59), range(2025, 7, 1, 2025, 7, 31)},
        {ReportPeriod::lastMonth, at(2024, 3, 15), range(2024, 2, 1, 2024, 2, 29)},
        {ReportPeriod::lastMonth, at(2025, 1, 1), range(2024, 12, 1, 2024, 12, 31)},
        {ReportPeriod::thisQuarter, at(2025, 11, 5), range(2025, 10, 1, 2025, 12, 31)},
        {ReportPeriod::financialYear, at(2025, 6, 30, 23, 59), range(2024, 7, 1, 2025, 6, 30)},
        {ReportPeriod::financialYear, at(2025, 7, 1), range(2025, 7, 1, 2026, 6, 30)},
        {ReportPeriod::custom, at(2025, 7, 9), range(2025, 7, 1, 2025, 7, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodRange(c.period, c.now, std::nullopt, calendar), c.expected) << rawValue(c.period);

    const ReportRange custom = range(2025, 3, 10, 2025, 3, 20);
    EXPECT_EQ(periodRange(ReportPeriod::custom, at(2025, 7, 9), custom, calendar), custom);
    // A stored custom range is ignored unless the period is custom.
    EXPECT_EQ(periodRange(ReportPeriod::thisMonth, at(2025, 7, 9), custom, calendar), range(2025, 7, 1, 2025, 7, 31));
}

TEST_F(ReportRangeTest, QuarterStartsFollowTheMonth) {
    const std::vector<int> starts{1, 1, 1, 4, 4, 4, 7, 7, 7, 10, 10, 10};
    for (int month = 1; month <= 12; ++month) {
        const ReportRange q = periodRange(ReportPeriod::thisQuarter, at(2025, month, 15, 12), std::nullopt, calendar);
        EXPECT_EQ(q.start, at(2025, starts[month - 1], 1)) << month;
        // The end is the day before the next quarter: from 1 January, three months on is 1 April,
        // and one day back is 31 March. Stepping by months avoids a table of month lengths.
        EXPECT_EQ(q.end, calendar.addingDays(calendar.addingMonths(at(2025, starts[month - 1], 1), 3), -1)) << month;
    }
}

TEST_F(ReportRangeTest, ContainsWholeDaysOnly) {
    const ReportRange july = periodRange(ReportPeriod::thisMonth, at(2025, 7, 31, 23, 59), std::nullopt, calendar);
    EXPECT_TRUE(july.contains(at(2025, 7, 1), calendar));
    // The range's end is stored as midnight at the start of 31 July, so comparing instants would
    // lose this moment; the test has to go by day.
    EXPECT_TRUE(july.contains(at(2025, 7, 31, 23, 59), calendar));
    EXPECT_FALSE(july.contains(at(2025, 8, 1), calendar));
    EXPECT_FALSE(july.contains(at(2025, 6, 30, 23, 59), calendar));
    // The engine's day test agrees, also for a decoded range whose ends are not day starts.
    const ReportRange odd{at(2025, 7, 1, 12), at(2025, 7, 31, 12)};
    const DaySpan span = DaySpan::of(odd, calendar);
    // Both ends of this range are at noon, so midnight on 1 July lies before its start and 23:59
    // on 31 July after its end as instants. The loop demands that the two tests agree, without
    // fixing the answer itself.
    for (const Date d : {at(2025, 7, 1), at(2025, 7, 1, 13), at(2025, 7, 2), at(2025, 7, 31, 23, 59), at(2025, 8, 1)})
        EXPECT_EQ(span.contains(d), odd.contains(d, calendar));
    // A range ending before it starts holds no day.
    const ReportRange backwards = range(2025, 7, 31, 2025, 7, 1);
    EXPECT_FALSE(backwards.contains(at(2025, 7, 15), calendar));
    EXPECT_FALSE(DaySpan::of(backwards, calendar).contains(at(2025, 7, 15)));
}

// A range of whole calendar months steps back by as many months, so July's 31 days give June's 30.
// Other ranges step back by their number of days and end the day before: 10 to 20 March is 11 days
// and gives 27 February to 9 March. Days must be counted on the calendar, since 5 October 2025 has
// only 23 hours in Sydney.
TEST_F(ReportRangeTest, PreviousRanges) {
    struct Case {
        ReportRange from;
        ReportRange expected;
    };
    const std::vector<Case> cases{
        {range(2025, 7, 1, 2025, 7, 31), range(2025, 6, 1, 2025, 6, 30)},
        {range(2025, 7, 1, 2025, 9, 30), range(2025, 4, 1, 2025, 6, 30)},
        {range(2024, 7, 1, 2025, 6, 30), range(2023, 7, 1, 2024, 6, 30)},
        {range(2025, 3, 1, 2025, 3, 31), range(2025, 2, 1, 2025, 2, 28)},
        {range(2025, 3, 1, 2025, 3, 15), range(2025, 2, 14, 2025, 2, 28)},
        {range(2025, 3, 10, 2025, 3, 20), range(2025, 2, 27, 2025, 3, 9)},
        {range(2025, 3, 10, 2025, 3, 10), range(2025, 3, 9, 2025, 3, 9)},
        // Across the daylight-saving start in Sydney (5 October 2025).
        {range(2025, 10, 6, 2025, 10, 12), range(2025, 9, 29, 2025, 10, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.from.previous(calendar), c.expected) << c.from.summary(calendar, "en_AU");
    // 29 February has no counterpart in 2023, so the end is pulled back to the 28th instead of
    // spilling into March.
    EXPECT_EQ(range(2024, 2, 1, 2024, 2, 29).previousYear(calendar), range(2023, 2, 1, 2023, 2, 28));
    EXPECT_EQ(compareRange(ReportCompare::none, range(2025, 7, 1, 2025, 7, 31), calendar), std::nullopt);
    EXPECT_EQ(compareRange(ReportCompare::previousYear, range(2025, 7, 1, 2025, 7, 31), calendar),
              range(2024, 7, 1, 2024, 7, 31));
}

TEST_F(ReportRangeTest, SummaryAndTheWidestDays) {
    EXPECT_EQ(range(2025, 7, 1, 2025, 7, 31).summary(calendar, "en_AU"), "1 Jul 2025 \u2013 31 Jul 2025");
    // A range whose end comes first is kept as given: the ends are not swapped, and the text shows
    // them in that order.
    EXPECT_EQ(range(2025, 9, 5, 2025, 6, 1).summary(calendar, "en_AU"), "5 Sept 2025 \u2013 1 Jun 2025");
    EXPECT_EQ(reportDayText(at(2025, 7, 1), calendar, "en_US"), "Jul 1, 2025");
    // The day is the Sydney day, whatever the moment's day in UTC.
    EXPECT_EQ(reportDayText(at(2025, 7, 1, 0, 30), calendar, "en_AU"), "1 Jul 2025");
    const ReportRange everything =
        ReportRange::make(ReportRange::earliest(calendar), ReportRange::latest(calendar), calendar);
    EXPECT_EQ(calendar.components(everything.start), (Calendar::DateComponents{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(calendar.components(everything.end), (Calendar::DateComponents{9999, 12, 31, 0, 0, 0}));
    EXPECT_TRUE(everything.contains(at(2025, 7, 1), calendar));
    // The range before the widest one ends a day earlier than the earliest selectable date, so
    // stepping back is not clamped to that limit.
    EXPECT_EQ(everything.previous(calendar).end, calendar.addingDays(everything.start, -1));
}

// The ends are 9:00 and 17:00, set directly rather than through make. Decoding must return these
// instants unrounded, and without an end it reports an error rather than assuming one.
TEST_F(ReportRangeTest, JsonNeedsBothEndsAndKeepsTheInstants) {
    const ReportRange stored{at(2025, 7, 1, 9), at(2025, 7, 31, 17)};
    const json::Json encoded{{"start", stored.start.secondsSinceReference}, {"end", stored.end.secondsSinceReference}};
    EXPECT_EQ(json::decode<ReportRange>(encoded).value(), stored);
    json::Json missing = encoded;
    missing.erase("end");
    EXPECT_FALSE(json::decode<ReportRange>(missing).ok());
}

TEST_F(ReportRangeTest, CashClassTexts) {
    EXPECT_EQ(cashClassFromText("financing"), CashClass::financing);
    EXPECT_EQ(cashClassFromText(cashClassText(CashClass::operating)), CashClass::operating);
    // An unrecognised text gives no class instead of a default, so a caller can tell it from a
    // real one.
    EXPECT_EQ(cashClassFromText("investing"), std::nullopt);
}

}  // namespace
}  // namespace vorstel::testing
