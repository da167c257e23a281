/*
 * Drives the store's saving step by step: debounced, immediate and callback saves, then the cloud
 * pushes and widget figures that follow from them. A debounced write takes three steps that tests
 * can stop between: advancing the main queue 300 ms hands it to the save queue, waiting for that
 * queue lets it reach the database, and running the main queue delivers its outcome to the store.
 * Tests that don't care about the steps call finishSaves instead. Many put records straight into
 * the store through StoreTestAccess, so that no operation adds journal entries or saves of its
 * own.
 */
#include "StoreFixture.h"

#include "figures/BookFigures.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"

#include <cmath>
#include <future>
#include <utility>

namespace vorstel::testing {
namespace {

using std::chrono::milliseconds;

class SavingTest : public StoreFixture {
protected:
    // A store over an empty book whose first row is written, with nothing pending.
    std::unique_ptr<AccountingStore> loadedStore() {
        auto store = makeStore();
        finishSaves();
        return store;
    }
    static std::vector<std::string> titles(const std::vector<Transaction>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.title.str());
        return out;
    }
    // Without a cloud user id the user is signed in to the app but not to the cloud. That is
    // enough for saveData to ask for a push, while syncWithCloud answers unauthenticated.
    void signIn(std::optional<std::string> cloudUserId = std::nullopt) {
        User user;
        user.id = Uuid::random();
        user.cloudUserId = std::move(cloudUserId);
        accounts.user = user;
        accounts.business = AccountingStore::placeholderBusiness(clock->now());
    }
};

TEST_F(SavingTest, BurstOfSavesWritesOnceAfterTheLastCallHoldingTheLastState) {
    auto store = makeStore(false);
    const int reloadsBefore = reloader.reloads;
    // The calls come at 0, 10, up to 90 ms, and the last advance leaves the queue at 100 ms. Each
    // call starts the 300 ms wait again, so the write is due at 390: the next advance stops at 389
    // and the one after passes it at 400.
    for (int i = 0; i < 10; ++i) {
        StoreTestAccess{*store}.setTransactions({expense("Burst " + std::to_string(i), 1 + i, day(0))});
        store->saveData();
        mainQueue.advance(milliseconds(10));
    }
    // The last call came at 90 ms; nothing may be written before 390 ms.
    mainQueue.advance(milliseconds(289));
    // Lets the save queue run dry first, so a write handed over too early would be found in the
    // database and not missed because it was still running.
    saveQueue.waitUntilIdle();
    EXPECT_FALSE(storedSnapshot().has_value());
    EXPECT_TRUE(store->hasPendingSave());

    mainQueue.advance(milliseconds(11));
    saveQueue.waitUntilIdle();
    mainQueue.runPending();
    auto row = storedSnapshot();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(titles(row->transactions), std::vector<std::string>{"Burst 9"});
    EXPECT_FALSE(store->hasPendingSave());
    EXPECT_EQ(mainQueue.pendingCount(), 0) << "no other write is still waiting";
    EXPECT_EQ(reloader.reloads - reloadsBefore, 1) << "the burst refreshes the widgets once, with its last state";
}

TEST_F(SavingTest, ImmediateSaveCancelsTheWaitingOne) {
    auto store = makeStore(false);
    StoreTestAccess{*store}.setTransactions({expense("Debounced", 5, day(0))});
    store->saveData();
    StoreTestAccess{*store}.setTransactions({expense("Immediate", 6, day(0))});
    // The write is made before this returns, which is why the row is read next without waiting for
    // a queue. The second look, after finishSaves, would catch the debounced write if it still ran
    // and put its own document over this one.
    store->saveDataNow();
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Immediate"});
    EXPECT_FALSE(store->hasPendingSave());
    finishSaves();
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Immediate"});
}

TEST_F(SavingTest, FinishingOlderSaveDoesNotForgetTheNewerOne) {
    auto store = makeStore(false);
    StoreTestAccess{*store}.setTransactions({expense("A", 1, day(0))});
    store->saveData();
    mainQueue.advance(milliseconds(300));  // A is handed to the save queue
    StoreTestAccess{*store}.setTransactions({expense("B", 2, day(0))});
    store->saveData();  // B waits
    // A is now in the database, but the store has not heard of it. When it does, it may drop only
    // A's save: treating any finished write as the pending one would lose track of B.
    saveQueue.waitUntilIdle();
    mainQueue.runPending();  // A's outcome arrives
    EXPECT_TRUE(store->hasPendingSave()) << "B is still pending";

    StoreTestAccess{*store}.setTransactions({expense("C", 3, day(0))});
    // Were B forgotten, nothing could cancel its timer, and B would be written after C and replace
    // it.
    store->saveDataNow();  // must call B off
    finishSaves();
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"C"});
}

TEST_F(SavingTest, SaveThenQueuesTheWriteBehindTheOthersAndAnswersOnTheMainQueueOnceItIsMade) {
    auto store = loadedStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Waiting", 12, day(0))));
    ASSERT_TRUE(store->hasPendingSave());
    // Keeps the save queue busy until letGo, so the test can see that saveDataThen returns before
    // its write is made. The time limit below is in real time and generous, to tell waiting from
    // not waiting even on a slow machine.
    HeldSaveQueue held(saveQueue);
    bool written = false;
    const auto began = std::chrono::steady_clock::now();
    store->saveDataThen([&] { written = true; });
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "the save waited for the queue";
    EXPECT_FALSE(store->hasPendingSave()) << "the debounced write is called off";
    EXPECT_FALSE(written);

    held.letGo();
    // The write is finished at this point, yet the callback has only been posted. Callers can
    // therefore touch main-queue state in it without locking.
    saveQueue.waitUntilIdle();
    EXPECT_FALSE(written) << "told on the main queue only";
    mainQueue.runPending();
    EXPECT_TRUE(written);
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Waiting"});
}

TEST_F(SavingTest, ChangesMadeWhileAWriteIsQueuedDoNotReachIt) {
    auto store = loadedStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("First", 1, day(0))));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    saveQueue.async([released] { released.wait(); });  // holds the queue
    // The book is taken when the timer fires, not when the save queue gets round to it, so the two
    // changes below come too late for this document.
    mainQueue.advance(milliseconds(300));              // the write of "First" is queued behind it

    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Second", 2, day(0))));
    // New transactions go to the front, so "Second" is at 0 and "First" has moved to 1. The result
    // is a copy, and changing it does nothing to the store until updateTransaction is called.
    auto renamed = store->transactions()[1];
    renamed.title = "First, renamed";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(renamed));
    release.set_value();
    saveQueue.waitUntilIdle();
    mainQueue.runPending();

    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"First"});
    // One entry each for adding "First" and "Second", and two for editing a transaction that
    // already had one. All four are stored although the document holds just "First": journal
    // entries don't wait for the next document.
    EXPECT_EQ(storedJournal().size(), 4u) << "the later entries were appended on their own";
    finishSaves();
    EXPECT_EQ(titles(storedSnapshot()->transactions), (std::vector<std::string>{"Second", "First, renamed"}));
}

// A change while a write holds the book copies only the part of the list it touches: the write
// keeps the book as it was, the store has the change, and the records neither touched are shared.
TEST_F(SavingTest, AChangeWhileAWriteHoldsTheBookLeavesTheWritesCopyAndSharesTheRest) {
    auto store = loadedStore();
    std::vector<Transaction> book;
    // Built newest first, as the store lists them: T0 is today's and T2999 the oldest. That makes
    // index 0 the end where the changes below happen.
    for (int i = 0; i < 3000; ++i) book.push_back(expense("T" + std::to_string(i), 1 + i, day(-i)));
    StoreTestAccess{*store}.setTransactions(book);
    const AccountingStore::SharedBook held = store->sharedBook();  // as the save timer takes it

    Transaction renamed = store->transactions()[0];
    renamed.title = "Renamed";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(renamed));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Added", 5, day(0))));
    // The list now starts Added, Renamed, T1, so this deletes T1. Deleting marks the record and
    // leaves it in place, which is why 3001 transactions are saved in the end: 3000 and the added
    // one.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(store->transactions()[2].id));

    EXPECT_EQ(*held.transactions, book) << "the write's copy is the book as it was taken";
    EXPECT_EQ(held.journalEntries->size(), 0u);
    EXPECT_EQ(store->transactions()[0].title, "Added");
    EXPECT_EQ(store->transactions()[1].title, "Renamed");
    EXPECT_TRUE(store->transactions()[2].isDeleted);
    EXPECT_EQ(store->journalEntries().size(), 2u) << "the edit's and the addition's";
    // The oldest records, in a part of the list no change touched, are the same records in both.
    EXPECT_EQ(&held.transactions->stored(0), &std::as_const(store->transactions()).stored(0));
    // One record was added in front, so the store's index 3 is the book's index 2, T2. Everything
    // from there on is unchanged.
    EXPECT_EQ(std::vector<Transaction>(store->transactions().begin() + 3, store->transactions().end()),
              std::vector<Transaction>(book.begin() + 2, book.end()));

    finishSaves();
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 3001u);
    EXPECT_EQ(storedSnapshot()->transactions[1].title, "Renamed");
}

// A save writes the document from the shared lists; it must read back as the book it was taken
// from, newest transaction first, and be the very bytes of the book copied out whole.
TEST_F(SavingTest, TheSavedDocumentIsTheBookAsItWasShared) {
    auto store = loadedStore();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Oldest", 3, day(-3))));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Middle", 2, day(-2))));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Newest", 1, day(-1))));
    const AccountingStore::SharedBook book = store->sharedBook();
    const auto written = book.encode();
    ASSERT_TRUE(written) << written.error().description();
    // Two routes to the same document: one encoded from the shared lists, the other from a plain
    // snapshot copied out of them. Comparing bytes also catches a difference in field order or
    // number format that would read back as equal.
    EXPECT_EQ(written.value(), book.snapshot().encode().value());

    store->saveDataNow();
    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(titles(storedSnapshot()->transactions), (std::vector<std::string>{"Newest", "Middle", "Oldest"}));
    EXPECT_EQ(*storedSnapshot(), book.snapshot());
}

TEST_F(SavingTest, FailedSaveKeepsThePreviousRowAndTheNextSuccessClearsTheSentence) {
    auto store = loadedStore();
    StoreTestAccess{*store}.setTransactions({expense("Good", 7, day(0))});
    store->saveDataNow();
    LogCapture log;

    Transaction broken = expense("Broken", 7, day(0));
    broken.amount = std::nan("");  // cannot be written
    // The broken record stays in the store's memory. Only the row is protected: encoding fails
    // before anything replaces "Good", and the store can save again once its book can be written.
    StoreTestAccess{*store}.setTransactions({broken});
    store->saveData();
    finishSaves();
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kSaveFailureMessage));
    EXPECT_TRUE(log.contains("[AccountingStore] Atomic persistence failed: "));
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Good"});

    StoreTestAccess{*store}.setTransactions({expense("Fixed", 8, day(0))});
    store->saveData();
    finishSaves();
    EXPECT_FALSE(store->persistenceError().has_value());
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Fixed"});
}

TEST_F(SavingTest, OlderWriteSucceedingAfterANewerFailureDoesNotClearTheSentence) {
    auto store = loadedStore();
    StoreTestAccess{*store}.setTransactions({expense("Queued", 1, day(0))});
    store->saveData();
    mainQueue.advance(milliseconds(300));  // the debounced write is on the save queue

    Transaction broken = expense("Broken", 2, day(0));
    broken.amount = std::nan("");  // cannot be written
    StoreTestAccess{*store}.setTransactions({broken});
    // The save queue runs in order, so "Queued" is written first and its success is posted to the
    // main queue, where it still waits. The failure is set at once, so the older result arrives
    // after the newer one.
    store->saveDataNow();  // runs after the queued write, and fails
    ASSERT_EQ(store->persistenceError(), std::string(AccountingStore::kSaveFailureMessage));

    saveQueue.waitUntilIdle();
    mainQueue.runPending();  // the older write's success arrives last
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kSaveFailureMessage))
        << "an older write's outcome never overrides a newer save's";

    StoreTestAccess{*store}.setTransactions({expense("Fixed", 3, day(0))});
    store->saveData();
    finishSaves();
    EXPECT_FALSE(store->persistenceError().has_value()) << "a newer write that succeeds clears it";
}

TEST_F(SavingTest, SuccessLeavesOtherMessagesAlone) {
    auto store = loadedStore();
    // Stands for a message that no save has set. A successful save may clear what an earlier save
    // reported, but clearing everything would hide this one before it had been dealt with.
    StoreTestAccess{*store}.setPersistenceError(std::string(AccountingStore::kQuarantineMessage));
    store->saveDataNow();
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kQuarantineMessage));
}

TEST_F(SavingTest, RefusedSaveOfReadOnlyBooksShowsWhyInsteadOfTheDiskSentence) {
    auto store = loadedStore();
    database->setReadOnlyReason(std::string("Books are being restored elsewhere."));
    store->saveDataNow();
    EXPECT_EQ(store->persistenceError(), std::string("Books are being restored elsewhere."));
    database->setReadOnlyReason(std::nullopt);
    store->saveDataNow();
    // Clearing does not depend on the disk sentence: the read-only reason goes as well, because a
    // refused save put it there.
    EXPECT_FALSE(store->persistenceError().has_value()) << "the next successful save clears it";
}

TEST_F(SavingTest, FailedSaveWhileTheChainIsBrokenLeavesTheMessageAlone) {
    // Set before the store is made, so the store comes up with its chain already broken. Neither
    // the disk sentence nor a read-only reason may then replace the message that is showing.
    chain.problems = {LedgerIntegrity::Problem::missing(Uuid::random())};
    auto store = makeStore();
    StoreTestAccess{*store}.setPersistenceError(std::string("earlier"));
    store->saveDataNow();
    EXPECT_EQ(store->persistenceError(), std::string("earlier"));
}

TEST_F(SavingTest, JournalEntriesOnlyInMemoryAreStoredWithTheNextSnapshot) {
    auto store = loadedStore();
    auto entry = AccountingLedger::makeTransactionJournalEntry(Uuid::random(), "Sale", 50, TransactionType::income,
                                                               "Sales", day(0), 0, true, "AUD", std::nullopt);
    // Puts the entry in memory without the operation that would append it to the database, so the
    // snapshot save is the one way it can get there.
    StoreTestAccess{*store}.setJournalEntries({entry});
    store->saveData();
    finishSaves();
    auto journal = storedJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].id, entry.id);
}

TEST_F(SavingTest, SaveAsksForADebouncedPushOnlyWhenSignedIn) {
    auto store = loadedStore();
    store->saveData();
    finishSaves();
    EXPECT_TRUE(cloud.triggers.empty());
    EXPECT_FALSE(store->isSyncing());

    signIn();
    store->saveData();
    // No time is advanced, so the push is asked for without waiting for the 300 ms write. The
    // delay of 2.0 is handed to the cloud service, which does its own waiting.
    mainQueue.runPending();
    ASSERT_EQ(cloud.triggers.size(), 1u);
    EXPECT_EQ(cloud.triggers[0].businessId, accounts.business->id);
    EXPECT_EQ(cloud.triggers[0].userId, accounts.user->id);
    EXPECT_EQ(cloud.triggers[0].delay, 2.0);
    EXPECT_TRUE(store->isSyncing());

    store->saveDataNow();
    mainQueue.runPending();
    // The count is still the one from saveData above; a second trigger would make it 2.
    EXPECT_EQ(cloud.triggers.size(), 1u) << "the immediate save starts no push";
}

TEST_F(SavingTest, ExplicitSyncOutcomes) {
    using Kind = AccountingStore::CloudSyncStatus::Kind;
    struct Case {
        const char* name;
        bool user;
        bool apple;
        bool business;
        bool accepted;
        bool mismatch;
        bool missingKey;
        AccountingStore::CloudSyncStatus expected;
        int pushes;
    };
    const std::string network(AccountingStore::kCloudFailureMessage);
    // The rows also fix the order of the checks. "no user" lacks a business too, yet is
    // unauthenticated, so the user is looked at first; "key mismatch wins" sets both key flags.
    // Rows that must not push have accepted set, so a push that slipped through would show up as a
    // success.
    const Case cases[] = {
        {"no user", false, false, false, true, false, false, {Kind::unauthenticated, {}}, 0},
        {"no cloud sign-in", true, false, true, true, false, false, {Kind::unauthenticated, {}}, 0},
        {"no business", true, true, false, true, false, false, {Kind::failed, "No active business selected."}, 0},
        {"accepted", true, true, true, true, false, false, {Kind::success, {}}, 1},
        {"key mismatch wins", true, true, true, false, true, true, {Kind::keyMismatch, {}}, 1},
        {"key missing", true, true, true, false, false, true, {Kind::keyMissing, {}}, 1},
        {"network", true, true, true, false, false, false, {Kind::failed, network}, 1},
    };
    auto store = loadedStore();
    for (const Case& c : cases) {
        accounts.user.reset();
        accounts.business.reset();
        if (c.user) {
            User user;
            user.id = Uuid::random();
            if (c.apple) user.cloudUserId = "apple-1";
            accounts.user = user;
        }
        if (c.business) accounts.business = AccountingStore::placeholderBusiness(clock->now());
        cloud.pushes = 0;
        cloud.pushAccepted = c.accepted;
        cloud.keyMismatch = c.mismatch;
        cloud.keyUnavailable = c.missingKey;
        std::optional<AccountingStore::CloudSyncStatus> outcome;
        bool sawSyncing = false;
        // Syncing may be over by the time syncWithCloud returns, so it has to be caught while it
        // happens. The observer holds references to this round's variables and is removed before
        // they go, since the store lives on into the next case.
        auto token = store->subscribe([&](StoreChange change) {
            if (change == StoreProperty::isSyncing && store->isSyncing()) sawSyncing = true;
        });
        store->syncWithCloud([&](AccountingStore::CloudSyncStatus status) { outcome = status; });
        store->unsubscribe(token);
        // No queue is run in between, so the callback must have come before syncWithCloud
        // returned.
        ASSERT_TRUE(outcome.has_value()) << c.name;
        EXPECT_EQ(*outcome, c.expected) << c.name;
        EXPECT_EQ(cloud.pushes, c.pushes) << c.name;
        EXPECT_EQ(sawSyncing, c.pushes > 0) << c.name;
    }
}

TEST_F(SavingTest, ExplicitSyncOfReadOnlyBooksIsRefused) {
    chain.problems = {LedgerIntegrity::Problem::missing(Uuid::random())};
    // Fully signed in, so that the refusal can't be mistaken for the unauthenticated answer.
    signIn("apple-1");
    auto store = makeStore();
    std::optional<AccountingStore::CloudSyncStatus> outcome;
    store->syncWithCloud([&](AccountingStore::CloudSyncStatus status) { outcome = status; });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, AccountingStore::CloudSyncStatus::Kind::failed);
    EXPECT_EQ(outcome->message, std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(cloud.pushes, 0);
}

TEST_F(SavingTest, StoreReleasedBeforeItsWriteStillWritesAndDropsTheOutcome) {
    {
        auto store = makeStore(false);
        StoreTestAccess{*store}.setTransactions({expense("Last words", 3, day(0))});
        // The block ends before the 300 ms are up, so the store is destroyed with this write still
        // waiting. The change must reach the database all the same, and the outcome must not be
        // delivered to a store that is gone.
        store->saveData();
    }
    finishSaves();
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Last words"});
}

TEST_F(SavingTest, TheBooksOwnWidgetFiguresAreTheStoresFigures) {
    AccountingStore::Services withFigures = services();
    withFigures.widgetFigures = bookWidgetFigures;
    AccountingStore store(withFigures, false);
    Transaction sale = expense("Sale", 900, day(0));
    sale.type = TransactionType::income;
    sale.category = "Sales";
    StoreTestAccess{store}.setTransactions({sale, expense("Paper", 120, day(0))});
    store.saveData();
    // The widget snapshot is made on the main queue when the timer fires, so it can be read
    // without waiting for the save queue.
    mainQueue.advance(milliseconds(300));
    const auto shown = widgets.loadSnapshot();
    EXPECT_DOUBLE_EQ(shown.safeToSpend, BookFigures(store).safeToSpend());
    // Rules out the case where both sides agree because both are zero.
    EXPECT_GT(shown.safeToSpend, 0);
    EXPECT_DOUBLE_EQ(shown.dailyPocketMoney, BookFigures(store).dailyPocketMoney());
    EXPECT_DOUBLE_EQ(shown.thisMonthIncome, 900);
    EXPECT_DOUBLE_EQ(shown.thisMonthExpenses, 120);
}

TEST_F(SavingTest, TheWidgetFiguresAreWorkedOutOncePerBurstOfChanges) {
    // They walk the whole book, so recording one transaction must not pay for them.
    int walks = 0;
    AccountingStore::Services counted = services();
    counted.widgetFigures = [&](const AccountingStore& books) {
        ++walks;
        return bookWidgetFigures(books);
    };
    auto store = std::make_unique<AccountingStore>(counted, false);
    for (int i = 0; i < 3; ++i) {
        // Adding a transaction starts the debounced save by itself. The three adds come at 0, 10
        // and 20 ms, so the figures are due at 320; the loop ends at 30 and the next advance
        // reaches 330.
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Paper", 10 + i, day(0))));
        mainQueue.advance(milliseconds(10));
    }
    EXPECT_EQ(walks, 0) << "nothing is worked out while the burst goes on";
    mainQueue.advance(milliseconds(300));
    EXPECT_EQ(walks, 1);
    EXPECT_DOUBLE_EQ(widgets.loadSnapshot().thisMonthExpenses, 10 + 11 + 12);

    // A burst still waiting when the books close is shown as it ended.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Ink", 5, day(0))));
    // Closing the store works out the waiting figures at once instead of leaving them to a timer
    // that would find no store. The walks go from 1 to 2, and the month's expenses from 33 to 38.
    store.reset();
    EXPECT_EQ(walks, 2);
    EXPECT_DOUBLE_EQ(widgets.loadSnapshot().thisMonthExpenses, 10 + 11 + 12 + 5);
    saveQueue.waitUntilIdle();
}

TEST_F(SavingTest, WidgetFiguresFollowTheBook) {
    AccountingStore::Services withFigures = services();
    withFigures.widgetFigures = bookWidgetFigures;
    auto store = std::make_unique<AccountingStore>(withFigures, false);
    Business personal = store->currentBusiness();
    personal.usageMode = AppUsageMode::personal;
    StoreTestAccess{*store}.setCurrentBusiness(personal);
    RecurringItem rent;
    rent.id = Uuid::random();
    rent.name = "Rent";
    rent.amount = 100;
    rent.type = TransactionType::expense;
    rent.frequency = "Monthly";
    rent.dayOfMonth = 1;
    // Copied from the rent, so each copy needs its own id. This one falls outside the 30 days by
    // its due date; the next has the rent's schedule but is income, and so is no bill.
    RecurringItem far = rent;
    far.id = Uuid::random();
    far.frequency = "Yearly";
    far.dueDate = day(200);
    RecurringItem income = rent;
    income.id = Uuid::random();
    income.type = TransactionType::income;
    StoreTestAccess{*store}.setRecurringItems({rent, far, income});
    // A posted supplier bill due next week is money about to leave too.
    StoreTestAccess{*store}.setBills(
        {Bill("B-1", "Printer Co", day(-3), day(7), {BillLine("Toner", 1, 55, 0, "Supplies", BillTax::gstInclusive)},
              BillLifecycle::posted)});
    store->saveData();
    mainQueue.advance(milliseconds(300));
    auto shown = widgets.loadSnapshot();
    // Count and total cover the same 30 days as safe to spend: the yearly bill 200 days out is in
    // neither, the posted bill in both.
    EXPECT_EQ(shown.upcomingBillsCount, 2);
    // The rent's 100 and the toner's 55, whose price already includes GST, so nothing is added on
    // top. Counting the yearly item or the income would give 255.
    EXPECT_NEAR(shown.upcomingBillsTotal, 155, 0.001);
    EXPECT_NEAR(shown.upcomingBillsTotal, BookFigures(*store).upcomingBills(30, clock->now()), 0.001);
    EXPECT_TRUE(shown.isPersonalMode);
    EXPECT_EQ(shown.currencySymbol, "$");
    EXPECT_EQ(shown.lastUpdated, clock->now());
}

}  // namespace
}  // namespace vorstel::testing
