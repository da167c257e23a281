/*
 * Exercises adding, editing and deleting transactions, and keeping recurring items, against an
 * AccountingStore with its journal and its saves. A test makes its changes through
 * TransactionOperations, or plants state directly through StoreTestAccess when no posting is
 * wanted, and then reads the result back from the store. Lists and journal entries come newest
 * first, so index 0 is the latest change. storedJournal() and storedSnapshot() show what reached
 * storage, which can lag behind memory until finishSaves() has run. Posted entries are not
 * rewritten: an edit or delete that touches the ledger adds a reversal beside them.
 */
#include "StoreFixture.h"

#include "store/transactions/TransactionOperations.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"

#include <cmath>
#include <limits>

namespace vorstel::testing {
namespace {

// Starts each test with a store that has nothing left to save. The helpers set up the two
// conditions under which changes are refused or fail here: a closed period and a books file that
// takes no writes.
class TransactionsTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        // Finishing the saves here lets a later hasPendingSave() check speak for the test's own
        // changes; RefusedAddsChangeNothing relies on it.
        finishSaves();
    }
    // Locks everything up to the end of the day ten days ago.
    void lockTenDaysAgo() {
        // A copy is changed and put back whole, so the other extras keep their values. A test can
        // call this after it has already posted inside the period.
        BookExtras extras = store->extras();
        extras.lockedThrough = Calendar::utc().startOfDay(day(-10));
        StoreTestAccess{*store}.setExtras(extras);
    }
    // Walks the whole list, deleted transactions included, so a test can look at one after its
    // deletion. An unknown id throws, which GoogleTest reports as a failure of the running test.
    const Transaction& stored(const Uuid& id) {
        for (const auto& t : store->transactions())
            if (t.id == id) return t;
        throw std::runtime_error("not stored");
    }
    // Holds the books file's writer inside an open transaction, so every write fails.
    void breakWrites() {
        // The ASSERT macros leave a function with a plain return, so this helper and mendWrites
        // must return void. BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the
        // first write.
        ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("BEGIN IMMEDIATE"); }));
    }
    void mendWrites() {
        ASSERT_TRUE(database->withWriter([](SqliteConnection& db) { db.execute("ROLLBACK"); }));
    }

    std::unique_ptr<AccountingStore> store;
};

TEST_F(TransactionsTest, RefusedAddsChangeNothing) {
    lockTenDaysAgo();
    struct Case {
        const char* name;
        Transaction transaction;
        StoreRefusal refusal;
    };
    // The amount is a valid 10 here and in badDate, so the refusal comes from the tax or the date.
    // A NaN tax gives notFinite, but a NaN date counts as outOfRange.
    Transaction nanTax = expense("NaN tax", 10, day(0));
    nanTax.taxAmount = std::nan("");
    Transaction badDate = expense("NaN date", 10, day(0));
    badDate.date = Date::fromReferenceSeconds(std::numeric_limits<double>::quiet_NaN());
    // An amount of 0.004 is under half a cent, would round to 0.00, and is refused as notPositive
    // just like 0. The locked row lies 80,000 seconds after midnight, 22:13:20 on the last locked
    // day, so the lock has to cover the whole day and not just its first moment.
    const Case cases[] = {
        {"zero", expense("Zero", 0, day(0)), StoreRefusal::notPositive},
        {"negative", expense("Negative", -5, day(0)), StoreRefusal::notPositive},
        {"under half a cent", expense("Dust", 0.004, day(0)), StoreRefusal::notPositive},
        {"not a number", expense("NaN", std::nan(""), day(0)), StoreRefusal::notFinite},
        {"infinite", expense("Inf", std::numeric_limits<double>::infinity(), day(0)), StoreRefusal::notFinite},
        {"absurd", expense("Huge", 1e300, day(0)), StoreRefusal::outOfRange},
        {"tax not a number", nanTax, StoreRefusal::notFinite},
        {"date not a number", badDate, StoreRefusal::outOfRange},
        {"far future date", expense("Far", 10, Date::fromReferenceSeconds(1e300)), StoreRefusal::outOfRange},
        {"on the locked day", expense("Locked", 10, Calendar::utc().startOfDay(day(-10)).addingSeconds(80'000)),
         StoreRefusal::lockedPeriod},
        {"before 1900", expense("Old", 10, Calendar::utc().date({1899, 12, 31, 12}).value()), StoreRefusal::outOfRange},
        {"after 2200", expense("Late", 10, Calendar::utc().date({2201, 1, 1}).value()), StoreRefusal::outOfRange},
        {"a title of 100,000 characters", expense(std::string(100'000, 'x'), 10, day(0)), StoreRefusal::textTooLong},
    };
    for (const Case& c : cases) {
        auto result = TransactionOperations(*store).addTransaction(c.transaction);
        // An accepted row must stop the test here, because error() has a meaning only on a
        // refusal.
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
    }
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(store->journalEntries().empty());
    EXPECT_TRUE(storedJournal().empty());
    EXPECT_TRUE(learning.learnt.empty());
    EXPECT_FALSE(store->hasPendingSave());

    // The day after the locked day is open.
    EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Open", 10, Calendar::utc().startOfDay(day(-9)))));
}

TEST_F(TransactionsTest, AddCompletesTheTransactionPostsItAndPutsItFirst) {
    // The test sets neither a currency nor a mode on its transactions, so the values checked below
    // are filled in by the add. The currency follows the selected country: Nepal gives NPR.
    settings.setText(AccountingStore::kSelectedCountryKey, "Nepal");
    Transaction first = expense("Paper", 12.5, day(-1));
    Transaction second = expense("Toner", 80, day(0));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(first));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(second));

    ASSERT_EQ(store->transactions().size(), 2u);
    const Transaction& top = store->transactions()[0];
    EXPECT_EQ(top.id, second.id);
    EXPECT_EQ(top.currencyCode, "NPR");
    EXPECT_EQ(top.usageMode, AppUsageMode::business);
    ASSERT_EQ(store->journalEntries().size(), 2u);
    EXPECT_EQ(store->journalEntries()[0].id, top.journalEntryId);
    EXPECT_EQ(store->journalEntries()[0].transactionId, second.id);
    // Read before finishSaves(), so these rows come from the adds themselves. The snapshot holding
    // the transactions is checked after the save.
    EXPECT_EQ(storedJournal().size(), 2u);
    EXPECT_EQ(learning.learnt.size(), 2u);
    finishSaves();
    EXPECT_EQ(storedSnapshot()->transactions.size(), 2u);
}

TEST_F(TransactionsTest, ManyAddedAtOnceMatchOneAfterAnotherAndRefusalsStayOut) {
    lockTenDaysAgo();
    // Rows 0 and 2 are acceptable. Row 1 is dated day -20, inside the lock through day -10, and
    // row 3 rounds to nothing. Results keep the order of the batch, so a refusal in the middle
    // must neither stop nor shift the ones after it.
    const std::vector<Transaction> batch{expense("Paper", 12.5, day(-1)), expense("Old", 5, day(-20)),
                                         expense("Toner", 80, day(0)), expense("Nothing", 0.004, day(0))};
    const std::vector<StoreResult> results = TransactionOperations(*store).addTransactions(batch);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0]);
    ASSERT_FALSE(results[1]);
    EXPECT_EQ(results[1].error(), StoreRefusal::lockedPeriod);
    EXPECT_TRUE(results[2]);
    ASSERT_FALSE(results[3]);
    EXPECT_EQ(results[3].error(), StoreRefusal::notPositive);

    // As two addTransaction calls would leave them: the later one first, each with its entry.
    ASSERT_EQ(store->transactions().size(), 2u);
    EXPECT_EQ(store->transactions()[0].id, batch[2].id);
    EXPECT_EQ(store->transactions()[1].id, batch[0].id);
    EXPECT_EQ(store->activeTransactions().size(), 2u);
    ASSERT_EQ(store->journalEntries().size(), 2u);
    EXPECT_EQ(store->journalEntries()[0].transactionId, batch[2].id);
    EXPECT_EQ(store->transactions()[0].journalEntryId, store->journalEntries()[0].id);
    EXPECT_EQ(store->transactions()[0].currencyCode, "AUD");
    EXPECT_EQ(storedJournal().size(), 2u);
    EXPECT_EQ(learning.learnt.size(), 2u);
    EXPECT_TRUE(store->verifyLedgerIntegrity().empty());
    finishSaves();
    EXPECT_EQ(storedSnapshot()->transactions.size(), 2u);
}

TEST_F(TransactionsTest, PreparedEntryIsStoredUnchangedUnlessTheJournalCannotHoldIt) {
    Transaction paid = expense("Invoice 7 paid", 100, day(0));
    paid.type = TransactionType::income;
    // The caller supplies the entry, so the add must link to it instead of building its own.
    // Comparing the whole entry shows that neither its id nor its content changed on the way in.
    auto settlement =
        AccountingLedger::makeInvoiceSettlementJournalEntry(Uuid::random(), "7", "Ana", 100, day(0), "AUD");
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(paid, settlement));
    EXPECT_EQ(store->transactions()[0].journalEntryId, settlement.id);
    EXPECT_EQ(store->journalEntries()[0], settlement);

    // A prepared entry with a posting that rounds to nothing would make every later save fail.
    auto dust = AccountingLedger::makeInvoiceSettlementJournalEntry(Uuid::random(), "8", "Ana", 0.001, day(0), "AUD");
    // The transaction's own 10 is fine, so the refusal comes from the entry, whose 0.001 rounds to
    // 0.00.
    auto refused = TransactionOperations(*store).addTransaction(expense("Dust", 10, day(0)), dust);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), StoreRefusal::invalidEntry);
    EXPECT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(store->journalEntries().size(), 1u);
    finishSaves();
    EXPECT_FALSE(store->persistenceError().has_value());
}

TEST_F(TransactionsTest, EditRepostsWithAReversalDatedNow) {
    Transaction original = expense("Printer", 200, day(-3));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(original));
    // Copied before the edit, because the edit replaces the transaction's journalEntryId with that
    // of the new posting.
    const Uuid firstEntry = *stored(original.id).journalEntryId;
    // An hour's step gives the reversal a time different from that of the add, so a reversal dated
    // with the earlier time would show.
    clock->advance(3600);

    Transaction edited = stored(original.id);
    edited.title = "Laser printer";
    edited.notes = "receipt in drawer";
    edited.usageMode = AppUsageMode::personal;  // an edit never moves a transaction between modes
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(edited));

    // The order is the new posting, the reversal, then the first entry. The reversal carries the
    // old title and the current time, while the new posting keeps the transaction's own date, day
    // -3.
    ASSERT_EQ(store->journalEntries().size(), 3u);
    const JournalEntry& posted = store->journalEntries()[0];
    const JournalEntry& reversal = store->journalEntries()[1];
    EXPECT_EQ(reversal.memo, "Reversal for edited transaction 'Printer'");
    EXPECT_EQ(reversal.date, clock->now());
    EXPECT_EQ(reversal.reversesEntryId, firstEntry);
    EXPECT_EQ(posted.date, original.date);
    EXPECT_EQ(stored(original.id).journalEntryId, posted.id);
    EXPECT_EQ(stored(original.id).title, "Laser printer");
    EXPECT_EQ(stored(original.id).usageMode, AppUsageMode::business);
    EXPECT_EQ(storedJournal().size(), 3u);
}

// A reversal is normally dated now, but here now lies inside the lock through day 1, so it moves
// to the start of day 2, the first open day. The transactions themselves are dated day 5, so the
// lock refuses neither the edit nor the delete.
TEST_F(TransactionsTest, ACorrectionsReversalIsNeverDatedInsideAClosedPeriod) {
    Transaction edited = expense("Printer", 200, day(5));
    Transaction deleted = expense("Toner", 40, day(5));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(edited));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(deleted));
    // Closed through the end of tomorrow: today is inside the closed period.
    BookExtras extras = store->extras();
    extras.lockedThrough = Calendar::utc().startOfDay(day(1));
    StoreTestAccess{*store}.setExtras(extras);
    const Date firstOpenDay = Calendar::utc().startOfDay(day(2));

    Transaction renamed = stored(edited.id);
    renamed.title = "Laser printer";
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(renamed));
    // Index 0 holds the edit's new posting at this point, so its reversal sits at 1. The delete
    // posts nothing but a reversal, which therefore comes in at 0.
    EXPECT_EQ(store->journalEntries()[1].memo, "Reversal for edited transaction 'Printer'");
    EXPECT_EQ(store->journalEntries()[1].date, firstOpenDay);
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(deleted.id));
    EXPECT_EQ(store->journalEntries()[0].memo, "Reversal for deleted transaction 'Toner'");
    EXPECT_EQ(store->journalEntries()[0].date, firstOpenDay);
    for (const auto& entry : store->journalEntries()) EXPECT_FALSE(store->isLocked(entry.date)) << entry.memo;
}

TEST_F(TransactionsTest, EditOfAnEntryMissingEverywherePostsOnlyTheNewEntry) {
    Transaction orphan = expense("Orphan", 20, day(-1));
    // This link points at an entry that was never posted. With nothing to reverse, the edit must
    // still succeed and post a single ordinary entry.
    orphan.journalEntryId = Uuid::random();
    StoreTestAccess{*store}.setTransactions({orphan});
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(orphan));
    ASSERT_EQ(store->journalEntries().size(), 1u);
    EXPECT_FALSE(store->journalEntries()[0].isReversal);
}

TEST_F(TransactionsTest, RefusedEditsChangeNothing) {
    Transaction open = expense("Open", 30, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(open));
    Transaction old = expense("Old", 40, day(-20));
    // Day -20 must be posted before lockTenDaysAgo() runs; afterwards the add itself would be
    // refused.
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(old));
    Transaction payment = expense("Bill 3", 55, day(-2));
    // This source makes the store treat the transaction as a payment posting, whose amount, date
    // and type cannot be edited.
    payment.source = TransactionSource::billPayment;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(payment));
    lockTenDaysAgo();
    const auto journalBefore = store->journalEntries();
    const auto transactionsBefore = store->transactions();

    // Takes the transaction by value, so a row edits its own copy and leaves the stored one alone.
    auto with = [&](Transaction t, auto change) {
        change(t);
        return t;
    };
    struct Case {
        const char* name;
        Transaction edit;
        StoreRefusal refusal;
    };
    // Both the old and the new date count for the lock: moving day -1 to day -15 is refused for
    // the new date, and moving day -20 to day -1 for the old one. The payment rows change one
    // field apiece, which shows that amount, date and type are each enough for a refusal.
    const Case cases[] = {
        {"unknown id", with(stored(open.id), [](Transaction& t) { t.id = Uuid::random(); }), StoreRefusal::unknownId},
        {"zero", with(stored(open.id), [](Transaction& t) { t.amount = 0; }), StoreRefusal::notPositive},
        {"not a number", with(stored(open.id), [](Transaction& t) { t.amount = std::nan(""); }),
         StoreRefusal::notFinite},
        {"into the locked period", with(stored(open.id), [&](Transaction& t) { t.date = day(-15); }),
         StoreRefusal::lockedPeriod},
        {"out of the locked period", with(stored(old.id), [&](Transaction& t) { t.date = day(-1); }),
         StoreRefusal::lockedPeriod},
        {"payment amount", with(stored(payment.id), [](Transaction& t) { t.amount = 56; }),
         StoreRefusal::paymentPosting},
        {"payment date", with(stored(payment.id), [&](Transaction& t) { t.date = day(-3); }),
         StoreRefusal::paymentPosting},
        {"payment type", with(stored(payment.id), [](Transaction& t) { t.type = TransactionType::income; }),
         StoreRefusal::paymentPosting},
    };
    for (const Case& c : cases) {
        auto result = TransactionOperations(*store).updateTransaction(c.edit);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.refusal) << c.name;
    }
    EXPECT_EQ(store->journalEntries(), journalBefore);
    EXPECT_EQ(store->transactions(), transactionsBefore);
}

// The title is accepted, while the stored tax and source are quietly kept: asking for tax 0 and a
// manual source still leaves 5 and billPayment. The journal stays equal, unlike for an ordinary
// expense, where a new title alone causes a reversal and a new posting.
TEST_F(TransactionsTest, PaymentPostingTakesATitleEditWithoutPosting) {
    Transaction payment = expense("Bill 3", 55, day(-2));
    payment.source = TransactionSource::billPayment;
    payment.taxAmount = 5;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(payment));
    const auto journalBefore = store->journalEntries();
    Transaction edited = stored(payment.id);
    edited.title = "Bill 3 (plumber)";
    edited.taxAmount = 0;
    edited.source = TransactionSource::manual;
    ASSERT_TRUE(TransactionOperations(*store).updateTransaction(edited));
    EXPECT_EQ(stored(payment.id).title, "Bill 3 (plumber)");
    EXPECT_EQ(stored(payment.id).taxAmount, 5.0);
    EXPECT_EQ(stored(payment.id).source, TransactionSource::billPayment);
    EXPECT_EQ(store->journalEntries(), journalBefore);
}

TEST_F(TransactionsTest, DeleteReversesMarksAndFreesMatchedBankLines) {
    Transaction coffee = expense("Coffee", 4.5, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(coffee));
    ReconciliationItem line;
    line.id = Uuid::random();
    line.state = ReconciliationState::matched;
    line.matchedTransactionId = coffee.id;
    // Matched to a different transaction, so it shows that the delete frees just the line pointing
    // at the deleted id.
    ReconciliationItem other = line;
    other.id = Uuid::random();
    other.matchedTransactionId = Uuid::random();
    StoreTestAccess{*store}.setReconciliationItems({line, other});

    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(coffee.id));

    // The transaction stays in the list, marked as deleted and linked to its reversal, while
    // activeTransactions() leaves it out.
    const Transaction& deleted = stored(coffee.id);
    EXPECT_TRUE(deleted.isDeleted);
    ASSERT_EQ(store->journalEntries().size(), 2u);
    EXPECT_EQ(store->journalEntries()[0].memo, "Reversal for deleted transaction 'Coffee'");
    EXPECT_EQ(deleted.reversalJournalEntryId(), store->journalEntries()[0].id);
    EXPECT_EQ(store->reconciliationItems()[0].state, ReconciliationState::unmatched);
    EXPECT_FALSE(store->reconciliationItems()[0].matchedTransactionId.has_value());
    EXPECT_EQ(store->reconciliationItems()[0].matchExplanation, std::string("The matched entry was deleted"));
    EXPECT_EQ(store->reconciliationItems()[1].state, ReconciliationState::matched);
    EXPECT_TRUE(store->activeTransactions().empty());
    EXPECT_EQ(storedJournal().size(), 2u);
}

// The delete has already reversed the entry, so another reversal would count it twice. A second
// delete and an edit are both refused as alreadyDeleted, even when the edit touches the category
// alone.
TEST_F(TransactionsTest, DeletedTransactionIsNeitherRepostedNorReversedTwice) {
    Transaction coffee = expense("Coffee", 4.5, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(coffee));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(coffee.id));
    const auto journalBefore = store->journalEntries();

    auto again = TransactionOperations(*store).deleteTransaction(coffee.id);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), StoreRefusal::alreadyDeleted);
    Transaction renamed = stored(coffee.id);
    renamed.category = "Meals";
    auto edit = TransactionOperations(*store).updateTransaction(renamed);
    ASSERT_FALSE(edit);
    EXPECT_EQ(edit.error(), StoreRefusal::alreadyDeleted);
    EXPECT_EQ(store->journalEntries(), journalBefore);
}

TEST_F(TransactionsTest, DeleteWhoseReversalCannotBeStoredIsRefused) {
    Transaction coffee = expense("Coffee", 4.5, day(-1));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(coffee));
    LogCapture log;
    breakWrites();
    auto result = TransactionOperations(*store).deleteTransaction(coffee.id);
    // Writes are mended before the result is asserted, since a failing ASSERT returns at once and
    // would leave the transaction open.
    mendWrites();
    ASSERT_FALSE(result);
    // A delete is strict where an add is lenient: if its reversal cannot be stored, the
    // transaction is not marked and the journal in memory gains nothing, so memory and storage
    // still agree.
    EXPECT_EQ(result.error(), StoreRefusal::journalWriteFailed);
    EXPECT_FALSE(stored(coffee.id).isDeleted);
    EXPECT_EQ(store->journalEntries().size(), 1u);
    EXPECT_TRUE(log.contains("[AccountingStore] SQLite append-only reversal error: "));
}

// The add succeeds although its journal append fails: the entry stays in memory and the error goes
// to the log. The next save then writes the entry that storage lacks.
TEST_F(TransactionsTest, AddWhoseAppendFailsIsStoredByTheNextSave) {
    LogCapture log;
    breakWrites();
    Transaction tea = expense("Tea", 3, day(0));
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(tea));
    mendWrites();
    EXPECT_TRUE(log.contains("[AccountingStore] SQLite journal persistence error: "));
    EXPECT_TRUE(storedJournal().empty());
    finishSaves();
    ASSERT_EQ(storedJournal().size(), 1u);
    EXPECT_EQ(storedJournal()[0].transactionId, tea.id);
}

TEST_F(TransactionsTest, DeleteWithoutEntryOnlyMarks) {
    Transaction imported = expense("Imported", 9, day(-1));
    // Planted directly, so no entry was posted for it and the delete has nothing to reverse.
    StoreTestAccess{*store}.setTransactions({imported});
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(imported.id));
    EXPECT_TRUE(stored(imported.id).isDeleted);
    EXPECT_TRUE(store->journalEntries().empty());
}

TEST_F(TransactionsTest, DeleteByPositionsUsesTheActiveListAsItStoodBefore) {
    struct Case {
        std::vector<std::size_t> positions;
        std::vector<bool> deleted;  // of A, B, C in active order
    };
    // Position 5 lies past the three active transactions and is ignored, so {0, 5} deletes A
    // alone. In {1, 0} both positions refer to the list before the call: 1 is B, 0 is A, and C
    // stays.
    for (const Case& c : {Case{{0, 5}, {true, false, false}}, Case{{1, 0}, {true, true, false}}}) {
        std::vector<Transaction> list{expense("A", 1, day(0)), expense("B", 2, day(0)), expense("C", 3, day(0))};
        StoreTestAccess{*store}.setTransactions(list);
        TransactionOperations(*store).deleteTransactions(c.positions);
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(stored(list[i].id).isDeleted, c.deleted[i]) << i;
    }
}

TEST_F(TransactionsTest, RecurringItems) {
    RecurringItem rent;
    rent.id = Uuid::random();
    rent.name = "Rent";
    rent.amount = 100;
    // The variants are copies of rent with a fresh id and one changed field, so a refusal can be
    // put down to that field and not to a repeated id.
    RecurringItem free = rent;
    free.id = Uuid::random();
    free.amount = 0;
    RecurringItem nan = rent;
    nan.id = Uuid::random();
    nan.amount = std::nan("");
    ASSERT_TRUE(TransactionOperations(*store).addRecurring(rent));
    EXPECT_EQ(TransactionOperations(*store).addRecurring(free).error(), StoreRefusal::notPositive);
    EXPECT_EQ(TransactionOperations(*store).addRecurring(nan).error(), StoreRefusal::notFinite);
    // The values just outside a month's 1 to 31 are refused, and so is a negative one. Inside this
    // loop the name day means the number and hides the day() helper.
    for (std::int64_t day : {0, 32, -1}) {
        RecurringItem odd = rent;
        odd.id = Uuid::random();
        odd.dayOfMonth = day;
        EXPECT_EQ(TransactionOperations(*store).addRecurring(odd).error(), StoreRefusal::dayOfMonthOutOfRange) << day;
    }
    RecurringItem ancient = rent;
    ancient.id = Uuid::random();
    ancient.dueDate = Calendar::utc().date({1800, 1, 1}).value();
    EXPECT_EQ(TransactionOperations(*store).addRecurring(ancient).error(), StoreRefusal::outOfRange);
    ASSERT_EQ(store->recurringItems().size(), 1u);

    // An id that matches nothing is no refusal: the call succeeds and the list keeps its one item.
    ASSERT_TRUE(TransactionOperations(*store).deleteRecurring(Uuid::random()));
    EXPECT_EQ(store->recurringItems().size(), 1u);
    EXPECT_TRUE(store->hasPendingSave()) << "saves even when nothing matched";
    // Spelling out the vector type picks the overload that takes positions instead of the one that
    // takes an id.
    ASSERT_TRUE(TransactionOperations(*store).deleteRecurring(std::vector<std::size_t>{0}));
    EXPECT_TRUE(store->recurringItems().empty());
}

}  // namespace
}  // namespace vorstel::testing
