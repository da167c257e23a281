/*
 * Checks closing the books through a date and reopening them: the lines this adds to the close
 * log, the date kept as the lock, and the refusal of both on read-only books. The tests act
 * through closeThrough or PeriodCloseOperations, then compare the store's extras with exact
 * values, and after finishSaves the stored snapshot as well.
 */
#include "BillsFixture.h"
#include "store/closing/PeriodCloseOperations.h"

namespace vorstel::testing {
namespace {

class StorePeriodCloseTest : public BillsFixture {};

TEST_F(StorePeriodCloseTest, EveryCloseAndReopenAppendsOneExactLineInTheBooksOwnDays) {
    ASSERT_FALSE(store->extras().closeLog);
    // Midnight starting 30 June in Sydney is still 29 June in UTC: the line names the Sydney day.
    closeThrough(*sydney.date({2025, 6, 30, 0, 0, 0}));
    EXPECT_TRUE(store->hasPendingSave());
    finishSaves();
    clock->advance(1.4);  // the stamp drops the fraction of a second
    closeThrough(sydneyDay(2025, 6, 30));
    clock->advance(60);
    closeThrough(sydneyDay(2025, 3, 31));
    // The second call finds the books already open, yet it succeeds and logs a line too, with
    // "none" as the former date.
    ASSERT_TRUE(PeriodCloseOperations(*store).unlockBooks().ok());
    ASSERT_TRUE(PeriodCloseOperations(*store).unlockBooks().ok());

    const std::vector<std::string> expected{
        "2025-07-01T03:04:05Z Closed through 2025-06-30",
        "2025-07-01T03:04:06Z Closed through 2025-06-30",
        "2025-07-01T03:05:06Z Closing date moved back to 2025-03-31 (reopened later days)",
        "2025-07-01T03:05:06Z Reopened (was closed through 2025-03-31)",
        "2025-07-01T03:05:06Z Reopened (was closed through none)",
    };
    EXPECT_EQ(store->extras().closeLog, expected);
    EXPECT_FALSE(store->extras().lockedThrough);
    finishSaves();
    EXPECT_EQ(storedSnapshot()->extras.closeLog, expected);
}

TEST_F(StorePeriodCloseTest, TheLockedDateIsKeptAsGivenAndAnEarlierLogKeepsItsLines) {
    BookExtras extras = store->extras();
    extras.closeLog = std::vector<std::string>{"2024-07-02T00:00:00Z Closed through 2024-06-30"};
    StoreTestAccess{*store}.setExtras(extras);
    // 17:45 is stored unchanged in lockedThrough, while isLocked works by whole days, so 23:59:59
    // on that date still counts as closed.
    const Date through = *sydney.date({2025, 6, 30, 17, 45, 0});
    closeThrough(through);
    EXPECT_EQ(store->extras().lockedThrough, through);
    ASSERT_EQ(store->extras().closeLog->size(), 2u);
    EXPECT_EQ(store->extras().closeLog->back(), "2025-07-01T03:04:05Z Closed through 2025-06-30");
    // The whole locked-through day is closed in the books' own zone; the next midnight is open.
    EXPECT_TRUE(store->isLocked(*sydney.date({2025, 6, 30, 23, 59, 59})));
    EXPECT_FALSE(store->isLocked(*sydney.date({2025, 7, 1, 0, 0, 0})));
}

TEST_F(StorePeriodCloseTest, ReadOnlyBooksAreNeitherClosedNorReopened) {
    closeThrough(sydneyDay(2025, 6, 30));
    // Saving here leaves nothing pending, so a save found at the end could only come from the
    // refused calls.
    finishSaves();
    const BookExtras before = store->extras();
    database->setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(PeriodCloseOperations(*store).lockBooks(sydneyDay(2025, 3, 31)).error(), StoreRefusal::readOnly);
    EXPECT_EQ(PeriodCloseOperations(*store).unlockBooks().error(), StoreRefusal::readOnly);
    // Comparing the whole extras shows that a refusal adds no log line either.
    EXPECT_EQ(store->extras(), before);
    EXPECT_FALSE(store->hasPendingSave());
}

}  // namespace
}  // namespace vorstel::testing
