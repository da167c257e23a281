/*
 * Exercises StoreWorkspaceBooks over a real store from the fixture: the safety backup's result,
 * opening the books under another business, and the reset. The backup writer is a pointer that may
 * be null, and a backup without one reports false.
 */
#include "StoreFixture.h"

#include "store/StoreWorkspaceBooks.h"

namespace vorstel::testing {
namespace {

using WorkspaceBooksTest = StoreFixture;

TEST_F(WorkspaceBooksTest, SafetyBackupNeedsAWriterThatSucceeds) {
    auto store = makeStore(false);
    StoreWorkspaceBooks books(*store, &backups);
    EXPECT_TRUE(books.writeSafetyBackup("before-logout"));
    backups.succeed = false;
    EXPECT_FALSE(books.writeSafetyBackup("before-logout"));
    // The failed attempt reached the writer too, so the reason is listed twice.
    EXPECT_EQ(backups.reasons, (std::vector<std::string>{"before-logout", "before-logout"}));
    StoreWorkspaceBooks unguarded(*store, nullptr);
    EXPECT_FALSE(unguarded.writeSafetyBackup("before-logout"));
}

TEST_F(WorkspaceBooksTest, OpenBusinessLoadsTheBooksUnderThatBusiness) {
    auto store = makeStore();
    ASSERT_TRUE(store->addTransaction(expense("Saved", 10, day(-1))));
    store->saveDataNow();
    // Empties the list in memory after the save, so the one transaction found after openBusiness
    // must have been loaded from the file.
    store->setTransactions({});
    Business opened = AccountingStore::placeholderBusiness(clock->now());
    opened.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    books.openBusiness(opened);
    EXPECT_EQ(store->currentBusiness(), opened);
    ASSERT_EQ(store->transactions().size(), 1u);
    finishSaves();
    EXPECT_EQ(storedSnapshot()->currentBusiness, opened) << "nothing saved later lands under the old business";
}

TEST_F(WorkspaceBooksTest, ResetEmptiesTheBooks) {
    auto store = makeStore();
    ASSERT_TRUE(store->addTransaction(expense("Gone", 10, day(-1))));
    StoreWorkspaceBooks books(*store, &backups);
    books.resetAllData();
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(storedJournal().empty());
}

}  // namespace
}  // namespace vorstel::testing
