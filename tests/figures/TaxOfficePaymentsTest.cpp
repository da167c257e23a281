// GST/VAT settled with the tax office: a payment lowers what is owed and the cash and is no cost, a
// refund received raises the cash and takes the refund due back to nothing, each through the
// journal's tax accounts; deleting one puts the figures back; refusals change nothing.
#include "FiguresFixture.h"
#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "model/ChartOfAccounts.h"
#include "store/AccountingStoreTexts.h"
#include "store/tax/TaxOfficePayments.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <cmath>

namespace vorstel::testing {
namespace {

// Each settlement is checked against a book whose tax comes from entries recorded through the
// normal operations, so the tax accounts hold real postings to settle.
class TaxOfficePaymentsTest : public FiguresFixture {
protected:
    TaxOfficePaymentsTest() {
        setNow(at(2026, 5, 20, 9));
        settings.setBool(AccountingStoreTexts::kGstRegisteredKey, true);
        changeBusiness([](Business& b) { b.country = "Australia"; });
    }
    // The tax has to be applied before the entry is added, since the posting to the tax accounts
    // is made from the amounts the transaction carries. The entries are dated 2 May, earlier than
    // the settlements but in the same month.
    void record(TransactionType type, double amount, const std::string& category) {
        Transaction t = entry(type, amount, category, at(2026, 5, 2));
        t.isTaxDeductible = type == TransactionType::expense;
        EntryTax(*store).apply(t);
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    }
    // The case table fills these by position, so the order of the fields matters. An owed figure
    // below 0 means a refund is due.
    struct Figures {
        double owed, cash, profit, reserve;
    };
    // Builds a new BookFigures on each call, so a call after a change reads the store as it then
    // stands.
    Figures figures() const {
        const BookFigures book(*store);
        return {book.salesTaxOwed(), book.currentBusinessCashPosition().cash, book.totals().netProfit(),
                book.taxReserved()};
    }
};

TEST_F(TaxOfficePaymentsTest, APaymentAndARefundSettleTheTaxAccountsAndMoveOnlyTheCash) {
    struct Case {
        std::string name;
        double sales, costs;  // with GST, at 10 %
        bool refund;
        double settled;
        Figures before, after;
    };
    // Cash counts the amounts with GST and profit those without: 2200 − 550 = 1650 against 2000 −
    // 500 = 1500, with 20 % of that, 300, in reserve. In the refund case profit is 1000 − 2000 =
    // −1000, and a loss reserves nothing, not a negative amount.
    const std::vector<Case> cases = {
        // 2,200 of sales hold 200 of GST, 550 of costs 50: 150 owed; 150 paid leaves none owed.
        {"GST paid", 2200, 550, false, 150, {150, 1650, 1500, 300}, {0, 1500, 1500, 300}},
        {"part paid", 2200, 550, false, 100, {150, 1650, 1500, 300}, {50, 1550, 1500, 300}},
        // 1,100 of sales and 2,200 of costs: 100 due back; the 100 received settles it.
        {"refund received", 1100, 2200, true, 100, {-100, -1100, -1000, 0}, {0, -1000, -1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case keeps earlier settlements out of the figures. The country
        // must be set again before anything is recorded, because it decides the GST worked out for
        // each entry.
        store = makeStore(false);
        settings.setBool(AccountingStoreTexts::kGstRegisteredKey, true);
        changeBusiness([](Business& b) { b.country = "Australia"; });
        record(TransactionType::income, c.sales, "Sales");
        record(TransactionType::expense, c.costs, "Supplies");
        const Figures before = figures();
        EXPECT_DOUBLE_EQ(before.owed, c.before.owed);
        EXPECT_DOUBLE_EQ(before.cash, c.before.cash);
        EXPECT_DOUBLE_EQ(before.profit, c.before.profit);

        TaxOfficePayments payments(*store);
        ASSERT_TRUE(c.refund ? payments.recordRefund(c.settled, clock->now()).ok()
                             : payments.recordPayment(c.settled, clock->now()).ok());
        const Figures after = figures();
        EXPECT_DOUBLE_EQ(after.owed, c.after.owed) << "owed";
        EXPECT_DOUBLE_EQ(after.cash, c.after.cash) << "cash";
        EXPECT_DOUBLE_EQ(after.profit, c.after.profit) << "profit: not a cost or income";
        EXPECT_DOUBLE_EQ(after.reserve, c.after.reserve) << "reserve";
        // The month's window holds both the entries and the settlement, so a settlement mistaken
        // for a cost or income would show here.
        EXPECT_DOUBLE_EQ(QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month).netProfit,
                         c.after.profit)
            << "profit and loss";
        EXPECT_DOUBLE_EQ(BookFigures(*store).totalOwnerDraws(), 0) << "not owner money";

        // The entry: the tax account against Cash & Bank, linked to the transaction in the list.
        const Transaction& settled = store->activeTransactions()[0];
        EXPECT_EQ(settled.source, TransactionSource::taxPayment);
        EXPECT_EQ(settled.category.str(), c.refund ? "GST refund" : "GST payment");
        EXPECT_EQ(settled.title.str(), c.refund ? "GST refund from the ATO" : "GST paid to the ATO");
        const JournalEntry& posted = store->journalEntries()[0];
        EXPECT_EQ(posted.transactionId, settled.id);
        ASSERT_EQ(posted.postings.size(), 2u);
        // A payment debits the tax payable, lowering a debt; a refund credits the tax receivable,
        // lowering a claim. Cash takes the other side, and the tax posting comes first in the
        // entry.
        EXPECT_EQ(posted.postings[0].accountId(),
                  c.refund ? CanonicalCOA::taxReceivable().id : CanonicalCOA::taxPayable().id);
        EXPECT_EQ(posted.postings[0].direction, c.refund ? BalanceDirection::credit : BalanceDirection::debit);
        EXPECT_EQ(posted.postings[1].accountId(), CanonicalCOA::cash().id);

        // Its money cannot be edited; deleted, the figures are as before.
        Transaction edited = settled;
        // Changed on a copy by one dollar, so that the edit really alters the money. Deletion is
        // the way to undo a settlement, and it must come last here, as it takes away the entry
        // examined above.
        edited.amount = c.settled + 1;
        EXPECT_FALSE(TransactionOperations(*store).updateTransaction(edited).ok());
        ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(settled.id).ok());
        EXPECT_DOUBLE_EQ(figures().owed, c.before.owed) << "deleted";
        EXPECT_DOUBLE_EQ(figures().cash, c.before.cash) << "deleted";
    }
}

TEST_F(TaxOfficePaymentsTest, RefusedPaymentsChangeNothing) {
    // Recorded before the lock is set, because its date, 2 May, falls inside the period closed
    // through 10 May. It leaves 200 of GST owed, so a payment of 50 is not too large and the
    // closed-period case can be refused for its date alone.
    record(TransactionType::income, 2200, "Sales");
    BookExtras extras = store->extras();
    extras.lockedThrough = at(2026, 5, 10);
    StoreTestAccess{*store}.setExtras(extras);
    // Counted after the sale, so that the final comparison shows whether a refused payment left a
    // transaction or an entry behind.
    const std::size_t entries = store->journalEntries().size();
    const std::size_t transactions = store->transactions().size();
    struct Case {
        std::string name;
        double amount;
        Date date;
        StoreRefusal refusal;
    };
    // 0.004 rounds to zero cents and is refused like 0 itself, while NaN gets a refusal of its
    // own, since comparing it with zero says nothing about its sign.
    const std::vector<Case> cases = {
        {"nothing", 0, at(2026, 5, 20), StoreRefusal::notPositive},
        {"below a cent", 0.004, at(2026, 5, 20), StoreRefusal::notPositive},
        {"negative", -50, at(2026, 5, 20), StoreRefusal::notPositive},
        {"not a number", std::nan(""), at(2026, 5, 20), StoreRefusal::notFinite},
        {"closed period", 50, at(2026, 5, 5), StoreRefusal::lockedPeriod},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreResult refused = TaxOfficePayments(*store).recordPayment(c.amount, c.date);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), c.refusal);
    }
    // Personal books file no return.
    changeBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    // Amount and date would both do for a business, as 20 May is past the lock, so the usage mode
    // is what refuses it. The switch comes after the loop so that the cases there meet their own
    // refusals.
    EXPECT_FALSE(TaxOfficePayments(*store).recordPayment(50, clock->now()).ok());
    EXPECT_EQ(store->journalEntries().size(), entries);
    EXPECT_EQ(store->transactions().size(), transactions);
}

}  // namespace
}  // namespace vorstel::testing
