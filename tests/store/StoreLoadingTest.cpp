/*
 * Exercises how the books open: a test sets up the database row, the settings, the accounts or the
 * chain result, builds a store and checks what the store, the database, the log and the cloud show
 * afterwards. makeStore() loads as part of building, so everything the load reads must be in place
 * before it; makeStore(false) leaves loading to an explicit loadData(), for tests that need the
 * state before it. Writes go through a save queue, so a test that expects a stored row first lets
 * that queue run dry. The database outlives a single store, which lets a test open the same books
 * twice.
 */
#include "StoreFixture.h"

#include "ledger/LegacyJournalMigrator.h"
#include "store/transactions/TransactionOperations.h"

#include "kit/JsonCoding.h"
#include "model/AccountingLedger.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"

#include <algorithm>
#include <functional>
#include <map>

namespace vorstel::testing {
namespace {

using LoadingTest = StoreFixture;

// The id is random, so two calls give different problems. A test that compares problems must use
// the list it put into chain.problems, not a second call.
LedgerIntegrity::Problem modifiedEntry() { return LedgerIntegrity::Problem::modified(Uuid::random()); }

TEST_F(LoadingTest, NewInstallationOpensAnEmptyBookUnderThePlaceholderAndWritesItsFirstRow) {
    auto store = makeStore();

    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(store->journalEntries().empty());
    EXPECT_TRUE(store->invoices().empty());
    EXPECT_EQ(store->currentBusiness().name, "My Business");
    EXPECT_EQ(store->currentBusiness().country, "Australia");
    EXPECT_EQ(store->currentBusiness().businessType, "Other");
    EXPECT_EQ(store->currentBusiness().usageMode, AppUsageMode::business);
    EXPECT_TRUE(store->currentBusiness().hasStockEnabled && store->currentBusiness().hasInvoicesEnabled &&
                store->currentBusiness().hasBillsEnabled && store->currentBusiness().hasBankingEnabled);
    // Handed to the save queue at once, before any quiet period: no timer of the main queue ran.
    saveQueue.waitUntilIdle();
    // The write runs on the save queue, so reading the row before the queue is idle could find
    // nothing.
    auto row = storedSnapshot();
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(row->transactions.empty());
    ASSERT_TRUE(row->currentBusiness.has_value());
    // Placeholders get a fresh id each time, so equal ids show that the row holds the very
    // business the store shows, not a second placeholder.
    EXPECT_EQ(row->currentBusiness->id, store->currentBusiness().id);
    EXPECT_FALSE(store->persistenceError().has_value());
    EXPECT_EQ(learning.seeded, 1);
}

TEST_F(LoadingTest, NewInstallationTakesTheSignedInBusiness) {
    Business signedIn = AccountingStore::placeholderBusiness(clock->now());
    signedIn.name = "Corner Cafe";
    accounts.business = signedIn;
    auto store = makeStore();
    // Compares the whole business, id included: a fresh placeholder given the same name would not
    // pass.
    EXPECT_EQ(store->currentBusiness(), signedIn);
}

TEST_F(LoadingTest, PlaceholderIsNewOnEveryRead) {
    auto first = AccountingStore::placeholderBusiness(clock->now());
    // createdAt comes from the time passed in, so this step is what makes the two creation times
    // differ; the ids differ without it.
    clock->advance(1);
    auto second = AccountingStore::placeholderBusiness(clock->now());
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.createdAt, second.createdAt);
}

TEST_F(LoadingTest, StoredSnapshotIsAppliedAndUnmarkedTransactionsTakeTheBookMode) {
    Business personal = AccountingStore::placeholderBusiness(clock->now());
    personal.usageMode = AppUsageMode::personal;
    LedgerSnapshot snapshot;
    snapshot.currentBusiness = personal;
    Transaction unmarked = expense("Groceries", 42, day(-1));
    Transaction business = expense("Ink", 9, day(-2));
    // Marked with the mode the book does not have, so a load that overwrote every transaction with
    // the book's mode would fail below.
    business.usageMode = AppUsageMode::business;
    snapshot.transactions = {unmarked, business};
    // The second argument is the journal to store with the state; here there is none.
    ASSERT_TRUE(database->persistState(snapshot.encode().value(), {}));

    auto store = makeStore();

    EXPECT_EQ(store->currentBusiness(), personal);
    ASSERT_EQ(store->transactions().size(), 2u);
    EXPECT_EQ(store->transactions()[0].usageMode, AppUsageMode::personal);
    EXPECT_EQ(store->transactions()[1].usageMode, AppUsageMode::business);
}

// A book whose text holds quotes, braces and non-ASCII letters, with transactions of either kind.
LedgerSnapshot awkwardBook(const Business& business, const std::function<Transaction(int)>& make) {
    LedgerSnapshot book;
    book.currentBusiness = business;
    for (int i = 0; i < 40; ++i) {
        Transaction t = make(i);
        // Marks 0, 3, 6 and so on up to 39, which is 14 of the 40. Number 0 keeps its own mode and
        // number 1 has none, and the window test checks just these two.
        if (i % 3 == 0) t.usageMode = AppUsageMode::business;
        book.transactions.push_back(std::move(t));
    }
    // The text ends like a JSON document, so a reader that counted brackets without minding the
    // quotes would stop too early.
    book.extras.closeLog = std::vector<std::string>{"closed ]}"};
    return book;
}

TEST_F(LoadingTest, BooksReadWindowByWindowOpenAsTheWholeTextDecodedDoes) {
    Business personal = AccountingStore::placeholderBusiness(clock->now());
    personal.usageMode = AppUsageMode::personal;
    const LedgerSnapshot book = awkwardBook(
        personal, [&](int i) { return expense("Shop \"" + std::to_string(i) + "\" é {[", 10 + i, day(-i)); });
    const std::string text = book.encode().value();
    // The same book with a member the window walk does not follow (a key written with an escape,
    // which the whole decode reads and ignores): that row is read whole.
    std::string readWhole = text;
    // Position 1 is right after the opening brace. The inserted member ends in a comma, so the
    // book's own first member follows it and the text stays valid JSON.
    readWhole.insert(1, R"("\u007a":1,)");

    std::vector<LedgerSnapshot> opened;
    // Each pass replaces the row, opens it and keeps a snapshot, so both ways of reading start
    // from the same book and can be compared after the loop.
    for (const std::string& row : {text, readWhole}) {
        ASSERT_TRUE(database->persistState(row, {}));
        auto store = makeStore();
        EXPECT_FALSE(store->persistenceError().has_value());
        opened.push_back(store->currentSnapshot());
    }
    // Neither way of reading may change the result: same transactions, same order, same modes and
    // same extras.
    EXPECT_EQ(opened[0], opened[1]);
    ASSERT_EQ(opened[0].transactions.size(), book.transactions.size());
    EXPECT_EQ(opened[0].transactions[0].usageMode, AppUsageMode::business);
    EXPECT_EQ(opened[0].transactions[1].usageMode, AppUsageMode::personal) << "settled to the book's mode";
    EXPECT_EQ(opened[0].transactions[39].title, book.transactions[39].title);
    EXPECT_EQ(opened[0].extras, book.extras);
    // Two stores were opened, and each load seeds the learning once.
    EXPECT_EQ(learning.seeded, 2);
}

TEST_F(LoadingTest, ADamagedRowIsKeptAsideForTheReasonTheWholeDecodeGives) {
    const LedgerSnapshot book = awkwardBook(AccountingStore::placeholderBusiness(clock->now()),
                                            [&](int i) { return expense("Shop " + std::to_string(i), 5, day(-i)); });
    const std::string text = book.encode().value();
    // Three kinds of damage: the closing brace is missing, the text breaks off halfway, and a
    // complete document is followed by a stray comma. In the last one all the members are intact,
    // so a reader that stopped at the closing brace would miss it.
    for (const std::string& damaged : {text.substr(0, text.size() - 1), text.substr(0, text.size() / 2), text + ","}) {
        SCOPED_TRACE(damaged.size());
        database->setReadOnlyReason(std::nullopt);  // left by the quarantine before
        ASSERT_TRUE(database->persistState(damaged, {}));
        // Must exist before makeStore(), since the reason is logged while the store loads.
        LogCapture log;
        auto store = makeStore();
        // Decodes the same text in one go to learn the expected reason. The log must carry exactly
        // this description, whichever way the row was read at opening.
        const auto whole = LedgerSnapshot::decode(damaged, clock->now());
        ASSERT_FALSE(whole);
        EXPECT_TRUE(log.contains("(" + whole.error().description() + ")"));
        EXPECT_TRUE(store->isQuarantined());
        EXPECT_TRUE(store->transactions().empty());
    }
    // One for each damaged row: a later quarantine adds to the earlier ones and does not replace
    // them.
    EXPECT_EQ(database->quarantineCount().value(), 3);
}

TEST_F(LoadingTest, SnapshotWithoutBusinessKeepsTheCurrentOneWhenNobodyIsSignedIn) {
    LedgerSnapshot snapshot;
    snapshot.transactions = {expense("Fuel", 60, day(-1))};
    ASSERT_TRUE(database->persistState(snapshot.encode().value(), {}));
    // Built without loading, so the business can be noted before the snapshot is applied.
    auto store = makeStore(false);
    const Business before = store->currentBusiness();
    store->loadData();
    EXPECT_EQ(store->currentBusiness(), before);
    EXPECT_EQ(store->transactions().size(), 1u);
}

TEST_F(LoadingTest, UnreadableSnapshotIsKeptAsideAndTheBooksStayReadOnly) {
    // Valid JSON of the wrong shape: transactions is a number where a list is expected.
    ASSERT_TRUE(database->persistState("{\"transactions\": 12}", {}));
    // With a user and a business present, the empty list of cloud triggers below cannot be put
    // down to nobody being signed in.
    accounts.user = User{};
    accounts.business = AccountingStore::placeholderBusiness(clock->now());
    LogCapture log;

    auto store = makeStore();

    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kQuarantineMessage));
    EXPECT_EQ(database->quarantineCount().value(), 1);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(store->isQuarantined());
    ASSERT_TRUE(store->readOnlyReason().has_value());

    // Nothing may be saved over the unreadable books, nor pushed to the cloud.
    auto added = TransactionOperations(*store).addTransaction(expense("Coffee", 4.5, day(0)));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), StoreRefusal::readOnly);
    // The save is asked for and the queue finished, so a write or push that slipped through would
    // be visible in the checks that follow.
    store->saveData();
    finishSaves();
    EXPECT_TRUE(cloud.triggers.empty());
    EXPECT_FALSE(storedSnapshot().has_value());
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kQuarantineMessage));

    // A reload finds no row now, and still writes nothing.
    store->loadData();
    // An empty database normally gets a first row, as a new installation shows. Staying empty here
    // means the reload did not take the missing row for a new installation.
    EXPECT_FALSE(storedSnapshot().has_value());
    EXPECT_TRUE(store->isQuarantined());
}

TEST_F(LoadingTest, UnreadableSnapshotLeavesTheListsAsTheyWere) {
    auto store = makeStore(false);
    // Puts a transaction in memory only. The row stored next cannot be read, so a load that
    // cleared the lists before decoding would lose it.
    StoreTestAccess{*store}.setTransactions({expense("Kept", 10, day(-1))});
    ASSERT_TRUE(database->persistState("not json", {}));
    store->loadData();
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->transactions()[0].title, "Kept");
}

TEST_F(LoadingTest, BrokenChainMakesTheBooksReadOnly) {
    chain.problems = {modifiedEntry()};
    accounts.user = User{};
    accounts.business = AccountingStore::placeholderBusiness(clock->now());
    auto store = makeStore();

    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_EQ(store->integrityProblems(), chain.problems);
    EXPECT_EQ(database->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kIntegrityReadOnlyReason));

    // The database refuses journal appends; the store refuses the change outright.
    auto entry = AccountingLedger::makeTransactionJournalEntry(Uuid::random(), "Tea", 3, TransactionType::expense,
                                                               "Food", day(0), 0, true, "AUD", std::nullopt);
    // Goes straight to the database, past the store, so it is the database's own read-only reason
    // that stops the entry.
    auto appended = database->saveJournalEntry(entry);
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error().kind, LedgerStorageError::Kind::immutableLedger);
    auto added = TransactionOperations(*store).addTransaction(expense("Tea", 3, day(0)));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), StoreRefusal::readOnly);
    // The refusal comes before any change, so the list in memory stays empty too.
    EXPECT_TRUE(store->transactions().empty());

    store->saveData();
    finishSaves();
    EXPECT_TRUE(cloud.triggers.empty()) << "read-only books are never pushed";
}

TEST_F(LoadingTest, CleanCheckLiftsAnEarlierIntegrityRefusal) {
    chain.problems = {modifiedEntry()};
    auto store = makeStore();
    ASSERT_TRUE(store->isReadOnlyForIntegrity());
    chain.problems.clear();
    // Runs the check again on the open store. An empty result lifts the refusal in both places
    // that hold it, the store and the database.
    EXPECT_TRUE(store->verifyLedgerIntegrity().empty());
    EXPECT_FALSE(store->isReadOnlyForIntegrity());
    EXPECT_FALSE(database->readOnlyReason().has_value());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Tea", 3, day(0))));
}

TEST_F(LoadingTest, StartUpChecksTheChainAgainstTheJournalItJustRead) {
    {
        // The first store saves at once and is gone before the second opens, so the second can
        // know the journal entry only from the database.
        auto first = makeStore();
        ASSERT_TRUE(TransactionOperations(*first).addTransaction(expense("Tea", 3, day(0))));
        first->saveDataNow();
    }
    auto store = makeStore();
    ASSERT_EQ(store->journalEntries().size(), 1u);
    EXPECT_EQ(chain.verifiedAgainstLoadedJournal, 1) << "the journal is read once at start";
}

TEST_F(LoadingTest, CheckThatCannotRunKeepsTheBooksAsTheyWere) {
    chain.problems = {modifiedEntry()};
    auto store = makeStore();
    ASSERT_TRUE(store->isReadOnlyForIntegrity());

    // Without a key nothing was checked: the refusal must not be lifted as if the chain were clean.
    chain.problems.clear();
    chain.notCheckedBecause = LedgerIntegrity::Check::Reason::noKey;
    // One problem is still reported although chain.problems is empty by now, so a caller cannot
    // take a check that did not run for a clean one.
    EXPECT_EQ(store->verifyLedgerIntegrity().size(), 1u);
    EXPECT_TRUE(store->isReadOnlyForIntegrity());
    EXPECT_EQ(database->readOnlyReason(), std::optional<std::string>(AccountingStore::kIntegrityReadOnlyReason));
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Tea", 3, day(0))));
}

TEST_F(LoadingTest, UncheckedChainDoesNotMakeNewBooksReadOnly) {
    // The counterpart of the test before: a check that cannot run keeps an earlier refusal but
    // does not create one.
    chain.notCheckedBecause = LedgerIntegrity::Check::Reason::noKey;
    auto store = makeStore();
    EXPECT_FALSE(store->isReadOnlyForIntegrity());
    EXPECT_FALSE(database->readOnlyReason().has_value());
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Tea", 3, day(0))));
}

TEST_F(LoadingTest, EmptyDatabaseJournalFallsBackToTheScreenedLegacyDocument) {
    auto legacy = AccountingLedger::makeTransactionJournalEntry(Uuid::random(), "Old", 12, TransactionType::income,
                                                                "Sales", day(-30), 0, true, "AUD", std::nullopt);
    // An entry the journal could not hold is screened out, as the legacy move screens it.
    const JournalEntry unbalanced(
        Uuid::random(), std::nullopt, std::nullopt, day(-20), "Old broken",
        {JournalPosting(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::debit, 12, "AUD"),
         JournalPosting(Uuid::random(), "4090", "Other Income", BalanceDirection::credit, 10, "AUD")},
        std::nullopt, false);
    // The debit is 12 and the credit 10, so the entry is out of balance by 2. This makes sure the
    // load really has something to screen out.
    ASSERT_FALSE(unbalanced.validate());
    // The one-time move has run already (with nothing to move), so the key is read by the load
    // itself and only the in-memory journal comes from it.
    ASSERT_TRUE(LegacyJournalMigrator::migrate(*database, settings, *clock).success);
    ASSERT_TRUE(LegacyJournalMigrator::isMigrationComplete(*database));
    std::string text = json::encode(std::vector<JournalEntry>{legacy, unbalanced}).value().dump();
    // Written only after the move is complete. Put in place earlier, the document would have been
    // there for the move to take, and the load's own fallback would not be tested.
    settings.setData(AccountingStore::journalKey, std::vector<std::uint8_t>(text.begin(), text.end()));
    auto store = makeStore(false);
    LogCapture log;
    store->loadData();
    // Two entries went in and one comes out: one bad entry is left out alone and does not cost the
    // rest of the document.
    ASSERT_EQ(store->journalEntries().size(), 1u);
    EXPECT_EQ(store->journalEntries()[0].id, legacy.id);
    EXPECT_TRUE(log.contains("Left out legacy journal entry"));
    store->saveDataNow();
    EXPECT_FALSE(store->persistenceError().has_value()) << "the journal left is one the books file can hold";
}

TEST_F(LoadingTest, LegacyDocumentsBuildTheFirstBook) {
    Transaction old = expense("Legacy rent", 900, day(-40));
    // Marked up front, because a load gives unmarked transactions the book's mode and the loaded
    // copy would then differ from this one in the comparison below.
    old.usageMode = AppUsageMode::business;
    std::string text = json::encode(std::vector<Transaction>{old}).value().dump();
    settings.setData(AccountingStore::txKey, std::vector<std::uint8_t>(text.begin(), text.end()));
    // Unlike an unreadable snapshot, an unreadable legacy list does not stop the opening: the
    // other lists are still taken and the first book is still written.
    settings.setData(AccountingStore::invKey, std::vector<std::uint8_t>{'x'});  // unreadable: empty list

    auto store = makeStore(false);
    {
        // The first book is handed to the save queue: opening never waits for the write.
        HeldSaveQueue held(saveQueue);
        // The load has to return while the queue is held; if it waited for its own write it could
        // not finish here.
        store->loadData();
        EXPECT_FALSE(storedSnapshot().has_value()) << "not written while the save queue is held";
    }
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->transactions()[0], old);
    EXPECT_TRUE(store->invoices().empty());
    // The queue is free again once the block ends, so the waiting write can land before the row is
    // read.
    settle();
    ASSERT_TRUE(storedSnapshot().has_value());
    EXPECT_EQ(storedSnapshot()->transactions.size(), 1u);
}

TEST_F(LoadingTest, ConstructionWithoutLoadingReadsOnlyLastSyncedAt) {
    struct Case {
        double stored;
        std::optional<Date> expected;
    };
    // Zero and negative values count as no sync at all; only a positive number of seconds becomes
    // a date.
    for (const Case& c :
         {Case{0, std::nullopt}, Case{-5, std::nullopt}, Case{1'700'000'000, Date::fromUnixSeconds(1'700'000'000)}}) {
        // Set before the store is built, because the value is read at construction and no load
        // follows.
        settings.setDouble(AccountingStore::kLastSyncedAtKey, c.stored);
        auto store = makeStore(false);
        EXPECT_EQ(store->lastSyncedAt(), c.expected) << c.stored;
    }
    // Building alone writes no first row and chains nothing; both belong to loading.
    EXPECT_FALSE(storedSnapshot().has_value());
    EXPECT_EQ(chain.chained, 0);
}

TEST_F(LoadingTest, BooksThatFailedToOpenReportTheProblemAndAreNeverPushed) {
    // No folder can be created under /proc, so opening fails, yet the database object exists and
    // carries its startup problem. It replaces the fixture's database before the store is built on
    // it.
    database = AccountingDatabase::openFile("/proc/vorstel-no-such-folder/books.sqlite", clock);
    ASSERT_TRUE(database->startupProblem().has_value());
    accounts.user = User{};
    accounts.business = AccountingStore::placeholderBusiness(clock->now());
    auto store = makeStore();
    EXPECT_EQ(store->persistenceError(), database->startupProblem());
    auto added = TransactionOperations(*store).addTransaction(expense("Tea", 3, day(0)));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), StoreRefusal::readOnly);
    store->saveData();
    finishSaves();
    EXPECT_TRUE(cloud.triggers.empty());
    // The startup problem is still the one shown after a save was asked for; no later message
    // takes its place.
    EXPECT_EQ(store->persistenceError(), database->startupProblem());
}

TEST_F(LoadingTest, ObserversHearEachChangeUntilTheyLeave) {
    auto store = makeStore(false);
    std::vector<StoreChange> heard;
    auto token = store->subscribe([&](StoreChange change) { heard.push_back(change); });
    StoreTestAccess{*store}.setTransactions({expense("A", 1, day(0))});
    StoreTestAccess{*store}.setJournalEntries({});
    store->unsubscribe(token);
    // Comes after unsubscribe, so it must be missing from what was heard.
    StoreTestAccess{*store}.setPeople({});
    // One notice per assignment, in the order made. Assigning an empty journal is reported too.
    EXPECT_EQ(heard, (std::vector<StoreChange>{StoreProperty::transactions, StoreProperty::journalEntries}));
}

TEST_F(LoadingTest, JournalAssignmentDropsTheJournalIndex) {
    auto store = makeStore(false);
    // The cache is filled by hand with an id that belongs to no journal entry, so it can be gone
    // below only because the assignment dropped it, even though the list assigned is empty.
    store->journalIndexCache() = JournalIndex{.effectiveDates = {{Uuid::random(), day(0)}}, .postingsByAccount = {}};
    StoreTestAccess{*store}.setJournalEntries({});
    EXPECT_FALSE(store->journalIndexCache().has_value());
}

// Enough transactions that the opening check against the journal is shared out: those out of step
// (added or edited while the state write was cut off), wherever they lie, are put right, and every
// other transaction is left as it was.
TEST_F(LoadingTest, ManyTransactionsAreCheckedAgainstTheJournalAndThoseOutOfStepPutRight) {
    constexpr int kCount = 16'400;
    // Together with the edited ones, these lie near the start, at a quarter, half and three
    // quarters of the 16,400, and near the end, so a fault limited to one stretch of the list
    // would show.
    const std::vector<int> added{3, 8'200, kCount - 10};
    const std::vector<int> edited{4'100, 12'300};
    LedgerSnapshot snapshot;
    std::vector<JournalEntry> journal;
    auto entryFor = [&](const Transaction& t) {
        return AccountingLedger::makeTransactionJournalEntry(t.id, t.title.str(), t.amount, t.type, t.category.str(),
                                                             t.date, 0, true, "AUD", std::nullopt);
    };
    for (int i = 0; i < kCount; ++i) {
        // The title is unique and serves as the key for the checks below. Amounts run from 10 to
        // 59, so 999 can only come from an edit.
        Transaction t = expense("Item " + std::to_string(i), 10 + i % 50, day(-(i % 300)));
        t.usageMode = AppUsageMode::business;
        JournalEntry entry = entryFor(t);
        // The stored transaction points to its first entry. For an edited one this link is out of
        // date, since a reversal and a newer entry follow in the journal.
        t.journalEntryId = entry.id;
        journal.push_back(entry);
        if (std::find(edited.begin(), edited.end(), i) != edited.end()) {
            Transaction newer = t;
            newer.amount = 999;
            // An edit leaves three entries in this order: the original, its reversal and the new
            // one. For number 4,100 that is 10, then 10 taken back, then 999, while the stored
            // transaction still says 10.
            journal.push_back(AccountingLedger::makeReversingJournalEntry(entry, std::nullopt, t.date));
            journal.push_back(entryFor(newer));
        }
        // An added transaction has its journal entry but is missing from the state, as when the
        // write was cut off. The state holds 16,397 transactions, the journal 16,404 entries.
        if (std::find(added.begin(), added.end(), i) == added.end()) snapshot.transactions.push_back(t);
    }
    std::reverse(snapshot.transactions.begin(), snapshot.transactions.end());  // stored newest first
    ASSERT_TRUE(database->persistState(snapshot.encode().value(), NewestFirst<JournalEntry>(journal)));
    LogCapture log;

    auto store = makeStore();

    // The 16,397 stored transactions plus the 3 restored from the journal.
    ASSERT_EQ(store->transactions().size(), static_cast<std::size_t>(kCount));
    std::map<std::string, const Transaction*> byTitle;
    // Looked up by title, so the test does not depend on where restored transactions are placed.
    // The pointers refer into the store's list and hold only while that list is not changed.
    for (const auto& t : store->transactions()) byTitle[t.title.str()] = &t;
    // A transaction restored twice would share its title and make the map smaller than the list.
    ASSERT_EQ(byTitle.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        const Transaction& t = *byTitle.at("Item " + std::to_string(i));
        const bool wasEdited = std::find(edited.begin(), edited.end(), i) != edited.end();
        EXPECT_DOUBLE_EQ(t.amount, wasEdited ? 999 : 10 + i % 50) << t.title;
        EXPECT_FALSE(t.isDeleted) << t.title;
    }
    const auto lines = log.lines();
    auto linesWith = [&](const std::string& fragment) {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    };
    // Exactly 3 restored and 2 updated. Counting the lines also catches a repair of a transaction
    // that was already in step, which the amounts alone would not show.
    EXPECT_EQ(linesWith("Restored transaction"), added.size());
    EXPECT_EQ(linesWith("takes its newer journal entry"), edited.size());
}

}  // namespace
}  // namespace vorstel::testing
