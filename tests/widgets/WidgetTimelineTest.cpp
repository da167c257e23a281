/*
 * Checks the entries a WidgetTimeline hands out and when it asks to be reloaded. The timeline gets
 * its figures from a callback that counts its calls and returns fixed figures, and its time from a
 * fake clock, so a test can tell stored figures from placeholder ones and see how often the store
 * was read.
 */
#include "WidgetTimeline.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// Differs from the placeholder in amount, mode and currency symbol, so one cannot be mistaken for
// the other.
WidgetSnapshot stored(Date when) { return WidgetSnapshot{1234.56, 40, 900, 300, 2, 80, false, "A$", when}; }

class WidgetTimelineTest : public ::testing::Test {
protected:
    Calendar calendar = Calendar::make("Australia/Sydney").value();
    // 2026-03-02 10:00 in Sydney.
    Date tenOClock = calendar.date({2026, 3, 2, 10, 0, 0}).value();
    FakeClock clock{tenOClock};
    int reads = 0;
    // The callback captures the fixture, and the clock and calendar are passed in, so this member
    // is declared after all that it uses.
    WidgetTimeline timeline{[this](Date) {
                                ++reads;
                                return stored(Date::fromReferenceSeconds(5));
                            },
                            clock, calendar};
};

TEST_F(WidgetTimelineTest, ThePlaceholderShowsFixedFiguresAndReadsNothing) {
    const auto entry = timeline.placeholder();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(entry.date, tenOClock);
    EXPECT_EQ(entry.snapshot.safeToSpend, 92);
    EXPECT_EQ(entry.snapshot.currencySymbol, "$");
    EXPECT_TRUE(entry.snapshot.isPersonalMode);
    EXPECT_EQ(entry.snapshot.dailyPocketMoney, 45);
    EXPECT_EQ(entry.snapshot.thisMonthIncome, 100);
    EXPECT_EQ(entry.snapshot.upcomingBillsCount, 1);
}

TEST_F(WidgetTimelineTest, TheSnapshotCallShowsTheStoredFiguresDatedNow) {
    const auto entry = timeline.snapshot();
    EXPECT_EQ(reads, 1);
    // The entry carries the clock's time while the snapshot inside keeps its own, much older date.
    EXPECT_EQ(entry, (WidgetEntry{tenOClock, stored(Date::fromReferenceSeconds(5))}));
}

TEST_F(WidgetTimelineTest, ATimelineAtTenHoldsOneEntryAndReloadsAtHalfPast) {
    const auto result = timeline.timeline(tenOClock);
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0], (WidgetEntry{tenOClock, stored(Date::fromReferenceSeconds(5))}));
    EXPECT_EQ(calendar.components(result.reloadAfter), (Calendar::DateComponents{2026, 3, 2, 10, 30, 0}));
    // Each call reads afresh.
    timeline.timeline(tenOClock);
    EXPECT_EQ(reads, 2);
}

TEST_F(WidgetTimelineTest, TheReloadIsThirtyMinutesAcrossTheEndOfDaylightSaving) {
    // Sydney's clocks go back from 03:00 to 02:00 on 2026-04-05: 02:45 (the first one) + 30 min.
    const Date firstQuarterToThree = calendar.date({2026, 4, 5, 1, 45, 0}).value().addingSeconds(3600);
    const auto result = timeline.timeline(firstQuarterToThree);
    // Compared in seconds because the wall clock misleads here: 30 minutes after the first 02:45
    // it reads 02:15. Starting from 01:45 and adding 3600 seconds picks the first 02:45 of the
    // two.
    EXPECT_EQ(result.reloadAfter.secondsSince(firstQuarterToThree), 30 * 60);
}

}  // namespace
}  // namespace vorstel
