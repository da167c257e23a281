// The GST/VAT in the books' amounts, read from every place that shows profit, the income-tax
// reserve, the tax owed and safe to spend: the tax on sales (and, where the tax system credits it,
// on purchases) is the tax office's, so profit and the reserve leave it out, and safe to spend
// holds back what is owed, as the return reads it. Each small book's figures are worked out by
// hand below.
#include "FiguresFixture.h"
#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "finance/ToolAnswerText.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"
#include "store/AccountingStoreTexts.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <functional>

namespace vorstel::testing {
namespace {

class SalesTaxInFiguresTest : public FiguresFixture {
protected:
    SalesTaxInFiguresTest() { setNow(at(2026, 5, 9, 9)); }

    // An entry as the entry sheets record it: its tax by the book's rule, `free` when marked free.
    void record(TransactionType type, double amount, const std::string& category, bool deductible = true,
                bool free = false) {
        Transaction t = entry(type, amount, category, clock->now());
        t.isTaxDeductible = type == TransactionType::expense && deductible;
        EntryTax(*store).apply(t, free);
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    }
    // The joiner's quarter: sales of 2,000 and costs of 650 before tax, at the book's rate.
    void salesAndCosts(double sales, double costs) {
        record(TransactionType::income, sales, "Sales");
        record(TransactionType::expense, costs, "Supplies");
    }
};

TEST_F(SalesTaxInFiguresTest, ProfitReserveOwedAndSafeToSpendAgreeWithTheHandWorkedFiguresEverywhere) {
    struct Case {
        std::string name;
        std::string country;
        std::function<void()> setUp;
        double profit;   // the profit and loss statement's, and the whole-book totals'
        double reserve;  // 20 % of the taxable profit
        double owed;     // salesTaxOwed: collected less credited, below 0 when a refund is due
        double cash;
        double safe;                // cash − reserve − owed (when above 0); no bills, no buffer
        bool summaryAgrees = true;  // the quarter's return nets to the owed figure
    };
    const std::vector<Case> cases = {
        // £2,400 of sales hold £400 of VAT and £780 of costs £130: profit 2,000 − 650.
        {"UK VAT 20 %", "United Kingdom", [&] { salesAndCosts(2400, 780); }, 1350, 270, 270, 1620, 1080},
        {"AU GST 10 %", "Australia", [&] { salesAndCosts(2200, 550); }, 1500, 300, 150, 1650, 1200},
        {"NP VAT 13 %", "Nepal", [&] { salesAndCosts(1130, 226); }, 800, 160, 104, 904, 640},
        // Sales tax of 8 %: collected on sales and owed; paid on purchases it is part of their cost.
        {"US sales tax", "United States",
         [&] {
             changeBusiness([](Business& b) { b.customTaxRate = 0.08; });
             salesAndCosts(1080, 540);
         },
         460, 92, 80, 540, 368},
        // Not registered: no VAT is charged or claimed, every pound is the business's.
        {"not registered", "United Kingdom",
         [&] {
             settings.setBool(AccountingStoreTexts::kGstRegisteredKey, false);
             salesAndCosts(2400, 780);
         },
         1620, 324, 0, 1620, 1296, true},
        // Personal use files no return: nothing is the tax office's and no income tax is reserved.
        {"personal mode", "United Kingdom",
         [&] {
             changeBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
             salesAndCosts(2400, 780);
         },
         1620, 0, 0, 1620, 1620, false},
        // A sale marked VAT-free: only the VAT on costs is in play, a refund of £130 due, which is
        // not cash until it comes.
        {"a tax-free sale", "United Kingdom",
         [&] {
             record(TransactionType::income, 2400, "Sales", false, true);
             record(TransactionType::expense, 780, "Supplies");
         },
         1750, 350, -130, 1620, 1270},
        // £120 back from the supplier gives back £20 of the VAT claimed: profit 2,000 − 650 + 100.
        {"a supplier's refund", "United Kingdom",
         [&] {
             salesAndCosts(2400, 780);
             record(TransactionType::income, 120, "Refund: Supplies");
         },
         1450, 290, 290, 1740, 1160},
        // Owner money is cash, never profit or VAT.
        {"an owner contribution", "United Kingdom",
         [&] {
             salesAndCosts(2400, 780);
             record(TransactionType::income, 1000, "Owner contribution");
         },
         1350, 270, 270, 2620, 2080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = makeStore(false);
        settings.setBool(AccountingStoreTexts::kGstRegisteredKey, true);
        changeBusiness([&](Business& b) { b.country = c.country; });
        c.setUp();

        const BookFigures book(*store);
        EXPECT_DOUBLE_EQ(book.totals().netProfit(), c.profit) << "whole-book profit";
        EXPECT_DOUBLE_EQ(QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::year).netProfit, c.profit)
            << "profit and loss";
        // The report read from the journal's entries: the United States' sales tax on a purchase
        // is in its expense account, so the two profits are one.
        const ReportData journal =
            ReportEngine(*store, "en_GB")
                .profitAndLossReport({ReportRange::make(at(2026, 1, 1, 0), clock->now(), store->calendar())});
        ASSERT_TRUE(journal.row("np"));
        EXPECT_DOUBLE_EQ(journal.row("np")->cells.at(0).value, c.profit) << "the journal's profit and loss";
        EXPECT_DOUBLE_EQ(book.taxReserved(), c.reserve) << "tax reserve";
        EXPECT_DOUBLE_EQ(book.salesTaxOwed(), c.owed) << "tax owed";
        if (c.summaryAgrees) {
            const GSTPeriod quarter = GSTPeriod::recent(1, clock->now(), store->calendar()).front();
            EXPECT_DOUBLE_EQ(ReportEngine(*store, "en_GB").gstSummary(quarter).net(), c.owed) << "the return";
        }

        const SafeToSpendBreakdown b = book.safeToSpendBreakdown(30);
        EXPECT_DOUBLE_EQ(b.businessCashAvailable, c.cash) << "cash";
        EXPECT_DOUBLE_EQ(b.taxReserveAmount, c.reserve) << "breakdown's reserve";
        EXPECT_DOUBLE_EQ(b.salesTaxOwedAmount, std::max(c.owed, 0.0)) << "breakdown's tax owed";
        EXPECT_DOUBLE_EQ(b.estimatedSafeToSpend, c.safe) << "breakdown";
        EXPECT_DOUBLE_EQ(book.safeToSpend(), c.safe) << "safe to spend";
        EXPECT_DOUBLE_EQ(bookWidgetFigures(*store).safeToSpend, c.safe) << "widget";

        const FinancialTools tools(*store, FinancialTools::Environment{.clock = store->clock(),
                                                                       .calendar = store->calendar(),
                                                                       .localeId = "en_GB",
                                                                       .auditLog = nullptr});
        EXPECT_DOUBLE_EQ(tools.getSafeToSpend(30).estimatedSafeToSpend, c.safe) << "assistant's safe to spend";
        EXPECT_DOUBLE_EQ(tools.getTaxReserve().taxReserveAmount, c.reserve) << "assistant's tax reserve";
        // Every cost here is deductible: the reserve is taken on the profit itself.
        EXPECT_DOUBLE_EQ(tools.getTaxReserve().taxableProfit, c.profit) << "taxable profit";
        EXPECT_DOUBLE_EQ(tools.getCurrentCash().totalCash, c.cash) << "assistant's cash";
        // The what-if with nothing named is the headline figure itself.
        EXPECT_DOUBLE_EQ(
            tools.simulateScenario(std::nullopt, std::nullopt, "", std::nullopt, std::nullopt).originalSafeToSpend,
            c.safe)
            << "scenario";
    }
}

TEST_F(SalesTaxInFiguresTest, TheExplanationNamesTheTaxOwedInTheBooksWordsAndSign) {
    changeBusiness([](Business& b) { b.country = "United Kingdom"; });
    salesAndCosts(2400, 780);
    const SafeToSpendBreakdown b = BookFigures(*store).safeToSpendBreakdown(30);
    EXPECT_EQ(b.explanation,
              "Safe to Spend (\u00A31080) = Available Cash (\u00A31620) \u2212 Estimated Tax Reserve (20% = \u00A3270) "
              "\u2212 VAT Owed (\u00A3270) \u2212 Upcoming Bills next 30d (\u00A30) \u2212 Safety Buffer (\u00A30)"
              "\n\u26A0\uFE0F Note: Starting cash is estimated from ledger activity.");
    // The assistant's answer lists the same term.
    const ToolAnswer answer = toolanswer::safeToSpend(b, 30, "\u00A3");
    EXPECT_NE(answer.outputText.find("VAT Owed: -\u00A3270"), std::string::npos) << answer.outputText;
}

TEST_F(SalesTaxInFiguresTest, AnEntrysSafeToSpendChangeCountsTheTaxItAddsToWhatIsOwed) {
    changeBusiness([](Business& b) { b.country = "United Kingdom"; });
    salesAndCosts(2400, 780);
    // A further sale of £600 holds £100 of VAT: cash +600, reserve +100 (20 % of 500), owed +100.
    Transaction sale = entry(TransactionType::income, 600, "Sales", clock->now());
    EntryTax(*store).apply(sale);
    const BookFigures::SafeToSpendChange change = BookFigures(*store).safeToSpendChange(sale);
    EXPECT_DOUBLE_EQ(change.current, 1080);
    EXPECT_DOUBLE_EQ(change.delta, 400);
    EXPECT_DOUBLE_EQ(change.projected, 1480);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(sale));
    EXPECT_DOUBLE_EQ(BookFigures(*store).safeToSpend(), change.projected) << "what the card promised";

    // A cost of £120 holds £20 of VAT to claim: cash −120, reserve −20, owed −20.
    Transaction cost = entry(TransactionType::expense, 120, "Supplies", clock->now());
    cost.isTaxDeductible = true;
    EntryTax(*store).apply(cost);
    const BookFigures::SafeToSpendChange spent = BookFigures(*store).safeToSpendChange(cost);
    EXPECT_DOUBLE_EQ(spent.delta, -80);
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(cost));
    EXPECT_DOUBLE_EQ(BookFigures(*store).safeToSpend(), spent.projected);
}

}  // namespace
}  // namespace vorstel::testing
