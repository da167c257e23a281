// The financial statements screen's rules over the books: the three cards' lines in both wordings,
// their money texts with the book's sign, the period and the balance badge.
#include "app/books/BooksFixture.h"

#include "statements/FinancialStatementsModel.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Adds entries to the fixture's books and reads the cards back as plain text, so a whole card can
// be compared at once, order and wording included. earn() and spend() date their entries on the
// 12th, which the period test counts as today.
class FinancialStatementsModelTest : public BooksFixture {
protected:
    // The category also serves as the entry's first text. Events are processed after each entry so
    // that anything the change has queued runs before the books are read.
    void add(double amount, TransactionType type, const char* category, Date date) {
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(entry(category, amount, type, category, date)));
        processEvents();
    }
    void earn(double amount, const char* category) { add(amount, TransactionType::income, category, sydney(12)); }
    void spend(double amount, const char* category) { add(amount, TransactionType::expense, category, sydney(12)); }

    // Each line as "label=amount" (captions and notes as their text, dividers as "--").
    static QStringList card(FinancialStatementsModel& model) {
        QStringList out;
        for (const QVariantMap& line : model.lines()->rows()) {
            const QString kind = line.value("kind").toString();
            // Dividers are picked out by kind first; by amount alone they would look like
            // captions, which have none either.
            if (kind == "divider") out << "--";
            else if (line.value("amount").toString().isEmpty()) out << line.value("label").toString();
            else out << line.value("label").toString() + "=" + line.value("amount").toString();
        }
        return out;
    }
    // Returns the first row with that label. An absent label gives an empty map, whose flags read
    // as false and whose amount is an empty text, so a check for false means something only when
    // the label is known to be on the card.
    static QVariantMap line(FinancialStatementsModel& model, const QString& label) {
        for (const QVariantMap& row : model.lines()->rows())
            if (row.value("label").toString() == label) return row;
        return {};
    }
};

TEST_F(FinancialStatementsModelTest, EmptyBooksShowEveryCardsEmptyFormWithoutASignOnZero) {
    FinancialStatementsModel model(services);
    EXPECT_EQ(model.statement(), 0);
    EXPECT_EQ(model.period(), "Month");
    EXPECT_FALSE(model.accountingMode());
    EXPECT_EQ(model.statements(), QStringList({"P&L", "Balance Sheet", "Cash Flow"}));
    EXPECT_EQ(model.periods(), QStringList({"Day", "Week", "Fortnight", "Month", "Year"}));
    // With nothing recorded the product costs stay as a $0 line, while "Other Income" is left out
    // until there is some. A note takes the place of the expense rows.
    EXPECT_EQ(card(model),
              QStringList({"WHAT YOU EARNED & SPENT", "Net Profit=$0", "--", "Sales Revenue=$0", "Total Money In=$0",
                           "--", "Product / Ingredient Costs=$0", "Gross Profit (0%)=$0", "--", "RUNNING EXPENSES",
                           "No operating expenses recorded in this period.", "Total Running Expenses=$0"}));
    EXPECT_FALSE(line(model, "Net Profit").value("negative").toBool());
    EXPECT_TRUE(line(model, "RUNNING EXPENSES").value("spaced").toBool());

    // The margin is part of the label, so looking the line up also checks its wording: one decimal
    // here, a whole number in the plain form.
    model.setAccountingMode(true);
    EXPECT_EQ(line(model, "Gross Profit (Margin: 0.0%)").value("amount"), "$0");

    model.setStatement(1);
    // A balance sheet is a position and not a span of time, so the period choice is hidden on this
    // card.
    EXPECT_FALSE(model.periodShown());
    EXPECT_EQ(card(model),
              QStringList({"STATEMENT OF FINANCIAL POSITION", "ASSETS (1000s)", "1010 Cash & Operating Accounts=$0",
                           "1020 Accounts Receivable=$0", "Total Assets=$0", "--", "LIABILITIES (2000s)",
                           "2010 Accounts Payable & Bills=$0", "2020 Sales Tax Payable=$0", "Total Liabilities=$0",
                           "--", "EQUITY (3000s)", "3020 Accumulated Retained Earnings=$0", "Total Equity=$0", "--",
                           "Total Liabilities & Equity=$0"}));
    EXPECT_TRUE(line(model, "STATEMENT OF FINANCIAL POSITION").value("badge").toBool());

    model.setAccountingMode(false);
    model.setStatement(2);
    EXPECT_TRUE(model.periodShown());
    // The line for stock paid for is missing at zero, unlike the operating expenses, which stay as
    // $0.
    EXPECT_EQ(card(model), QStringList({"CASH MOVEMENTS", "Cash Collected from Customers=$0",
                                        "Cash Paid for Operating Expenses=$0", "--", "Net Cash Flow=$0"}));
}

TEST_F(FinancialStatementsModelTest, ProfitAndLossWordsTheStoresFiguresAndShowsMoneyOutAsNegative) {
    earn(300, "Sales");
    earn(500, "Interest");  // booked to other income; money from clients is a sale
    spend(120, "Coffee Beans");
    spend(300, "Rent");
    spend(100, "Software");
    FinancialStatementsModel model(services);
    // Money in is 300 + 500 = 800. Less 120 of product costs that leaves 680, and 680 / 800 is the
    // 85%. Running expenses are 300 + 100 = 400, so the net profit is 680 - 400 = 280.
    EXPECT_EQ(
        card(model),
        QStringList({"WHAT YOU EARNED & SPENT", "Net Profit=$280", "--", "Sales Revenue=$300", "Other Income=$500",
                     "Total Money In=$800", "--", "Product / Ingredient Costs=-$120", "Gross Profit (85%)=$680", "--",
                     "RUNNING EXPENSES", "Rent=-$300", "Software=-$100", "Total Running Expenses=-$400"}));
    // The share is taken of the running expenses alone: 300 / 400 is 75%. With the coffee beans
    // counted in it would be 300 / 520, about 57.7%.
    EXPECT_EQ(line(model, "Rent").value("subtitle"), "75.0% of expenses");
    EXPECT_EQ(line(model, "Software").value("subtitle"), "25.0% of expenses");
    EXPECT_TRUE(line(model, "Total Money In").value("bold").toBool());
    EXPECT_FALSE(line(model, "Rent").value("bold").toBool());

    // The accountant's wording: codes on the fixed labels, the category rows as recorded.
    model.setAccountingMode(true);
    EXPECT_EQ(card(model), QStringList({"STATEMENT OF PROFIT OR LOSS", "Net Operating Profit=$280", "--",
                                        "4010 Sales & Product Revenue=$300", "4090 Other Operating Income=$500",
                                        "Total Revenue=$800", "--", "5010 Cost of Goods Sold (COGS)=-$120",
                                        "Gross Profit (Margin: 85.0%)=$680", "--", "OPERATING EXPENSES (6000s)",
                                        "Rent=-$300", "Software=-$100", "Total Operating Expenses=-$400"}));
}

TEST_F(FinancialStatementsModelTest, CostOfGoodsAboveRevenueGivesANegativeMarginAndARedHeadline) {
    earn(100, "Sales");
    spend(150, "Ingredients");
    FinancialStatementsModel model(services);
    // (100 - 150) / 100 gives -50%. There are no running expenses, so the net profit is the same
    // -$50, with the minus written before the currency sign.
    EXPECT_EQ(line(model, "Gross Profit (-50%)").value("amount"), "-$50");
    EXPECT_EQ(line(model, "Net Profit").value("amount"), "-$50");
    EXPECT_TRUE(line(model, "Net Profit").value("negative").toBool());
}

TEST_F(FinancialStatementsModelTest, ThePeriodChoosesTheWindowAndOutlivesTheBalanceSheet) {
    spend(40, "Rent");                                            // today
    add(60, TransactionType::expense, "Rent", sydney(2));         // this month, not this week
    add(80, TransactionType::expense, "Rent", sydney(20, 9, 6));  // this year only
    FinancialStatementsModel model(services);
    // Month is the period a new model starts with, so this is 40 + 60. Week leaves the 40 alone,
    // and Year takes in all three: 40 + 60 + 80 = 180.
    EXPECT_EQ(line(model, "Total Running Expenses").value("amount"), "-$100");
    model.setPeriod("Week");
    EXPECT_EQ(line(model, "Total Running Expenses").value("amount"), "-$40");
    model.setPeriod("Year");
    EXPECT_EQ(line(model, "Total Running Expenses").value("amount"), "-$180");
    model.setPeriod("Quarter");  // not a period: nothing changes
    EXPECT_EQ(model.period(), "Year");

    // Going through the card without a period must not reset the choice: the cash flow afterwards
    // still covers the year, with the same 180.
    model.setStatement(1);
    EXPECT_FALSE(model.periodShown());
    model.setStatement(2);
    EXPECT_EQ(model.period(), "Year");
    EXPECT_EQ(line(model, "Cash Paid for Operating Expenses").value("amount"), "-$180");
}

TEST_F(FinancialStatementsModelTest, CashFlowListsCollectedStockExpensesAndTheNet) {
    earn(1000, "Sales");
    spend(300, "COGS");
    spend(200, "Rent");
    FinancialStatementsModel model(services);
    model.setStatement(2);
    model.setAccountingMode(true);
    // The "COGS" entry is listed as stock, apart from the operating expenses, and the net is 1,000
    // - 300 - 200 = 500.
    EXPECT_EQ(card(model), QStringList({"STATEMENT OF CASH FLOWS", "Cash Collected from Customers=$1,000",
                                        "Cash Paid for Stock / Goods=-$300", "Cash Paid for Operating Expenses=-$200",
                                        "--", "Net Cash Flow=$500"}));
}

TEST_F(FinancialStatementsModelTest, BalanceSheetWithBillsDueShowsNegativeEquityAndFollowsTheBooks) {
    // The model is made before the bill is added, so the figures below are right only if it picks
    // up the change without being asked.
    FinancialStatementsModel model(services);
    model.setStatement(1);
    RecurringItem rent;
    rent.id = Uuid::random();
    rent.name = "Rent";
    rent.amount = 250;
    rent.dayOfMonth = 20;
    rent.category = "Rent";
    ASSERT_TRUE(TransactionOperations(store()).addRecurring(rent));
    processEvents();  // the card follows the books by itself
    // The bill is due on the 20th and nothing has been earned, so 250 is owed against assets of 0.
    // Equity is 0 - 250 = -250, and liabilities plus equity come to 250 - 250 = 0, equal to the
    // assets.
    EXPECT_EQ(line(model, "Upcoming Bills & Suppliers").value("amount"), "$250");
    EXPECT_EQ(line(model, "Total Liabilities").value("amount"), "$250");
    EXPECT_EQ(line(model, "Retained Business Profits").value("amount"), "-$250");
    EXPECT_EQ(line(model, "Total Equity").value("amount"), "-$250");
    EXPECT_EQ(line(model, "Total Balance Verification").value("amount"), "$0");
    EXPECT_EQ(line(model, "Total Assets").value("amount"), "$0");
}

TEST_F(FinancialStatementsModelTest, TheBadgeShowsOnlyWhileTheJournalBalances) {
    FinancialStatementsModel model(services);
    model.setStatement(1);
    // Seeing the badge first proves that the label is on the card; the later check for false would
    // also pass for a label that is not there.
    ASSERT_TRUE(line(model, "WHAT YOUR BUSINESS OWNS & OWES").value("badge").toBool());
    // A journal entry with a debit and no credit: the books no longer balance.
    JournalEntry lopsided = journalOn(sydney(5), "Lopsided", 10);
    // Dropping the last posting leaves the debit of 10 with nothing against it.
    lopsided.postings.pop_back();
    setJournal({lopsided});
    EXPECT_FALSE(line(model, "WHAT YOUR BUSINESS OWNS & OWES").value("badge").toBool());
}

TEST_F(FinancialStatementsModelTest, AmountsCarryTheBooksSign) {
    setCountry("United Kingdom");
    earn(12.5, "Sales");
    FinancialStatementsModel model(services);
    // An amount with pence is written with two decimals, 12.5 as 12.50, where the whole amounts in
    // the other tests have none.
    EXPECT_EQ(line(model, "Sales Revenue").value("amount"), QString::fromUtf8("\u00A312.50"));
}

TEST(FinancialStatementsTextTest, MarginsAndSharesAreWrittenAsPrintfWritesThem) {
    // Margins are given in per cent, not as fractions. 2.5 and 3.5 are exact in binary and so are
    // true ties: they go to the even neighbours 2 and 4, where rounding halves up would turn 2.5
    // into 3.
    const struct {
        double margin;
        const char* plain;
        const char* accounting;
    } margins[] = {{0, "Gross Profit (0%)", "Gross Profit (Margin: 0.0%)"},
                   {37.3, "Gross Profit (37%)", "Gross Profit (Margin: 37.3%)"},
                   {60, "Gross Profit (60%)", "Gross Profit (Margin: 60.0%)"},
                   {-50, "Gross Profit (-50%)", "Gross Profit (Margin: -50.0%)"},
                   {2.5, "Gross Profit (2%)", "Gross Profit (Margin: 2.5%)"},  // halves to even
                   {3.5, "Gross Profit (4%)", "Gross Profit (Margin: 3.5%)"},
                   {100, "Gross Profit (100%)", "Gross Profit (Margin: 100.0%)"}};
    for (const auto& c : margins) {
        SCOPED_TRACE(c.margin);
        EXPECT_EQ(FinancialStatementsModel::grossProfitLabel(c.margin, false), c.plain);
        EXPECT_EQ(FinancialStatementsModel::grossProfitLabel(c.margin, true), c.accounting);
    }
    // Shares keep one decimal even when whole, so 100 is written as 100.0%.
    EXPECT_EQ(FinancialStatementsModel::shareOfExpenses(37.5), "37.5% of expenses");
    EXPECT_EQ(FinancialStatementsModel::shareOfExpenses(100), "100.0% of expenses");
}

}  // namespace
}  // namespace vorstel::testing
