/*
 * Runs QuickStatements over small hand-made books and compares the profit and loss, cash flow,
 * balance sheet and trial balance with figures worked out by hand. Most tests put transactions,
 * invoices, bills or journal entries straight into the store through StoreTestAccess, so a list of
 * transactions and the journal can be set up independently. The test of the tax lines goes through
 * the operations classes instead, because those lines are read from the journal postings that the
 * operations make. The clock is fixed before each test, which decides what falls inside a day,
 * week or month.
 */
#include "FiguresFixture.h"

#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

class QuickStatementsTest : public FiguresFixture {
protected:
    QuickStatementsTest() { setNow(at(2026, 5, 9, 6)); }

    // The reversal flag is derived from the link, so an entry given the id of the one it reverses
    // is also marked as a reversal, and one without a link is not.
    static JournalEntry journal(std::vector<JournalPosting> postings, std::optional<Uuid> reverses = std::nullopt) {
        return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, Date{}, "memo", std::move(postings), reverses,
                            reverses.has_value());
    }
    static JournalPosting posting(std::string account, std::string name, BalanceDirection direction, double amount) {
        return JournalPosting(Uuid::random(), std::move(account), std::move(name), direction, amount, "AUD");
    }
};

TEST_F(QuickStatementsTest, AnEmptyWindowIsAllZero) {
    // The sale lies more than a year before the fixed clock, so neither the month nor the day
    // window reaches it. Each statement is compared whole with one where just the period name is
    // set.
    StoreTestAccess{*store}.setTransactions({income(500, "Sales", at(2025, 1, 1))});
    const auto pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month);
    EXPECT_EQ(pl, (ProfitAndLossStatement{.periodName = "Month"}));
    // With no revenue the margin is 0, not the result of dividing by zero.
    EXPECT_DOUBLE_EQ(pl.netMarginPercentage(), 0);
    EXPECT_EQ(QuickStatements(*store).generateCashFlow(AccountingTimeScope::day),
              (CashFlowStatement{.periodName = "Day"}));
}

TEST_F(QuickStatementsTest, CategoriesDecideSalesCostOfGoodsAndOperatingLines) {
    // Sales are 100 + 50 + 25 = 175: letter case does not matter, but "Sales of old chairs" merely
    // begins with the word and goes to other revenue. Likewise "COGS" and "Coffee beans" make the
    // 50 of cost of goods, while "Cost of goods" stays an operating line.
    StoreTestAccess{*store}.setTransactions({
        income(100, "Sales"),
        income(50, "coffee SALES"),
        income(25, "Products"),
        income(40, "Sales of old chairs"),
        income(10, "Refund: Supplies"),
        spend(30, "COGS"),
        spend(20, "Coffee beans"),
        spend(15, "Cost of goods"),
        spend(10, "Rent"),
    });
    const auto pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::day);
    EXPECT_EQ(pl.periodName, "Day");
    EXPECT_DOUBLE_EQ(pl.salesRevenue, 175);
    // The refund is not revenue: it lowers the spending on supplies.
    EXPECT_DOUBLE_EQ(pl.otherRevenue, 40);
    EXPECT_DOUBLE_EQ(pl.totalRevenue, 215);
    EXPECT_DOUBLE_EQ(pl.cogs, 50);
    EXPECT_DOUBLE_EQ(pl.grossProfit, 165);
    // 165 / 215 is 76.74 %, kept to one decimal. The net margin further down is not rounded, hence
    // its check within a tolerance.
    EXPECT_DOUBLE_EQ(pl.grossMarginPercentage, 76.7);
    // Shares are taken of the net total, 15 + 10 − 10 = 15, so a single line can reach 100 % and a
    // refund with no spending to offset gives a negative line and share.
    EXPECT_EQ(pl.operatingExpenses, (std::vector<CategoryExpenseBreakdown>{{"Cost of goods", 15, 100.0},
                                                                           {"Rent", 10, 66.7},
                                                                           {"Supplies", -10, -66.7}}));
    EXPECT_DOUBLE_EQ(pl.totalOperatingExpenses, 15);
    EXPECT_DOUBLE_EQ(pl.netProfit, 150);
    EXPECT_NEAR(pl.netMarginPercentage(), 69.7674, 0.0001);

    const auto flow = QuickStatements(*store).generateCashFlow(AccountingTimeScope::day);
    // Outflows are split as in the profit and loss: 215 in, 50 for goods, 15 for operations, 150
    // left.
    EXPECT_EQ(flow, (CashFlowStatement{"Day", 215, 50, 15, 150}));
}

TEST_F(QuickStatementsTest, MoneyFromClientsIsSalesAsTheJournalBooksIt) {
    // An invoice's payment ("Client") and consulting are booked to client revenue: sales, never
    // other income. A category the journal books to other income stays there.
    StoreTestAccess{*store}.setTransactions({income(950, "Client"), income(60, "Consulting"), income(7, "Interest")});
    const auto pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::day);
    EXPECT_DOUBLE_EQ(pl.salesRevenue, 1010);
    EXPECT_DOUBLE_EQ(pl.otherRevenue, 7);
    EXPECT_DOUBLE_EQ(pl.totalRevenue, 1017);
}

TEST_F(QuickStatementsTest, OperatingLinesGroupByExactCategoryLargestFirst) {
    // "Power" collects 10 + 5 = 15 while "power" keeps its own line, unlike the sales match, which
    // ignores case. Of the total of 35, 15 is 42.9 %. The two lines of 10 tie, so the loop checks
    // their amounts and shares but not which comes first.
    StoreTestAccess{*store}.setTransactions(
        {spend(10, "Power"), spend(10, "power"), spend(5, "Power"), spend(10, "Water")});
    const auto pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::week);
    ASSERT_EQ(pl.operatingExpenses.size(), 3u);
    EXPECT_EQ(pl.operatingExpenses[0], (CategoryExpenseBreakdown{"Power", 15, 42.9}));
    // Equal lines of 10 each take 28.6 %.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_DOUBLE_EQ(pl.operatingExpenses[i].amount, 10);
        EXPECT_DOUBLE_EQ(pl.operatingExpenses[i].percentageOfTotal, 28.6);
    }
    EXPECT_DOUBLE_EQ(pl.grossMarginPercentage, 0);
    EXPECT_DOUBLE_EQ(pl.netProfit, -35);
    EXPECT_DOUBLE_EQ(pl.netMarginPercentage(), 0);

    // Each share is rounded by itself, so three equal lines show 33.3 % and add up to 99.9, not
    // 100.
    StoreTestAccess{*store}.setTransactions({spend(10, "A"), spend(10, "B"), spend(10, "C")});
    for (const auto& line : QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::week).operatingExpenses)
        EXPECT_DOUBLE_EQ(line.percentageOfTotal, 33.3);
}

TEST_F(QuickStatementsTest, OwnerMoneyIsNotTrading) {
    // The 5,000 put in and the 300 drawn out appear in neither revenue nor expenses, leaving 100 −
    // 40 = 60.
    StoreTestAccess{*store}.setTransactions(
        {income(100, "Sales"), income(5000, "Owner Contribution"), spend(300, "Owner Drawings"), spend(40, "Rent")});
    const auto pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month);
    EXPECT_DOUBLE_EQ(pl.totalRevenue, 100);
    EXPECT_DOUBLE_EQ(pl.totalOperatingExpenses, 40);
    EXPECT_DOUBLE_EQ(pl.netProfit, 60);
}

TEST_F(QuickStatementsTest, CodedBreakdownLineHasItsThreeKeys) {
    const CategoryExpenseBreakdown line{"Rent", 12.5, 40};
    EXPECT_EQ(line.id(), "Rent");
    const auto encoded = json::encode(line).value();
    EXPECT_EQ(encoded, json::Json::parse(R"({"category":"Rent","amount":12.5,"percentageOfTotal":40.0})"));
    EXPECT_EQ(json::decode<CategoryExpenseBreakdown>(encoded).value(), line);
    // Decoding is strict: a line without its percentage is an error, not a line with a share of 0.
    EXPECT_FALSE(json::decode<CategoryExpenseBreakdown>(json::Json::parse(R"({"category":"Rent","amount":1})")).ok());
}

TEST_F(QuickStatementsTest, BalanceSheetEquityIsWhatTheAssetsLeaveOverTheLiabilities) {
    // Paid from the owner's own pocket, so this 15 must not reduce the business's cash; the sheet
    // adds it back after counting it among the money out.
    Transaction paidPersonally = spend(15, "Supplies");
    paidPersonally.paymentSource = PaymentSource::personal;
    StoreTestAccess{*store}.setTransactions({income(100, "Sales"), income(200, "Capital"), spend(700, "Rent"),
                                             spend(50, "Owner drawings"), paidPersonally});
    StoreTestAccess{*store}.setInvoices({invoice(250, at(2026, 5, 20))});
    StoreTestAccess{*store}.setBills({postedBill(80, at(2026, 5, 12))});
    changeBusiness([](Business& b) {
        b.openingBalance = 100;
        b.incomeTaxReserveRate = 0.0;
        b.usageMode = AppUsageMode::personal;  // no reserve
    });
    const auto sheet = QuickStatements(*store).generateBalanceSheet();
    // 100 opening + 300 in − 765 out + 15 paid personally.
    EXPECT_DOUBLE_EQ(sheet.cashAndBank, -350);
    EXPECT_DOUBLE_EQ(sheet.accountsReceivable, 250);
    // Overdrawn cash stays on the asset side as a negative: −350 + 250 = −100. Equity is the
    // remainder, −100 − 80 = −180, and falls wholly to retained earnings; the capital paid in and
    // the drawings get no owner's equity line here.
    EXPECT_DOUBLE_EQ(sheet.totalAssets, -100);
    EXPECT_DOUBLE_EQ(sheet.accountsPayable, 80);
    EXPECT_DOUBLE_EQ(sheet.totalLiabilities, 80);
    EXPECT_DOUBLE_EQ(sheet.ownersEquity, 0);
    EXPECT_DOUBLE_EQ(sheet.retainedEarnings, -180);
    EXPECT_DOUBLE_EQ(sheet.totalEquity, -180);
    EXPECT_DOUBLE_EQ(sheet.totalLiabilitiesAndEquity, -100);
    EXPECT_TRUE(sheet.isBalanced) << "no journal entry, nothing out of balance";
    EXPECT_EQ(sheet.asOfDate, clock->now());
}

TEST_F(QuickStatementsTest, BalanceSheetTaxLinesComeFromTheJournalsTaxAccounts) {
    auto books = makeStore();
    Transaction supplies = spend(110, "Supplies");
    supplies.taxAmount = 10;
    supplies.taxRate = 0.1;
    supplies.isTaxDeductible = true;
    Transaction wages = spend(1000, "Wages");  // no GST on wages
    wages.isTaxDeductible = true;
    Transaction sale = income(550, "Sales");
    sale.taxAmount = 50;
    sale.taxRate = 0.1;
    for (const auto& t : {supplies, wages, sale}) ASSERT_TRUE(TransactionOperations(*books).addTransaction(t));
    // Still unpaid, yet its 20 of GST (220 − 220 / 1.1) counts as collected once the invoice is
    // booked. With the 50 on the sale it makes the 70 expected in the tax payable.
    Invoice sent = invoice(220, at(2026, 5, 20));
    sent.taxRate = 0.1;  // 20 of GST in the total
    sent.status = InvoiceStatus::sent;
    ASSERT_TRUE(InvoiceOperations(*books).addInvoice(sent));

    const auto sheet = QuickStatements(*books).generateBalanceSheet();
    EXPECT_DOUBLE_EQ(sheet.taxReceivable, 10) << "the GST actually paid, not 10 % of all deductible spending";
    EXPECT_DOUBLE_EQ(sheet.taxPayable, BookFigures(*books).taxReserved() + 70) << "the reserve and the GST collected";
    EXPECT_DOUBLE_EQ(sheet.retainedEarnings, roundMoney(sheet.totalAssets - sheet.totalLiabilities));
    EXPECT_TRUE(sheet.isBalanced);
}

TEST_F(QuickStatementsTest, BalanceSheetShowsAJournalThatDoesNotBalance) {
    StoreTestAccess{*store}.setTransactions({income(100, "Sales")});
    // One cent apart is already out of balance, so the check allows no tolerance at cent level.
    StoreTestAccess{*store}.setJournalEntries(
        {journal({posting("1010", "Cash & Bank", BalanceDirection::debit, 100),
                  posting("4010", "Sales Revenue", BalanceDirection::credit, 99.99)})});
    EXPECT_FALSE(QuickStatements(*store).generateBalanceSheet().isBalanced);
    // As doubles, 0.1 + 0.2 is not equal to 0.3. In cents it is 10 + 20 = 30, so this journal must
    // count as balanced.
    StoreTestAccess{*store}.setJournalEntries(
        {journal({posting("1010", "Cash & Bank", BalanceDirection::debit, 0.1),
                  posting("1010", "Cash & Bank", BalanceDirection::debit, 0.2),
                  posting("4010", "Sales Revenue", BalanceDirection::credit, 0.3)})});
    EXPECT_TRUE(QuickStatements(*store).generateBalanceSheet().isBalanced) << "compared in whole cents";
}

TEST_F(QuickStatementsTest, EmptyBookGivesAZeroBalancedSheet) {
    const auto sheet = QuickStatements(*store).generateBalanceSheet();
    // Even an empty book's sheet carries the clock's time and counts as balanced, as zero debits
    // equal zero credits.
    EXPECT_EQ(sheet, (BalanceSheetStatement{.asOfDate = clock->now(), .isBalanced = true}));
}

TEST_F(QuickStatementsTest, TrialBalanceNetsReversalsAndKeepsTheLastName) {
    const auto sale = journal({posting("1010", "Bank", BalanceDirection::debit, 500),
                               posting("4000", "Sales", BalanceDirection::credit, 500)});
    const auto reversal = journal({posting("4000", "Sales Revenue", BalanceDirection::debit, 500),
                                   posting("1010", "Bank", BalanceDirection::credit, 500)},
                                  sale.id);
    const auto second = journal({posting("1010", "Bank", BalanceDirection::debit, 500),
                                 posting("4000", "Sales", BalanceDirection::credit, 500)});
    // The reversal stands first and names the account "Sales Revenue"; the sale after it says
    // "Sales", and the later name in the list wins. A reversal removes nothing: its postings add
    // to the opposite side, giving 500 and 500 with a net of 0.
    StoreTestAccess{*store}.setJournalEntries({reversal, sale});
    auto trial = QuickStatements(*store).computeTrialBalanceFromLedger();
    ASSERT_EQ(trial.size(), 2u);
    EXPECT_EQ(trial.at("1010"), (TrialBalanceAccountSummary{"1010", "Bank", 500, 500, 0}));
    EXPECT_EQ(trial.at("4000"), (TrialBalanceAccountSummary{"4000", "Sales", 500, 500, 0}));

    // A credit-normal account keeps the plain debits − credits sign.
    StoreTestAccess{*store}.setJournalEntries({second});
    trial = QuickStatements(*store).computeTrialBalanceFromLedger();
    EXPECT_EQ(trial.at("4000"), (TrialBalanceAccountSummary{"4000", "Sales", 0, 500, -500}));
    EXPECT_EQ(trial.at("1010"), (TrialBalanceAccountSummary{"1010", "Bank", 500, 0, 500}));
}

}  // namespace
}  // namespace vorstel::testing
