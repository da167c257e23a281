/*
 * Drives the safety backup, business switch and reset of StoreWorkspaceBooks against a store from
 * the fixture and a backup writer the tests can hold, fail or release. Each operation reports
 * through a callback, and the tests keep its answer in an optional, so "not answered yet" differs
 * from "answered false". A switch and a reset do their disk work on the save queue: HeldSaveQueue
 * stops that queue, and settle() lets the work finish and its answer arrive. Tests that need known
 * data on disk therefore save before they start an operation, and check the store only after
 * settling.
 */
#include "store/StoreFixture.h"

#include "accounts/StoreWorkspaceBooks.h"
#include "store/transactions/TransactionOperations.h"
#include "support/SafetyBackupAnswer.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

using WorkspaceBooksTest = StoreFixture;

// Two failures are told apart from success here: a writer that reports failure, and no writer at
// all. Both give false, so a caller never takes a missing copy for a written one.
TEST_F(WorkspaceBooksTest, SafetyBackupNeedsAWriterThatSucceeds) {
    auto store = makeStore(false);
    StoreWorkspaceBooks books(*store, &backups);
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    backups.succeed = false;
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), false);
    // The failed attempt is listed as well, since the reason is noted when the writer is asked and
    // not when it succeeds.
    EXPECT_EQ(backups.reasons, (std::vector<std::string>{"before-logout", "before-logout"}));
    StoreWorkspaceBooks unguarded(*store, nullptr);
    EXPECT_EQ(safetyBackupAnswer(unguarded, "before-logout"), false);
}

// The copy is written off the window's thread, which may change the books meanwhile: the answer
// comes only once a copy holds the books as they then stand.
TEST_F(WorkspaceBooksTest, SafetyBackupAnswersOnceWrittenAndCopiesBooksChangedMeanwhileAgain) {
    auto store = makeStore();
    StoreWorkspaceBooks books(*store, &backups);
    // While held, the writer takes the request but gives no result until backups.answer() is
    // called, which leaves room to change the books between the two.
    backups.hold = true;
    std::optional<bool> written;
    books.writeSafetyBackup("before-logout", [&](bool answer) { written = answer; });
    EXPECT_FALSE(written.has_value()) << "returned while the copy is being written";
    // This change comes after the first copy was requested, so the first answer(true) vouches for
    // outdated books. It is kept from the caller, and a second copy is requested under the same
    // reason, which is why the reason appears twice.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Made meanwhile", 10, day(-1))));
    backups.answer(true);
    EXPECT_FALSE(written.has_value()) << "the copy lacks the change";
    EXPECT_EQ(backups.reasons, (std::vector<std::string>{"before-logout", "before-logout"}));
    backups.answer(true);
    EXPECT_EQ(written, true);

    // The hold has to go before the last check, because nobody calls answer() for it. A writer
    // that fails is answered with false.
    backups.hold = false;
    backups.succeed = false;
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), false);
}

TEST_F(WorkspaceBooksTest, OpenBusinessLoadsTheBooksUnderThatBusiness) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Saved", 10, day(-1))));
    // The saved entry goes to disk and the next line empties the list in memory. The one
    // transaction found at the end can therefore only have come from reading the books again.
    store->saveDataNow();
    StoreTestAccess{*store}.setTransactions({});
    Business opened = AccountingStore::placeholderBusiness(clock->now());
    opened.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    // The outer optional says whether the callback ran, the inner one what it said: an empty inner
    // value is success, a text is the reason for failure.
    std::optional<std::optional<std::string>> told;
    books.openBusiness(opened, [&](std::optional<std::string> failure) { told = std::move(failure); });
    EXPECT_FALSE(told.has_value()) << "told before the books were read";
    settle();
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(*told, std::nullopt);
    EXPECT_EQ(store->currentBusiness(), opened);
    ASSERT_EQ(store->transactions().size(), 1u);
    // A save after the switch must carry the opened business as well, so the stored snapshot is
    // compared and not just the store in memory.
    finishSaves();
    EXPECT_EQ(storedSnapshot()->currentBusiness, opened) << "nothing saved later lands under the old business";
}

// The read runs on the save queue: while it waits there the window's thread goes on, and the
// books refuse every change with the reason, so nothing made meanwhile is lost under the books read.
TEST_F(WorkspaceBooksTest, WhileTheBooksAreReadChangesAreRefusedWithTheReason) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Saved", 10, day(-1))));
    // With the first save finished nothing is waiting, so the later check on hasPendingSave()
    // shows that the refused change queued no write.
    finishSaves();
    Business next = AccountingStore::placeholderBusiness(clock->now());
    next.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    std::optional<std::optional<std::string>> told;
    // The queue is held before the switch is requested; otherwise the read could finish before the
    // checks on the time in between.
    HeldSaveQueue held(saveQueue);
    books.openBusiness(next, [&](std::optional<std::string> failure) { told = std::move(failure); });
    mainQueue.runPending();  // the window's thread handles its events meanwhile
    EXPECT_FALSE(told.has_value());
    EXPECT_TRUE(store->isOpeningBooks());
    EXPECT_EQ(store->readOnlyReason(), std::optional<std::string>(AccountingStore::kOpeningReason));
    const auto refused = TransactionOperations(*store).addTransaction(expense("Meanwhile", 5, day(-1)));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), StoreRefusal::readOnly);
    EXPECT_FALSE(store->hasPendingSave());
    // The second request gets its answer while the queue is still held, so its refusal does not
    // wait for the first read. The first request stays unanswered until letGo().
    std::optional<std::optional<std::string>> second;
    books.openBusiness(next, [&](std::optional<std::string> failure) { second = std::move(failure); });
    mainQueue.runPending();
    EXPECT_EQ(second, std::optional<std::optional<std::string>>(std::string(AccountingStore::kOpeningReason)))
        << "a second read is refused while the first runs";

    held.letGo();
    settle();
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(*told, std::nullopt);
    EXPECT_FALSE(store->isOpeningBooks());
    EXPECT_FALSE(store->readOnlyReason());
    EXPECT_EQ(store->currentBusiness(), next);
    EXPECT_EQ(store->transactions().size(), 1u);
    // The refusal ends with the read: the same kind of change that was turned away above is
    // accepted once the books are open.
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 5, day(-1))).ok());
}

// Books that cannot be read again leave the open books as they were, writable, and say why until
// a write succeeds.
TEST_F(WorkspaceBooksTest, BooksThatCannotBeReadAgainKeepTheOpenBooks) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Open", 10, day(-1))));
    finishSaves();
    const Business before = store->currentBusiness();
    // The earlier finishSaves() matters for this step: a save still waiting could write good books
    // over the garbage and let the read succeed.
    ASSERT_TRUE(database->persistState("garbage", {}));
    Business next = AccountingStore::placeholderBusiness(clock->now());
    next.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    std::optional<std::optional<std::string>> told;
    books.openBusiness(next, [&](std::optional<std::string> failure) { told = std::move(failure); });
    settle();
    ASSERT_TRUE(told.has_value());
    // The outer value shows that the callback ran, the inner one that it carried a reason. Both
    // must hold before the text is read.
    ASSERT_TRUE(told->has_value());
    EXPECT_TRUE(told->value().starts_with(AccountingStore::kReopenFailedPrefix)) << told->value();
    EXPECT_EQ(store->persistenceError(), *told);
    EXPECT_EQ(store->currentBusiness(), before);
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->transactions().front().title, "Open");
    // A failed switch does not quarantine the store, whereas loadData() on the same garbage does,
    // as the test of unreadable books shows.
    EXPECT_FALSE(store->isQuarantined());
    EXPECT_FALSE(store->readOnlyReason());

    // The open books are written over the unreadable row, and the sentence goes with that write.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Next", 5, day(-1))));
    finishSaves();
    EXPECT_FALSE(store->persistenceError());
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 2u);
}

TEST_F(WorkspaceBooksTest, SafetyBackupOfUnreadableBooksCopiesTheBooksOnDisk) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("On disk", 10, day(-1))));
    store->saveDataNow();
    ASSERT_TRUE(database->persistState("garbage", {}));
    // Loading the garbage puts the store in quarantine. Memory then no longer stands for the saved
    // books, so the backup has to take the file.
    store->loadData();
    ASSERT_TRUE(store->isQuarantined());
    StoreWorkspaceBooks books(*store, &backups);

    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    EXPECT_EQ(backups.fileCopyReasons, std::vector<std::string>{"before-logout"})
        << "a copy of the file, not of memory";
    EXPECT_TRUE(backups.reasons.empty());
    std::optional<bool> emptied;
    // The reset makes the books readable again without dropping the one quarantined copy, so the
    // next backup goes back to copying from the store.
    books.resetAllData([&](bool result) { emptied = result; });
    settle();
    EXPECT_EQ(emptied, true);
    EXPECT_EQ(database->quarantineCount().value(), 1) << "log-out keeps the copy kept for recovery";

    // Cleared so that the last check sees only what the second backup does.
    backups.fileCopyReasons.clear();
    EXPECT_EQ(safetyBackupAnswer(books, "before-logout"), true);
    EXPECT_TRUE(backups.fileCopyReasons.empty()) << "readable books are copied from the store";
}

TEST_F(WorkspaceBooksTest, ASwitchSavesAChangeStillWaitingForItsWriteFirst) {
    auto store = makeStore();
    // Drains the saves of the new store first, so the pending save checked below belongs to the
    // transaction.
    finishSaves();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Made before the switch", 10, day(-1))));
    ASSERT_TRUE(store->hasPendingSave());
    Business next = AccountingStore::placeholderBusiness(clock->now());
    next.name = "Second shop";
    StoreWorkspaceBooks books(*store, &backups);
    HeldSaveQueue held(saveQueue);
    const Business before = store->currentBusiness();
    // An empty callback is accepted, so a caller that needs no answer can leave it out.
    books.openBusiness(next, {});  // returns while the write and the read wait behind the held step
    EXPECT_EQ(store->currentBusiness(), before) << "the books are read again once the change is written";
    EXPECT_TRUE(store->isOpeningBooks());
    held.letGo();
    settle();
    EXPECT_FALSE(store->isOpeningBooks());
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
    // The name is changed after the saves have finished. The final check compares with the local
    // copy and not with the store's own field, so it would notice the name being replaced by the
    // one read from disk.
    StoreTestAccess{*store}.setCurrentBusiness(renamed);
    StoreWorkspaceBooks books(*store, &backups);
    books.openBusiness(store->currentBusiness(), {});  // loading replaces the very value handed in
    settle();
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
    // The entry stays in memory until the queue has run, so memory is not emptied ahead of the
    // file.
    EXPECT_EQ(store->transactions().size(), 1u);
    held.letGo();
    settle();
    EXPECT_EQ(emptied, true);
    EXPECT_TRUE(store->transactions().empty());
    // The journal on disk must go too, not just the list in memory.
    EXPECT_TRUE(storedJournal().empty());
}

TEST_F(WorkspaceBooksTest, AResetTheFileRefusesSaysSoAndKeepsTheBooks) {
    auto store = makeStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Kept", 10, day(-1))));
    StoreWorkspaceBooks books(*store, &backups);
    // The transaction left open on the writer makes the reset fail. It is rolled back only after
    // settle(), because the reset runs on the queue and has to meet it there.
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
