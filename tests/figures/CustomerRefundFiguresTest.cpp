// Customer credit given back in the figures: a $1,100 invoice (10 % GST) paid in full, a $330
// credit note on it, and its credit refunded. The credit note takes $300 of revenue and $30 of GST
// back; the refund only returns the cash the credit holds, so it is never spending or a cost.
#include "figures/BookFigures.h"
#include "figures/MonthFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "reports/ReportEngine.h"
#include "store/ReceivablesFixture.h"
#include "store/receivables/ReceivablesOperations.h"

namespace vorstel::testing {
namespace {

class CustomerRefundFiguresTest : public ReceivablesFixture {
protected:
    // The invoice paid in full and credited today; the credit's id.
    Uuid paidAndCredited() {
        const Uuid invoice = issued("INV-1", 1100, 0.1, "Acme", today());
        pay(invoice, 1100, today());
        auto credit = ReceivablesOperations(*store).issueCreditNote(invoice, 330, "Returned goods", today());
        EXPECT_TRUE(credit.ok());
        return credit.ok() ? credit.value().id : Uuid::random();
    }

    void refund(const Uuid& credit, double amount) {
        auto refunded = ReceivablesOperations(*store).refundCredit(credit, amount, today());
        ASSERT_TRUE(refunded.ok());
        EXPECT_DOUBLE_EQ(refunded.value(), amount);
    }

    FinancialTools assistant() {
        return FinancialTools(*store, FinancialTools::Environment{.clock = *clock,
                                                                  .calendar = sydney,
                                                                  .localeId = "en_AU",
                                                                  .auditLog = database});
    }

    // Every place a profit, income or spending figure is read: they must all tell one story.
    struct Seen {
        double profit, income, expenses, reserve;                        // whole book
        double monthIncome, monthExpenses, monthProfit;                  // month figures
        double windowIncome, windowExpenses, windowNetProfit;            // this month's window
        double statementRevenue, statementExpenses, statementNetProfit;  // profit and loss
        double assistantRevenue, assistantExpenses;
        std::size_t assistantLargestExpenses;
        double gstOwed;
    };
    Seen seen() {
        const BookFigures book(*store);
        const MonthFigures months(*store);
        const PeriodFigures period(*store);
        const auto statement = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month);
        auto tools = assistant();
        return {book.netProfit(),
                book.totalIncome(),
                book.totalExpenses(),
                book.taxReserved(),
                months.monthIncome(0),
                months.monthExpenses(0),
                months.monthProfit(0),
                period.thisMonthIncome(),
                period.thisMonthExpenses(),
                period.netProfitFor(AccountingTimeScope::month),
                statement.totalRevenue,
                statement.totalOperatingExpenses,
                statement.netProfit,
                tools.getRevenue(AccountingTimeScope::month),
                tools.getExpenses(AccountingTimeScope::month),
                tools.getLargestExpenses(AccountingTimeScope::month, 5).size(),
                book.salesTaxOwed()};
    }
};

TEST_F(CustomerRefundFiguresTest, AWholeRefundOfACreditNoteOnAPaidInvoiceIsNeitherIncomeNorCost) {
    const Uuid credit = paidAndCredited();
    refund(credit, 330);

    const Seen figures = seen();
    // Revenue $1,000 less the credit note's $300; GST $100 less its $30.
    EXPECT_DOUBLE_EQ(figures.profit, 700);
    EXPECT_DOUBLE_EQ(figures.statementRevenue, 700);
    EXPECT_DOUBLE_EQ(figures.statementNetProfit, 700);
    EXPECT_DOUBLE_EQ(figures.windowNetProfit, 700);
    EXPECT_DOUBLE_EQ(figures.reserve, 140);
    EXPECT_DOUBLE_EQ(figures.gstOwed, 70);
    // No spending anywhere: the refund gives back money that came in.
    EXPECT_DOUBLE_EQ(figures.expenses, 0);
    EXPECT_DOUBLE_EQ(figures.statementExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.monthExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.windowExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.assistantExpenses, 0);
    EXPECT_EQ(figures.assistantLargestExpenses, 0u);
    // Money in, tax included, is what stayed: $1,100 less the $330 given back.
    EXPECT_DOUBLE_EQ(figures.income, 770);
    EXPECT_DOUBLE_EQ(figures.monthIncome, 770);
    EXPECT_DOUBLE_EQ(figures.windowIncome, 770);
    EXPECT_DOUBLE_EQ(figures.assistantRevenue, 770);
    EXPECT_DOUBLE_EQ(figures.monthProfit, 770);
    // The journal's profit and loss, read from the stored entries, tells the same story.
    const ReportData journal =
        ReportEngine(*store, "en_AU")
            .profitAndLossReport({ReportRange::make(sydneyDay(2025, 7, 1), sydneyDay(2025, 7, 31), sydney)});
    ASSERT_TRUE(journal.row("t-rev") && journal.row("t-opex") && journal.row("np"));
    EXPECT_DOUBLE_EQ(journal.row("t-rev")->cells.at(0).value, 700);
    EXPECT_DOUBLE_EQ(journal.row("t-opex")->cells.at(0).value, 0);
    EXPECT_DOUBLE_EQ(journal.row("np")->cells.at(0).value, 700);
    // The cash the books hold is unchanged by where the refund is counted.
    EXPECT_DOUBLE_EQ(BookFigures(*store).currentBusinessCashPosition().cash, 770);
}

TEST_F(CustomerRefundFiguresTest, APartRefundTakesBackOnlyWhatItGivesBackWithItsShareOfTheTax) {
    const Uuid credit = paidAndCredited();
    refund(credit, 110);  // a third of the credit: $100 of sales and $10 of GST

    const Seen figures = seen();
    EXPECT_DOUBLE_EQ(figures.profit, 900);
    EXPECT_DOUBLE_EQ(figures.statementRevenue, 900);
    EXPECT_DOUBLE_EQ(figures.statementNetProfit, 900);
    EXPECT_DOUBLE_EQ(figures.reserve, 180);
    EXPECT_DOUBLE_EQ(figures.expenses, 0);
    EXPECT_DOUBLE_EQ(figures.monthExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.assistantExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.income, 990);
    EXPECT_DOUBLE_EQ(figures.monthIncome, 990);

    // The rest of the credit given back later brings the figures to those of a whole refund.
    refund(credit, 220);
    EXPECT_DOUBLE_EQ(BookFigures(*store).netProfit(), 700);
    EXPECT_DOUBLE_EQ(QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month).netProfit, 700);
}

TEST_F(CustomerRefundFiguresTest, APrepaymentRefundGivesBackUntaxedMoneyThatCameIn) {
    auto prepaid = ReceivablesOperations(*store).recordPrepayment("Acme", 500, "Deposit", today());
    ASSERT_TRUE(prepaid.ok());
    refund(prepaid.value().id, 200);

    const Seen figures = seen();
    EXPECT_DOUBLE_EQ(figures.profit, 300);
    EXPECT_DOUBLE_EQ(figures.statementNetProfit, 300);
    EXPECT_DOUBLE_EQ(figures.income, 300);
    EXPECT_DOUBLE_EQ(figures.monthIncome, 300);
    EXPECT_DOUBLE_EQ(figures.expenses, 0);
    EXPECT_DOUBLE_EQ(figures.monthExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.assistantExpenses, 0);
    EXPECT_DOUBLE_EQ(figures.reserve, 60);
    EXPECT_DOUBLE_EQ(figures.gstOwed, 0);
}

TEST_F(CustomerRefundFiguresTest, TheStoredRefundKeepsItsEntryAgainstTheCustomerCredit) {
    const Uuid credit = paidAndCredited();
    refund(credit, 330);
    // The journal is as it always was: cash out against Accounts Receivable, no expense account.
    const JournalEntry& last = store->journalEntries().front();
    ASSERT_EQ(last.postings.size(), 2u);
    for (const auto& posting : last.postings)
        EXPECT_TRUE(posting.accountId() == CanonicalCOA::accountsReceivable().id ||
                    posting.accountId() == CanonicalCOA::cash().id)
            << posting.accountName();
    EXPECT_EQ(store->transactions().front().category.str(), CanonicalCOA::customerRefundCategory);
}

}  // namespace
}  // namespace vorstel::testing
