#include "store/StoreFixture.h"

#include "accounts/StoreWorkspaceBooks.h"
#include "store/transactions/TransactionOperations.h"
#include "support/SafetyBackupAnswer.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

using WorkspaceBooksTest = StoreFixture;

TEST_F(WorkspaceBooksTest, SafetyBackupNeedsAWriterThatSucceeds) {
    auto store = makeStore(false);
    StoreWorkspaceBooks books(*store, &backups);
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    backups.succeed = false;
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), false);
    EXPECT_EQ(backups.reasons, (std::vector<std::string>{"before-logout", "before-logout"}));
    StoreWorkspaceBooks unguarded(*store, nullptr);
    EXPECT_EQ(safetyBackupAnswer(unguarded, "before-logout"), false);
}

// The copy is written off the window's thread, which may change the books meanwhile: the answer
// comes only once a copy holds the books as they then stand.
TEST_F(WorkspaceBooksTest, SafetyBackupAnswersOnceWrittenAndCopiesBooksChangedMeanwhileAgain) {
    auto store = makeStore();
    StoreWorkspaceBooks books(*store, &backups);
    backups.hold = true;
    std::optional<bool> written;
    books.writeSafetyBackup("before-logout", [&](bool answer) { written = answer; });
    EXPECT_FALSE(written.has_value()) << "returned while the copy is being written";
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Made meanwhile", 10, day(-1))));
    backups.answer(true);
    EXPECT_FALSE(written.has_value()) << "the copy lacks the change";
    EXPECT_EQ(backups.reasons, (std::vector<std::string>{"before-logout", "before-logout"}));
    backups.answer(true);
    EXPECT_EQ(written, true);

    backups.hold = false;
    backups.succeed = false;
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), false);
}

TEST_F(WorkspaceBooksTest, OpenBusinessLoadsTheBooksUnderThatBusiness) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Saved", 10, day(-1))));
    store->saveDataNow();
    StoreTestAccess{*store}.setTransactions({});
    Business opened = AccountingStore::placeholderBusiness(clock->now());
    opened.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    books.openBusiness(opened);
    EXPECT_EQ(store->currentBusiness(), opened);
    ASSERT_EQ(store->transactions().size(), 1u);
    finishSaves();
    EXPECT_EQ(storedSnapshot()->currentBusiness, opened) << "nothing saved later lands under the old business";
}

TEST_F(WorkspaceBooksTest, SafetyBackupOfUnreadableBooksCopiesTheBooksOnDisk) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("On disk", 10, day(-1))));
    store->saveDataNow();
    ASSERT_TRUE(database->persistState("garbage", {}));
    store->loadData();
    ASSERT_TRUE(store->isQuarantined());
    StoreWorkspaceBooks books(*store, &backups);

    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    EXPECT_EQ(backups.fileCopyReasons, std::vector<std::string>{"before-logout"})
        << "a copy of the file, not of memory";
    EXPECT_TRUE(backups.reasons.empty());
    std::optional<bool> emptied;
    books.resetAllData([&](bool result) { emptied = result; });
    settle();
    EXPECT_EQ(emptied, true);
    EXPECT_EQ(database->quarantineCount().value(), 1) << "log-out keeps the copy kept for recovery";

    backups.fileCopyReasons.clear();
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    EXPECT_TRUE(backups.fileCopyReasons.empty()) << "readable books are copied from the store";
}

TEST_F(WorkspaceBooksTest, ASwitchSavesAChangeStillWaitingForItsWriteFirst) {
    auto store = makeStore();
    finishSaves();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Made before the switch", 10, day(-1))));
    ASSERT_TRUE(store->hasPendingSave());
    Business next = AccountingStore::placeholderBusiness(clock->now());
    next.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    HeldSaveQueue held(saveQueue);
    const Business before = store->currentBusiness();
    books.openBusiness(next);  // returns while the write waits behind the held step
    EXPECT_EQ(store->currentBusiness(), before) << "the books are read again once the change is written";
    held.letGo();
    settle();
    EXPECT_EQ(store->currentBusiness(), next);
    ASSERT_EQ(store->transactions().size(), 1u) << "the change was on disk before the books were read again";
    finishSaves();
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 1u);
}

TEST_F(WorkspaceBooksTest, OpeningTheStoresOwnBusinessKeepsIt) {
    auto store = makeStore();
    finishSaves();
    Business renamed = store->currentBusiness();
    renamed.name = "Renamed before saving";
    StoreTestAccess{*store}.setCurrentBusiness(renamed);
    StoreWorkspaceBooks books(*store, &backups);
    books.openBusiness(store->currentBusiness());  // loading replaces the very value handed in
    EXPECT_EQ(store->currentBusiness(), renamed);
}

TEST_F(WorkspaceBooksTest, ResetEmptiesTheBooksOnTheSaveQueueWithoutWaitingForIt) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Gone", 10, day(-1))));
    StoreWorkspaceBooks books(*store, &backups);
    HeldSaveQueue held(saveQueue);
    std::optional<bool> emptied;
    books.resetAllData([&](bool result) { emptied = result; });
    EXPECT_FALSE(emptied.has_value()) << "answered before the queue ran it";
    EXPECT_EQ(store->transactions().size(), 1u);
    held.letGo();
    settle();
    EXPECT_EQ(emptied, true);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(storedJournal().empty());
}

TEST_F(WorkspaceBooksTest, AResetTheFileRefusesSaysSoAndKeepsTheBooks) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Kept", 10, day(-1))));
    StoreWorkspaceBooks books(*store, &backups);
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    std::optional<bool> emptied;
    books.resetAllData([&](bool result) { emptied = result; });
    settle();
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    EXPECT_EQ(emptied, false);
    EXPECT_EQ(store->transactions().size(), 1u);
}

}  // namespace
}  // namespace vorstel::testing
