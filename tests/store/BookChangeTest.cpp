// The write primitive: a change that would leave the books breaking a rule across records is
// refused whole, the books byte for byte as they were; an accepted one is made in one step.
#include "StoreFixture.h"

#include "model/Bill.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <functional>
#include <limits>
#include <map>

namespace vorstel::testing {
namespace {

// Drives AccountingStore::applyChange with hand-built BookChange values against a small set of
// books that SetUp builds afresh for each test. The stored-record helpers read the live store, so
// a change can start from a copy of a real record and alter one thing. SetUp subscribes a counter,
// told, that tallies notifications by property, and the tests clear it just before the change they
// measure. One test runs a table of refused changes, one applies a broad valid change, and one
// compares a bare transaction deletion with the same deletion through TransactionOperations.
class BookChangeTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        // An invoice half paid, a posted bill, books closed through ten days ago.
        invoice = sentInvoice("INV-0001", 100);
        ASSERT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
        ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 40, day(0), std::nullopt));
        Bill made("B-1", "Paper Co", day(-1), day(13),
                  {BillLine("Paper", 2, 11, 0, "Supplies", BillTax::gstInclusive)});
        ASSERT_TRUE(BillOperations(*store).saveBillDraft(made));
        ASSERT_TRUE(BillOperations(*store).postBill(made.id));
        ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(-10)));
        // Saves are finished before the tests begin, because the refusal test expects no pending
        // save. Subscribing after this keeps the setup's own changes out of told.
        finishSaves();
        store->subscribe([this](StoreChange change) { ++told[change]; });
    }

    const Invoice& storedInvoice() const { return store->invoices().front(); }
    const Bill& storedBill() const { return store->bills().front(); }
    // The income transaction that records the invoice's payment.
    const Transaction& paymentTransaction() const {
        // Both lookups are dereferenced unchecked: the invoice must have a first payment with a
        // transaction id, and the store must hold that transaction.
        return store->transactions().stored(*store->transactionSlot(*storedInvoice().payments.front().transactionId));
    }
    // Builds an entry for 5 without adding it to the store. Only the date varies, so a case can
    // break one rule at a time; value() throws if the ledger refuses to make it.
    JournalEntry balancedEntry(Date date) const {
        return AccountingLedger::tryMakeTransactionJournalEntry(Uuid::random(), "Stamps", 5, TransactionType::expense,
                                                                "Supplies", date, 0, true, "AUD", std::nullopt)
            .value();
    }

    std::unique_ptr<AccountingStore> store;
    Invoice invoice;
    std::map<StoreChange, int> told;
};

TEST_F(BookChangeTest, ChangesBreakingARuleAreRefusedAndLeaveTheBooksAsTheyWere) {
    struct Case {
        std::string name;
        std::function<BookChange()> make;
        StoreRefusal refusal;
    };
    // The changes are built when make is called, from the store as it then stands. Since a refused
    // change alters nothing, the cases do not depend on their order.
    const std::vector<Case> cases{
        {"an entry that does not balance",
         [&] {
             BookChange change;
             change.journal.push_back(balancedEntry(day(0)));
             // One posting moves by 1 while the rest stay, so the entry no longer balances. Its
             // date is in the open period, which leaves balance as the only fault.
             change.journal.back().postings.front().amount += 1;
             return change;
         },
         StoreRefusal::invalidEntry},
        {"an entry dated in the closed period",
         [&] {
             BookChange change;
             // Twenty days ago falls before the lock set in SetUp at ten days ago.
             change.journal.push_back(balancedEntry(day(-20)));
             return change;
         },
         StoreRefusal::lockedPeriod},
        {"an entry the same change closes the period over",
         [&] {
             BookChange change;
             change.extras = store->extras();
             // Yesterday is open under the stored lock of ten days ago but closed under this new
             // one, so the refusal shows that entries are checked against the lock the change
             // itself brings.
             change.extras->lockedThrough = day(0);
             change.journal.push_back(balancedEntry(day(-1)));
             return change;
         },
         StoreRefusal::lockedPeriod},
        {"a bill linked to an entry the journal lacks",
         [&] {
             BookChange change;
             Bill bill = storedBill();
             bill.journalEntryId = Uuid::random();
             change.bills.replaced.push_back(bill);
             return change;
         },
         StoreRefusal::recordsDisagree},
        {"an invoice paid more than its payments add up to",
         [&] {
             BookChange change;
             Invoice paid = storedInvoice();
             // The payments still add up to 40. The status is set to paid to agree with 100, so
             // the mismatch lies between the amount and the payments.
             paid.paidAmount = 100;
             paid.status = InvoiceStatus::paid;
             change.invoices.replaced.push_back(paid);
             return change;
         },
         StoreRefusal::recordsDisagree},
        {"the payment's transaction deleted while the invoice still counts it",
         [&] { return transactionDeletion(*store, paymentTransaction().id).value(); }, StoreRefusal::recordsDisagree},
        {"a price that is not a number",
         [&] {
             BookChange change;
             // NaN compares false with every number, so a plain range check such as "less than
             // zero" would let it through.
             change.appointments.putLast.emplace_back(Uuid::random(), "Fitting", std::nullopt, "Dana", day(2), 60,
                                                      std::numeric_limits<double>::quiet_NaN(), std::nullopt,
                                                      AppointmentStatus::upcoming, std::nullopt, day(0), day(0));
             return change;
         },
         StoreRefusal::notFinite},
        {"a replaced bill the books do not hold",
         [&] {
             BookChange change;
             Bill stranger = storedBill();
             // A replacement is matched by id, and a fresh id matches no stored bill; it is
             // refused rather than added.
             stranger.id = Uuid::random();
             change.bills.replaced.push_back(stranger);
             return change;
         },
         StoreRefusal::unknownId},
    };
    for (const auto& c : cases) {
        const std::string before = booksDigest(*store);
        const auto revision = store->booksRevision();
        told.clear();
        auto made = store->applyChange(c.make());
        // This must stop the test on failure, since error() has no meaning on a change that was
        // accepted.
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error(), c.refusal) << c.name;
        EXPECT_EQ(booksDigest(*store), before) << c.name;
        EXPECT_EQ(store->booksRevision(), revision) << c.name;
        EXPECT_TRUE(told.empty()) << c.name;
        EXPECT_FALSE(store->hasPendingSave()) << c.name;
    }
}

TEST_F(BookChangeTest, AChangeIsMadeInOneStepWithOneNotificationPerProperty) {
    Transaction stamps = expense("Stamps", 5, day(0));
    // This only builds the change, with the transaction and its journal entry; the bills and
    // extras are then added to the same change before anything is applied.
    BookChange change = transactionAddition(*store, stamps, std::nullopt).value();
    Bill first("B-2", "Ink Co", day(0), day(14), {BillLine("Ink", 1, 30, 0, "Supplies", BillTax::gstInclusive)});
    Bill second = first;
    second.id = Uuid::random();
    second.number = "B-3";
    // The books start with one bill; two go in and one comes out, leaving two. These three edits
    // must still give a single bills notification.
    change.bills.putFirst = {first, second};
    change.bills.removed.push_back(storedBill().id);
    // Starting from the stored extras carries over the other values, such as lockedThrough, so
    // only the log differs.
    change.extras = store->extras();
    change.extras->closeLog->push_back("note");
    const auto revision = store->booksRevision();
    const auto journalSize = store->journalEntries().size();
    told.clear();

    ASSERT_TRUE(store->applyChange(change));

    const std::map<StoreChange, int> once{{StoreProperty::journalEntries, 1},
                                          {StoreProperty::transactions, 1},
                                          {StoreProperty::bills, 1},
                                          {StoreProperty::extras, 1}};
    // Comparing whole maps also catches a notification for a property the change did not touch.
    EXPECT_EQ(told, once);
    // One step for the whole change, however many kinds of record it holds.
    EXPECT_EQ(store->booksRevision(), revision + 1);
    EXPECT_TRUE(store->hasPendingSave());
    // Each put first in turn: the last given leads; the removed bill is gone.
    ASSERT_EQ(store->bills().size(), 2u);
    EXPECT_EQ(store->bills()[0].id, second.id);
    EXPECT_EQ(store->bills()[1].id, first.id);
    // The one new entry is the expense's; neither the added bills nor the removed one alters the
    // count.
    EXPECT_EQ(store->journalEntries().size(), journalSize + 1);
    EXPECT_EQ(store->transactions().front().id, stamps.id);
    EXPECT_EQ(store->extras().closeLog->back(), "note");
    ASSERT_FALSE(learning.learnt.empty());
    EXPECT_EQ(learning.learnt.back().id, stamps.id);
    // The entry was written at once, as a recorded transaction's is.
    EXPECT_EQ(storedJournal().size(), journalSize + 1);
}

TEST_F(BookChangeTest, DeletingAnInvoicePaymentsTransactionNeverLeavesTheInvoicePaid) {
    // 40 and 60 make up the full 100, so the invoice becomes paid.
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 60, day(0), std::nullopt));
    ASSERT_EQ(storedInvoice().status, InvoiceStatus::paid);
    // The id is copied now because, once this payment is removed, the helper would find the
    // transaction of the 60 payment instead.
    const Uuid paid = paymentTransaction().id;  // the first payment, of 40

    // The transaction alone cannot go: the invoice would say paid with the receivable open.
    const std::string before = booksDigest(*store);
    auto alone = store->applyChange(transactionDeletion(*store, paid).value());
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error(), StoreRefusal::recordsDisagree);
    EXPECT_EQ(booksDigest(*store), before);

    // Deleting it through the store takes the payment off in the same change.
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(paid));
    // The transaction is marked deleted but kept, so its id still finds a slot.
    EXPECT_TRUE(store->transactions().stored(*store->transactionSlot(paid)).isDeleted);
    // Taking 40 off the 100 paid leaves 60 paid and 40 owing, so the status must step back from
    // paid.
    EXPECT_EQ(storedInvoice().status, InvoiceStatus::partiallyPaid);
    EXPECT_DOUBLE_EQ(storedInvoice().paidAmount, 60);
    EXPECT_DOUBLE_EQ(storedInvoice().balanceRemaining(), 40);
    EXPECT_EQ(storedInvoice().payments.size(), 1u);
}

}  // namespace
}  // namespace vorstel::testing
