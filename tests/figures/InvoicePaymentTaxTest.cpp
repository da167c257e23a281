// The GST/VAT inside money received against invoices: each payment carries its share of the
// invoice's tax (the last one what is left, a credit note taking its own share back), and every
// figure that reads profit from the transactions leaves that share to the tax office as it leaves
// the tax on any other sale. Each book's figures are worked out by hand below.
#include "FiguresFixture.h"
#include "figures/BookFigures.h"
#include "figures/InvoicePaymentTax.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "kit/Money.h"
#include "store/AccountingStoreTexts.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <functional>
#include <stdexcept>

namespace vorstel::testing {
namespace {

class InvoicePaymentTaxTest : public FiguresFixture {
protected:
    InvoicePaymentTaxTest() { setNow(at(2026, 5, 20, 9)); }

    // An invoice issued on 1 May, sent, of `total` at `rate` (included in the total or on top).
    Uuid issue(double total, double rate, bool included = true) {
        Invoice made(Uuid::random(), "INV-" + std::to_string(++issued_), "Acme", std::nullopt, "Fit-out", {}, total,
                     included, rate, at(2026, 5, 1), at(2026, 5, 31), InvoiceStatus::sent, std::nullopt, 0, {},
                     std::nullopt);
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(made).ok());
        return made.id;
    }
    void pay(const Uuid& id, double amount, int day = 10) {
        ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(id, amount, at(2026, 5, day), std::nullopt).ok());
    }
    const Invoice& stored(const Uuid& id) const {
        for (const Invoice& invoice : store->invoices())
            if (invoice.id == id) return invoice;
        throw std::logic_error("no such invoice");
    }

    int issued_ = 0;
};

TEST_F(InvoicePaymentTaxTest, EachPaymentCarriesItsShareOfTheInvoicesTaxAndTheSharesAddUp) {
    struct Case {
        std::string name;
        double total;
        double rate;
        bool included;
        std::vector<double> payments;
        double credit;  // a credit note issued before the payments, 0 for none
        std::vector<std::int64_t> shares;
    };
    const std::vector<Case> cases = {
        {"paid whole", 1100, 0.1, true, {1100}, 0, {10000}},
        {"paid in two", 1100, 0.1, true, {500, 600}, 0, {4545, 5455}},
        {"part paid", 1100, 0.1, true, {550}, 0, {5000}},
        // 9.09 of GST over three thirds of 100: 3.03 each, rounded on the running total.
        {"thirds", 100, 0.1, true, {33.33, 33.33, 33.34}, 0, {303, 303, 303}},
        // The rounding of the running total never loses a cent: 0.91 of GST over 3 + 3 + 4.
        {"small parts", 10, 0.1, true, {3, 3, 4}, 0, {27, 28, 36}},
        // VAT on top: 1,000 + 200 is charged, the payments carry the 200.
        {"tax on top", 1000, 0.2, false, {700, 500}, 0, {11667, 8333}},
        // A credit of 110 takes back 10 of the GST: the 990 paid carries the other 90.
        {"credit note", 1100, 0.1, true, {990}, 110, {9000}},
        {"credit note, paid in two", 1100, 0.1, true, {495, 495}, 110, {4500, 4500}},
        {"no tax", 1100, 0, true, {1100}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid id = issue(c.total, c.rate, c.included);
        if (c.credit > 0) {
            ASSERT_TRUE(ReceivablesOperations(*store).issueCreditNote(id, c.credit, "Discount", at(2026, 5, 2)).ok());
        }
        for (double amount : c.payments) pay(id, amount);
        EXPECT_EQ(InvoicePaymentTax::sharesCents(stored(id)), c.shares);
    }
}

TEST_F(InvoicePaymentTaxTest, ProfitTheReserveAndTheStatementLeaveThePaymentsTaxToTheTaxOffice) {
    struct Case {
        std::string name;
        std::string country;
        std::function<void()> setUp;
        double profit;   // the whole-book totals', the profit and loss statement's, the overview's
        double reserve;  // 20 % of the profit (nothing here is a deductible cost)
        double owed;     // the tax office's, from the journal: the invoice's tax less credit taken back
        double cash;
    };
    const std::vector<Case> cases = {
        // 1,100 with 100 of GST, paid whole: 1,000 is the business's.
        {"AU paid whole", "Australia", [&] { pay(issue(1100, 0.1), 1100); }, 1000, 200, 100, 1100},
        // Half paid: 500 of the 550 received is the business's; the whole invoice's GST is owed
        // from the day it was issued.
        {"AU half paid", "Australia", [&] { pay(issue(1100, 0.1), 550); }, 500, 100, 100, 550},
        {"AU paid in two", "Australia",
         [&] {
             const Uuid id = issue(1100, 0.1);
             pay(id, 500);
             pay(id, 600, 12);
         },
         1000, 200, 100, 1100},
        // A credit note of 110 takes 10 of the GST back: the 990 paid holds 90.
        {"AU credit note", "Australia",
         [&] {
             const Uuid id = issue(1100, 0.1);
             ASSERT_TRUE(ReceivablesOperations(*store).issueCreditNote(id, 110, "Discount", at(2026, 5, 2)).ok());
             pay(id, 990);
         },
         900, 180, 90, 990},
        // VAT of 20 % on top of 1,000.
        {"UK VAT on top", "United Kingdom", [&] { pay(issue(1000, 0.2, false), 1200); }, 1000, 200, 200, 1200},
        // Personal use files no return: all of it is the household's.
        {"personal mode", "Australia",
         [&] {
             changeBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
             pay(issue(1100, 0.1), 1100);
         },
         1100, 0, 0, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = makeStore(false);
        settings.setBool(AccountingStoreTexts::kGstRegisteredKey, true);
        changeBusiness([&](Business& b) { b.country = c.country; });
        c.setUp();

        const BookFigures book(*store);
        EXPECT_DOUBLE_EQ(book.totals().netProfit(), c.profit) << "whole-book profit";
        const ProfitAndLossStatement pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month);
        EXPECT_DOUBLE_EQ(pl.netProfit, c.profit) << "profit and loss";
        EXPECT_DOUBLE_EQ(pl.salesRevenue, c.profit) << "the payment is a sale, less its tax";
        EXPECT_DOUBLE_EQ(PeriodFigures(*store).netProfitFor(AccountingTimeScope::year), c.profit) << "overview";
        EXPECT_DOUBLE_EQ(book.taxReserved(), c.reserve) << "tax reserve";
        EXPECT_DOUBLE_EQ(book.salesTaxOwed(), c.owed) << "tax owed";
        const SafeToSpendBreakdown b = book.safeToSpendBreakdown(30);
        EXPECT_DOUBLE_EQ(b.businessCashAvailable, c.cash) << "cash";
        EXPECT_DOUBLE_EQ(b.estimatedSafeToSpend, std::max(c.cash - c.reserve - c.owed, 0.0)) << "safe to spend";

        const FinancialTools tools(*store, FinancialTools::Environment{.clock = store->clock(),
                                                                       .calendar = store->calendar(),
                                                                       .localeId = "en_AU",
                                                                       .auditLog = nullptr});
        EXPECT_DOUBLE_EQ(tools.getTaxReserve().taxableProfit, c.profit) << "assistant's taxable profit";
        EXPECT_DOUBLE_EQ(tools.getTaxReserve().taxReserveAmount, c.reserve) << "assistant's tax reserve";
    }
}

TEST_F(InvoicePaymentTaxTest, OnlyPaymentsInTheWindowAndStillInTheBooksGiveUpTax) {
    changeBusiness([](Business& b) { b.country = "Australia"; });
    const Uuid id = issue(1100, 0.1);
    pay(id, 550, 10);  // May
    setNow(at(2026, 6, 20, 9));
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(id, 550, at(2026, 6, 5), std::nullopt).ok());
    // June's statement counts June's payment only: 500 of its 550.
    EXPECT_DOUBLE_EQ(QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month).netProfit, 500);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totals().netProfit(), 1000);

    // The payment's income deleted: its money and its tax both leave the figures.
    const auto paymentId = stored(id).payments.back().transactionId;
    ASSERT_TRUE(paymentId);
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(*paymentId).ok());
    EXPECT_DOUBLE_EQ(QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month).netProfit, 0);
    EXPECT_DOUBLE_EQ(BookFigures(*store).totals().netProfit(), 500);
}

}  // namespace
}  // namespace vorstel::testing
