/*
 * Checks the operations that replace the books as a whole: applying a backup, restoring from the
 * cloud and resetting, and last the clearing of links to missing receipts. A backup is applied in
 * steps: a safety copy is written, the file is replaced on the save queue behind earlier saves,
 * and memory and the caller follow on the main queue. While this runs the store is read-only, and
 * a failure at any tested step must leave memory and file as they were and lift that state. The
 * tests therefore compare the store, the stored snapshot and the stored journal, and use held
 * queues or an open database transaction to stop the work halfway.
 */
#include "StoreFixture.h"

#include "ledger/LedgerRecords.h"
#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <chrono>
#include <fstream>
#include <future>

namespace vorstel::testing {
namespace {

class ReplacementTest : public StoreFixture {
protected:
    // Starts each test with an open store and no save left over from opening it.
    void SetUp() override {
        store = makeStore();
        finishSaves();
    }
    // Makes the journal entry a payload would carry for this transaction, tied to it by its id. It
    // uses the ledger's own builder, so the entry has the form the store expects.
    JournalEntry entryFor(const Transaction& t) {
        return AccountingLedger::makeTransactionJournalEntry(t.id, t.title.str(), t.amount, t.type, t.category.str(),
                                                             t.date, 0, true, "AUD", std::nullopt);
    }
    // Reduces a list to its titles in order, so a comparison covers sequence and count as well as
    // content.
    static std::vector<std::string> titles(const std::vector<Transaction>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.title.str());
        return out;
    }
    std::vector<Uuid> ids(const std::vector<JournalEntry>& list) {
        std::vector<Uuid> out;
        for (const auto& e : list) out.push_back(e.id);
        return out;
    }
    std::unique_ptr<AccountingStore> store;
};

TEST_F(ReplacementTest, FailedSafetyCopyRefusesAndChangesNothing) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Local", 10, day(-1))));
    const auto before = store->currentSnapshot();
    const auto journalBefore = store->journalEntries();
    backups.succeed = false;
    LogCapture log;
    AccountingSyncPayload payload;
    payload.transactions = {expense("Incoming", 20, day(-2))};
    // Merging needs the safety copy as much as replacing does, so both are refused, and each
    // attempt asks for its own copy.
    for (bool merge : {false, true}) {
        auto result = appliedBackup(*store, payload, merge);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), StoreRefusal::safetyCopyFailed);
    }
    EXPECT_TRUE(log.contains("[AccountingStore] restore cancelled: the safety copy could not be written"));
    EXPECT_EQ(store->currentSnapshot(), before);
    EXPECT_EQ(store->journalEntries(), journalBefore);
    EXPECT_EQ(backups.reasons, (std::vector<std::string>{"before-restore", "before-restore"}));
}

// The safety copy is written off the window's thread: the call returns while it is, the books
// refuse changes meanwhile (so the copy holds what is replaced), and they are replaced only once it
// is written; a copy that fails leaves them as they were and open to changes again.
TEST_F(ReplacementTest, AReplacementGoesOnOnlyOnceItsSafetyCopyIsWritten) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Local", 10, day(-1))));
    finishSaves();
    const auto before = store->currentSnapshot();
    AccountingSyncPayload payload;
    payload.transactions = {expense("Incoming", 20, day(-2))};
    // Starts a replacement and stops it at the safety copy. The answer is taken by reference, so
    // the caller's variable must live until the callback has run. An ASSERT that fails in here
    // leaves only the lambda, not the test.
    const auto start = [&](std::optional<StoreResult>& answer) {
        // Has to be set before the call, or the fake would answer at once and the state in between
        // could not be seen.
        backups.hold = true;
        store->applyBackup(payload, false, false, [&answer](StoreResult result) { answer = result; });
        ASSERT_TRUE(backups.held) << "the copy was asked for";
        // Runs whatever is already able to run, so a missing answer below means that the
        // replacement is really waiting and not merely queued.
        settle();
        EXPECT_FALSE(answer.has_value()) << "nothing is told while the copy is being written";
        EXPECT_EQ(store->currentSnapshot(), before);
        EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kReplacingReason));
        // A change accepted now would be in neither the safety copy nor the new books.
        EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Meanwhile", 5, day(0))));
    };

    std::optional<StoreResult> refused;
    start(refused);
    LogCapture log;
    backups.answer(false);
    settle();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error(), StoreRefusal::safetyCopyFailed);
    EXPECT_EQ(store->currentSnapshot(), before);
    EXPECT_FALSE(store->readOnlyReason().has_value());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 1u);

    std::optional<StoreResult> replaced;
    // Starting again checks, through the same expectations, that the refused attempt left nothing
    // behind that blocks or alters the next one.
    start(replaced);
    backups.answer(true);
    settle();
    ASSERT_TRUE(replaced.has_value());
    EXPECT_TRUE(*replaced);
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Incoming"});
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Incoming"});
    EXPECT_FALSE(store->readOnlyReason().has_value());
}

TEST_F(ReplacementTest, MergeAppendsNewRecordsAndEntriesAfterTheLocalOnes) {
    Transaction local = expense("Local", 10, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(local));
    const JournalEntry localEntry = store->journalEntries()[0];
    Transaction incoming = expense("Incoming", 20, day(-2));
    JournalEntry incomingEntry = entryFor(incoming);
    Bill bill;
    AccountingSyncPayload payload;
    // The payload repeats the local transaction, and below its entry, next to the new ones. Two
    // records instead of three show that records already held are not added twice.
    payload.transactions = {store->transactions()[0], incoming};
    payload.bills = std::vector<Bill>{bill};
    payload.journalEntries = {localEntry, incomingEntry};
    ASSERT_TRUE(appliedBackup(*store, payload, true));

    EXPECT_EQ(titles(store->transactions()), (std::vector<std::string>{"Local", "Incoming"}));
    EXPECT_EQ(store->bills().size(), 1u);
    EXPECT_EQ(ids(store->journalEntries()), (std::vector<Uuid>{localEntry.id, incomingEntry.id}));
    EXPECT_EQ(storedJournal().size(), 2u);
}

TEST_F(ReplacementTest, ReplaceFollowsTheOverlayRules) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Local", 10, day(-1))));
    Bill kept;
    // Puts the bill in place directly, so it is there without a journal entry or any other effect
    // of recording one.
    StoreTestAccess{*store}.setBills({kept});
    AccountingSyncPayload payload;  // no bills, no transactions
    ASSERT_TRUE(appliedBackup(*store, payload, false));
    // The payload's transactions are a plain list, where empty means none; its bills are optional,
    // where absent means not stated. Only the first may clear what the books hold.
    EXPECT_TRUE(store->transactions().empty()) << "an empty list still replaces";
    ASSERT_EQ(store->bills().size(), 1u) << "a payload without bills keeps them";
    EXPECT_EQ(store->bills()[0].id, kept.id);
}

TEST_F(ReplacementTest, ReplacingRestoreDoesNotDoubleTheJournal) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Before restore", 10, day(-1))));
    // Puts the old entry in the file first. If the replacement cleared only memory, that entry
    // would come back next to the restored one.
    finishSaves();
    Transaction restored = expense("Restored", 20, day(-2));
    AccountingSyncPayload payload;
    payload.transactions = {restored};
    payload.journalEntries = {entryFor(restored)};
    ASSERT_TRUE(appliedBackup(*store, payload, false));

    EXPECT_EQ(ids(store->journalEntries()), ids(payload.journalEntries));
    EXPECT_EQ(ids(storedJournal()), ids(payload.journalEntries));
    // After a restart the books are the restored ones, once.
    auto reopened = makeStore();
    EXPECT_EQ(ids(reopened->journalEntries()), ids(payload.journalEntries));
    EXPECT_EQ(titles(reopened->transactions()), std::vector<std::string>{"Restored"});
}

TEST_F(ReplacementTest, FailedReplacementLeavesTheBooksWholeInMemoryAndOnDisk) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Before restore", 10, day(-1))));
    // Writes the books now, so the file has a known content to compare with after the failure.
    store->saveDataNow();
    const auto journalOnDisk = ids(storedJournal());
    Transaction restored = expense("Restored", 20, day(-2));
    AccountingSyncPayload payload;
    payload.transactions = {restored};
    payload.journalEntries = {entryFor(restored)};
    // Leaves a transaction open on the writer connection. SQLite refuses to begin another inside
    // it, so the replacement cannot write and reports ledgerWipeFailed.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    auto result = appliedBackup(*store, payload, false);
    // Rolled back before any check, since a failing ASSERT would leave the test with the
    // transaction still open, and the stored state and the later change need a working connection.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StoreRefusal::ledgerWipeFailed);
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Before restore"});
    EXPECT_EQ(ids(storedJournal()), journalOnDisk);
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Before restore"});
    EXPECT_FALSE(store->readOnlyReason().has_value()) << "the refusal while it was queued is lifted";
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 5, day(0))));
}

TEST_F(ReplacementTest, ReplacementRunsBehindTheQueuedSavesWithoutWaitingAndAnswersOnTheMainQueue) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Before restore", 10, day(-1))));
    ASSERT_TRUE(store->hasPendingSave());
    // Keeps the save queue from running anything until letGo, which makes the time between the
    // request and its work visible.
    HeldSaveQueue held(saveQueue);
    Transaction restored = expense("Restored", 20, day(-2));
    AccountingSyncPayload payload;
    payload.transactions = {restored};
    payload.journalEntries = {entryFor(restored)};
    std::optional<StoreResult> outcome;
    const auto began = std::chrono::steady_clock::now();
    // The call is expected to come back while the queue is still held, so it cannot have waited
    // for its own work to run there.
    store->applyBackup(payload, false, false, [&](StoreResult applied) { outcome = applied; });
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "the restore waited for the queue";
    EXPECT_FALSE(outcome.has_value());
    // If this write stayed due, it could put the old books over the restored ones afterwards.
    EXPECT_FALSE(store->hasPendingSave()) << "the debounced write is called off";
    // Meanwhile the books are as they were and take no change the replacement would lose.
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Before restore"});
    EXPECT_EQ(store->readOnlyReason(), std::optional<std::string>(AccountingStore::kReplacingReason));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Made meanwhile", 5, day(0))));

    held.letGo();
    // The file has been dealt with at this point, but the callback is only posted to the main
    // queue; settle below is what delivers it.
    saveQueue.waitUntilIdle();
    EXPECT_FALSE(outcome.has_value()) << "told on the main queue only";
    settle();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Restored"});
    EXPECT_FALSE(store->readOnlyReason().has_value());
    // Gives a save that was not called off properly the chance to run, so that it would show up in
    // the next comparison.
    finishSaves();
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Restored"})
        << "the save the replacement called off wrote nothing after it";
    EXPECT_EQ(ids(storedJournal()), ids(payload.journalEntries));
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 5, day(0))));
}

TEST_F(ReplacementTest, ReplacingRestoreLiftsABrokenChain) {
    chain.problems = {LedgerIntegrity::Problem::modified(Uuid::random())};
    store->verifyLedgerIntegrity();
    ASSERT_TRUE(store->isReadOnlyForIntegrity());
    // Merging would keep the entries that failed the check, so the read-only state stands.
    // Replacing drops them all, and is therefore allowed in the same state.
    EXPECT_EQ(appliedBackup(*store, AccountingSyncPayload{}, true).error(), StoreRefusal::readOnly)
        << "merging keeps the failed ledger";

    Transaction restored = expense("Restored", 20, day(-2));
    AccountingSyncPayload payload;
    payload.transactions = {restored};
    payload.journalEntries = {entryFor(restored)};
    const int chainedBefore = chain.chained;
    ASSERT_TRUE(appliedBackup(*store, payload, false));
    // One more call than before means that the new entry does not stay unlinked until some later
    // save or check.
    EXPECT_EQ(chain.chained, chainedBefore + 1) << "the restored journal is linked at once";
    EXPECT_FALSE(store->isReadOnlyForIntegrity());
    // The reason is held by the store and by the database; were the second left in place, writes
    // would still be refused.
    EXPECT_FALSE(database->readOnlyReason().has_value());
    EXPECT_EQ(storedJournal().size(), 1u);
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 5, day(0))));
}

TEST_F(ReplacementTest, RestoreEndsTheKeptAsideStateAndKeepsTheUnreadableCopy) {
    // Stored text that cannot be decoded makes loadData set the books aside as quarantined instead
    // of opening them as empty.
    ASSERT_TRUE(database->persistState("garbage", {}));
    store->loadData();
    ASSERT_TRUE(store->isQuarantined());
    AccountingSyncPayload payload;
    payload.transactions = {expense("Restored", 20, day(-2))};
    ASSERT_TRUE(appliedBackup(*store, payload, false));
    EXPECT_FALSE(store->isQuarantined());
    EXPECT_FALSE(store->readOnlyReason().has_value());
    EXPECT_FALSE(store->persistenceError().has_value());
    // Ending the quarantined state and deleting the rescued copy are separate matters; a restore
    // does only the first.
    EXPECT_EQ(database->quarantineCount().value(), 1) << "the unreadable copy is still there";
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Restored"});
}

TEST_F(ReplacementTest, RestoredJournalIsLinkedIntoAFreshChain) {
    LedgerKey key{};
    key.fill(7);
    // The key is supplied before the keyed store is made and the first entry is added, so that
    // entry can be linked from the start.
    database->setLedgerKey([key] { return std::optional<LedgerKey>(key); });
    AccountingStore::Services withDatabaseChain = services();
    withDatabaseChain.chain = nullptr;  // the books file's own chain
    AccountingStore keyed(withDatabaseChain, true);
    ASSERT_TRUE(TransactionOperations(keyed).addTransaction(expense("Before restore", 10, day(-1))));
    // Confirms a working chain before the restore, so the clean result afterwards speaks for the
    // restored journal and not for a chain that was never in use.
    ASSERT_EQ(database->verifyChain().outcome, LedgerIntegrity::Check::Outcome::clean);

    Transaction restored = expense("Restored", 20, day(-2));
    AccountingSyncPayload payload;
    payload.transactions = {restored};
    payload.journalEntries = {entryFor(restored)};
    ASSERT_TRUE(appliedBackup(keyed, payload, false));

    EXPECT_EQ(database->verifyChain(), LedgerIntegrity::Check::clean());
    EXPECT_TRUE(keyed.verifyLedgerIntegrity().empty());
    // Starts at -1, which no count can return, so a query that did not run cannot pass for an
    // empty table.
    std::int64_t links = -1;
    ASSERT_TRUE(database->withWriter([&](SqliteConnection& db) { links = LedgerRecords::count(db, "journal_chain"); }));
    EXPECT_EQ(links, 1) << "only the restored entry is linked";
    EXPECT_EQ(ids(storedJournal()), ids(payload.journalEntries));
}

TEST_F(ReplacementTest, UnstorableIncomingEntriesAreLeftOut) {
    Transaction restored = expense("Restored", 20, day(-2));
    // 0.001 rounds to zero cents, so the entry has no amount that could be stored. It is dropped
    // and the rest of the restore goes through, without an error left on the store.
    JournalEntry dust = AccountingLedger::makeTransactionJournalEntry(
        Uuid::random(), "Dust", 0.001, TransactionType::expense, "X", day(-2), 0, true, "AUD", std::nullopt);
    AccountingSyncPayload payload;
    payload.transactions = {restored};
    payload.journalEntries = {entryFor(restored), dust};
    ASSERT_TRUE(appliedBackup(*store, payload, false));
    EXPECT_EQ(store->journalEntries().size(), 1u);
    EXPECT_FALSE(store->persistenceError().has_value());
    EXPECT_EQ(storedJournal().size(), 1u);
}

TEST_F(ReplacementTest, RefusedCloudRestoreAdoptsNothing) {
    AccountingRestoreResponse reply;
    Business theirs = AccountingStore::placeholderBusiness(clock->now());
    theirs.name = "Restored Co";
    reply.business = theirs;
    // Puts the store in the state of a running sync, so the check further down proves that a
    // refused restore ends it.
    StoreTestAccess{*store}.setIsSyncing(true);
    backups.succeed = false;
    auto refused = appliedRestore(*store, reply);
    ASSERT_FALSE(refused);
    // The business and its settings may change only after the replacement has succeeded, otherwise
    // the old records would stand under the new business's name.
    EXPECT_TRUE(accounts.adopted.empty());
    EXPECT_FALSE(settings.textValue(AccountingStore::kBusinessNameKey).has_value());
    EXPECT_FALSE(store->isSyncing());

    backups.succeed = true;
    ASSERT_TRUE(appliedRestore(*store, reply));
    ASSERT_EQ(accounts.adopted.size(), 1u);
    // The account side, the store and the settings each hold the business, and all three must
    // change together.
    EXPECT_EQ(accounts.adopted[0], theirs);
    EXPECT_EQ(store->currentBusiness(), theirs);
    EXPECT_EQ(settings.textValue(AccountingStore::kBusinessNameKey), std::string("Restored Co"));
    EXPECT_EQ(settings.textValue(AccountingStore::kSelectedCountryKey), std::string("Australia"));
}

// An older copy replayed by the worker would take away what was recorded since: the person is
// asked first, naming it, once the safety copy is kept; nothing changes until they say so.
TEST_F(ReplacementTest, ACloudRestoreAsksBeforeRemovingWhatTheCopyLacks) {
    const Transaction kept = expense("Kept", 10, day(-2));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(kept));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Only here", 15, day(-1))));
    finishSaves();
    const LedgerSnapshot before = store->currentSnapshot();
    AccountingRestoreResponse reply;
    // The reply holds "Kept" but not "Only here", so exactly one record would be lost, and the
    // sentence below has to name it.
    reply.transactions = std::vector<Transaction>{kept};

    auto asked = appliedRestore(*store, reply);
    ASSERT_FALSE(asked);
    EXPECT_EQ(asked.error(), StoreRefusal::wouldRemoveRecords);
    EXPECT_EQ(store->currentSnapshot(), before) << "nothing is restored before the answer";
    // Checked before the second call, which could add a reason of its own to the list.
    EXPECT_EQ(backups.reasons, std::vector<std::string>{"before-restore"}) << "the safety copy is kept first";
    EXPECT_EQ(store->recordsARestoreWouldRemove().sentence(),
              "The copy lacks 1 transaction (Only here) that these books hold; restoring it removes it. A safety "
              "copy of these books was kept.");

    // The last argument is the person's consent. Without it the same reply was refused above; with
    // it the missing transaction is removed.
    ASSERT_TRUE(appliedRestore(*store, reply, true));
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->transactions().front().title.str(), "Kept");

    // A copy holding everything the books hold goes ahead without a question.
    ASSERT_TRUE(appliedRestore(*store, reply));
}

TEST_F(ReplacementTest, CloudRestoreWithoutJournalKeepsTheJournalInMemoryAndOnDisk) {
    const Transaction kept = expense("Kept", 10, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(kept));
    const auto journal = ids(store->journalEntries());
    AccountingRestoreResponse reply;
    // The copy holds what the books hold (a copy lacking it asks first), and one more.
    reply.transactions = std::vector<Transaction>{store->transactions().front(), expense("Cloud", 30, day(-3))};
    // The fake cloud hands out this reply, so the whole path from the request to the callback is
    // run, not just the step that applies the copy.
    cloud.restoreReply = reply;
    std::optional<bool> outcome;
    store->restoreFromCloud(Uuid::random(), Uuid::random(), [&](bool ok) { outcome = ok; });
    settle();
    ASSERT_EQ(outcome, true);
    EXPECT_EQ(store->transactions().size(), 2u);
    // The reply brings no journal, which means not stated and not empty. The entries stay as they
    // were, and the transaction that came with the copy gets none.
    EXPECT_EQ(ids(store->journalEntries()), journal);
    EXPECT_EQ(ids(storedJournal()), journal);

    // Without a reply the fetch fails. The callback must still come, turning outcome from true to
    // false, and the sync must be marked as ended.
    cloud.restoreReply.reset();
    store->restoreFromCloud(Uuid::random(), Uuid::random(), [&](bool ok) { outcome = ok; });
    settle();
    EXPECT_EQ(outcome, false);
    EXPECT_FALSE(store->isSyncing());
}

TEST_F(ReplacementTest, ResetEmptiesTheBooksAndTheLegacyKeys) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Gone", 10, day(-1))));
    // The content does not matter here; the keys merely have to exist, so that their removal can
    // be seen.
    for (auto key : AccountingStore::legacyKeys()) settings.setData(key, {'[', ']'});
    const Uuid oldBusiness = store->currentBusiness().id;
    // Leaves a save waiting when the reset begins. The reset must call it off, or it would write
    // the old books into the emptied file.
    store->saveData();

    ASSERT_TRUE(resetBooks(*store));
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(store->journalEntries().empty());
    // The books start over with a business of their own, under a new id, so nothing tied to the
    // old id belongs to them.
    EXPECT_NE(store->currentBusiness().id, oldBusiness);
    EXPECT_EQ(store->currentBusiness().name, "My Business");
    for (auto key : AccountingStore::legacyKeys()) EXPECT_FALSE(settings.contains(key)) << key;
    EXPECT_EQ(learning.resets, 1);
    EXPECT_FALSE(store->hasPendingSave());
    finishSaves();
    EXPECT_FALSE(storedSnapshot().has_value()) << "no row until the next save";
    EXPECT_TRUE(storedJournal().empty());
}

TEST_F(ReplacementTest, ResetLiftsTheReadOnlyStateOfTheOldBooksAndKeepsTheirRescuedCopy) {
    ASSERT_TRUE(database->persistState("garbage", {}));
    store->loadData();
    // Confirms that the old books were set aside; otherwise the checks after the reset would prove
    // nothing.
    ASSERT_TRUE(store->isQuarantined());
    ASSERT_TRUE(resetBooks(*store));
    EXPECT_FALSE(store->isQuarantined());
    EXPECT_FALSE(store->readOnlyReason().has_value());
    EXPECT_FALSE(store->persistenceError().has_value());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Fresh start", 10, day(0))));
    // The person was told a copy was kept and nothing deleted: starting fresh keeps it.
    EXPECT_EQ(database->quarantineCount().value(), 1);
}

TEST_F(ReplacementTest, FailedResetStopsWithTheBooksUnchanged) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Still here", 10, day(-1))));
    // Gives the reset a legacy key to remove, so it can be shown that the key outlives a reset
    // whose database step fails.
    settings.setData(AccountingStore::txKey, {'[', ']'});
    // As with the failed replacement, the open transaction on the writer makes the wipe fail, and
    // it is closed again before the results are checked.
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    auto result = resetBooks(*store);
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), StoreRefusal::ledgerWipeFailed);
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Still here"});
    EXPECT_TRUE(settings.contains(AccountingStore::txKey));
    // What was learned is thrown away only together with the books, so a failed reset must not
    // touch it.
    EXPECT_EQ(learning.resets, 0);
    finishSaves();
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Still here"})
        << "the save the reset called off is made again";
}

TEST_F(ReplacementTest, ResetWithoutWaitingEmptiesTheFileBehindTheQueuedSavesAndAnswersOnTheMainQueue) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Old", 10, day(-1))));
    HeldSaveQueue held(saveQueue);
    std::optional<StoreResult> outcome;
    const auto began = std::chrono::steady_clock::now();
    // The callback writes to a local variable, so the queues must be run before this test ends.
    store->resetAllData([&](StoreResult reset) { outcome = reset; });
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "the reset waited for the queue";
    EXPECT_FALSE(outcome.has_value());
    // Meanwhile the books are as they were and take no change that the wipe would lose.
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Old"});
    // A reset gives its own reason, different from that of a replacement, though both refuse
    // changes in the same way.
    EXPECT_EQ(store->readOnlyReason(), std::optional<std::string>(AccountingStore::kResettingReason));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Made meanwhile", 5, day(0))));

    held.letGo();
    // The order matters: the wipe on the save queue posts the answer, so running the main queue
    // first would find nothing to deliver.
    saveQueue.waitUntilIdle();
    mainQueue.runPending();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_FALSE(store->readOnlyReason().has_value());
    EXPECT_EQ(learning.resets, 1);
    finishSaves();
    EXPECT_FALSE(storedSnapshot().has_value()) << "the save the reset called off wrote nothing after it";
    EXPECT_TRUE(storedJournal().empty());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Fresh start", 10, day(0))));
}

TEST_F(ReplacementTest, FailedResetWithoutWaitingLeavesTheBooksAndLiftsItsRefusal) {
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Still here", 10, day(-1))));
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    std::optional<StoreResult> outcome;
    store->resetAllData([&](StoreResult reset) { outcome = reset; });
    // The wipe has to meet the open transaction, so the queue is emptied before the rollback;
    // rolling back earlier could let the wipe succeed.
    saveQueue.waitUntilIdle();
    mainQueue.runPending();
    ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(), StoreRefusal::ledgerWipeFailed);
    EXPECT_EQ(titles(store->transactions()), std::vector<std::string>{"Still here"});
    EXPECT_EQ(learning.resets, 0);
    EXPECT_FALSE(store->readOnlyReason().has_value());
    finishSaves();
    EXPECT_EQ(titles(storedSnapshot()->transactions), std::vector<std::string>{"Still here"})
        << "the save the reset called off is made again";
    // The refusal set while the reset was queued must be lifted on failure too, or the unchanged
    // books could not be worked on.
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("After", 10, day(0))));
}

class ReceiptCleanUpTest : public StoreFixture {};

TEST_F(ReceiptCleanUpTest, KeepsLinksWhoseFileIsInTheReceiptsFolder) {
    TempFolder folder;
    std::ofstream(folder.path() / "Receipts" / "kept.jpg");  // folder missing: not written
    DirectoryReceiptFolder receiptsFolder(folder.path() / "Receipts");
    // The fixture hands this pointer to the store, so it is set before makeStore. The folder is
    // declared before the store and is therefore destroyed after it.
    receipts = &receiptsFolder;
    // The expected false is a definite "not there", which is different from an empty result for a
    // folder that could not be read.
    ASSERT_EQ(receiptsFolder.hasReceipt("anything.jpg"), false);  // makes the folder
    std::ofstream(folder.path() / "Receipts" / "kept.jpg") << "jpeg";
    auto store = makeStore(false);

    Transaction kept = expense("Kept", 1, day(0));
    // The path points to another folder, but a file of that name is in the receipts folder. The
    // link stays because the file name decides, not the stored path.
    kept.documentAttachmentUrl = "/Users/someone/Elsewhere/kept.jpg";
    Transaction missing = expense("Missing", 2, day(0));
    missing.documentAttachmentUrl = "/Users/someone/Receipts/missing.jpg";
    Transaction none = expense("None", 3, day(0));
    auto cleaned = store->clearingMissingReceipts({kept, missing, none});
    // The list keeps its length and order; a missing file costs a transaction its link, not its
    // place.
    ASSERT_EQ(cleaned.size(), 3u);
    EXPECT_EQ(cleaned[0], kept);
    EXPECT_FALSE(cleaned[1].documentAttachmentUrl.has_value());
    EXPECT_EQ(cleaned[2], none);
    EXPECT_TRUE(store->clearingMissingReceipts({}).empty());
}

TEST_F(ReceiptCleanUpTest, UnreadableFolderKeepsEveryLink) {
    TempFolder folder;
    std::ofstream(folder.path() / "blocker") << "a file where the folder should be";
    // The parent is an ordinary file, so the receipts folder can be neither made nor read.
    DirectoryReceiptFolder receiptsFolder(folder.path() / "blocker" / "Receipts");
    receipts = &receiptsFolder;
    auto store = makeStore(false);
    Transaction linked = expense("Linked", 1, day(0));
    linked.documentAttachmentUrl = "receipt.jpg";
    LogCapture log;
    // With the folder unreadable, nothing shows that a receipt is gone, so both links stay and the
    // trouble is logged instead.
    auto cleaned = store->clearingMissingReceipts({linked, linked});
    EXPECT_EQ(cleaned[0], linked);
    EXPECT_EQ(cleaned[1], linked);
    EXPECT_TRUE(log.contains("receipts folder could not be read"));
}

}  // namespace
}  // namespace vorstel::testing
