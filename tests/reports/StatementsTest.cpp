/*
 * Checks the profit and loss, balance sheet, trial balance, general ledger, cash summary and cash
 * flow against small journals whose figures can be worked by hand. A test puts its entries in the
 * store, then asks engine() for a report and reads the cells by row id and column. The columns
 * follow the ranges passed in, and value() reads the first one unless told otherwise. Several
 * tests then hand the report to expectDrillsAddUp, which ties the cells back to the ledger lines
 * behind them. Because the store is shared within a test, the journal has to be set before the
 * report is asked for.
 */
#include "ReportsFixture.h"

namespace vorstel::testing {
namespace {

class StatementsTest : public ReportsFixture {
protected:
    // Both ends are days inside the range, so the 31st belongs to July and the opening figures
    // stop at 30 June.
    ReportRange july() const { return range(2025, 7, 1, 2025, 7, 31); }
    ReportRange june() const { return range(2025, 6, 1, 2025, 6, 30); }
    // A sale of 110 (100 revenue, 10 tax) and a purchase of 44 booked to cost of goods, in July.
    void saleAndPurchase() {
        // The purchase of 9 July is listed before the sale of 2 July. The balance sheet test
        // relies on this order when it expects the resolved earnings as -44, then 100.
        setJournal({entry(at(2025, 7, 9), {debit("5010", 44), credit("1010", 44)}, "Stock"),
                    entry(at(2025, 7, 2), {debit("1010", 110), credit("4010", 100), credit("2020", 10)}, "Sale")});
    }
    // Every drill of the report resolves to lines whose rounded sum is its cell.
    void expectDrillsAddUp(const ReportData& report) {
        const auto e = engine();
        for (const auto& row : report.rows)
            for (const auto& cell : row.cells) {
                // Some cells carry no drill, such as the zero side of a trial balance row or an
                // investing line of 0. They are passed over, so a drill that ought to be there has
                // to be checked by the test itself.
                if (!cell.drill) continue;
                // The comparison is exact, so the drill's total has to be rounded just as the cell
                // was.
                EXPECT_EQ(e.total(*cell.drill), cell.value) << report.title << " " << row.id;
            }
    }
    // Keeps the report's row order, so comparing the result checks the layout as well as which
    // rows exist.
    static std::vector<std::string> ids(const ReportData& report) {
        std::vector<std::string> out;
        for (const auto& row : report.rows) out.push_back(row.id);
        return out;
    }
};

TEST_F(StatementsTest, ProfitAndLossOfASaleAndAPurchase) {
    saleAndPurchase();
    // Two ranges give two columns: July is cell 0 and June is cell 1.
    const auto pl = engine().profitAndLossReport({july(), june()});
    EXPECT_EQ(ids(pl), (std::vector<std::string>{"h-rev", "4010", "t-rev", "h-cogs", "5010", "t-cogs", "gp", "h-opex",
                                                 "t-opex", "np"}));
    // Costs are shown as positive figures and taken off: gp is 100 - 44 = 56, and np is 56 - 0 of
    // operating expenses = 56.
    const std::vector<std::pair<std::string, double>> expected{
        {"4010", 100}, {"t-rev", 100}, {"5010", 44}, {"t-cogs", 44}, {"gp", 56}, {"t-opex", 0}, {"np", 56}};
    for (const auto& [id, figure] : expected) {
        EXPECT_EQ(value(pl, id), figure) << id;
        EXPECT_EQ(value(pl, id, 1), 0) << id;  // June had nothing, yet the lines are listed
    }
    EXPECT_EQ(pl.row("4010")->label, "Sales Revenue");
    EXPECT_EQ(pl.row("np")->cells[0].drill->subtitle, "1 Jul 2025 \u2013 31 Jul 2025");
    expectDrillsAddUp(pl);

    // Narrowed to one account, the report drops the 5010 row but keeps its section's total at 0.
    // The bottom line becomes 100 - 0 = 100, which is the account's share and not the profit of
    // the books.
    const auto narrowed = engine().profitAndLossReport({july()}, "4010");
    EXPECT_EQ(narrowed.row("5010"), nullptr);
    EXPECT_EQ(value(narrowed, "t-cogs"), 0);
    EXPECT_EQ(value(narrowed, "np"), 100);
}

// The statement's totals are the journal's (invoiced and billed, the tax set aside), not money as
// it moved with the tax in it, and their labels say so in the book's own word for the tax.
TEST_F(StatementsTest, ProfitAndLossTotalsSayTheirBasisInTheBooksTaxWord) {
    saleAndPurchase();
    const struct {
        const char* country;
        const char* revenue;
        const char* expenses;
        const char* net;
    } cases[] = {
        {"Australia", "Total revenue (invoiced, excl. GST)", "Total operating expenses (billed, excl. GST)",
         "Net profit (invoiced and billed, excl. GST)"},
        {"United Kingdom", "Total revenue (invoiced, excl. VAT)", "Total operating expenses (billed, excl. VAT)",
         "Net profit (invoiced and billed, excl. VAT)"},
        {"United States", "Total revenue (invoiced, excl. sales tax)",
         "Total operating expenses (billed, excl. sales tax)", "Net profit (invoiced and billed, excl. sales tax)"},
    };
    for (const auto& c : cases) {
        // A copy of the current business is changed and put back, so its other fields stay as they
        // were. The report has to be made after that, as its labels follow the country in the
        // store.
        Business business = store->currentBusiness();
        business.country = c.country;
        StoreTestAccess{*store}.setCurrentBusiness(business);
        const auto pl = engine().profitAndLossReport({july()});
        EXPECT_EQ(pl.row("t-rev")->label, c.revenue);
        EXPECT_EQ(pl.row("t-opex")->label, c.expenses);
        EXPECT_EQ(pl.row("np")->label, c.net);
        // The sale of 110 holds 10 of tax: the revenue stated without it.
        EXPECT_EQ(value(pl, "t-rev"), 100) << c.country;
    }
}

TEST_F(StatementsTest, BalanceSheetOfTheSameBooks) {
    saleAndPurchase();
    // Only the end of the range matters.
    const auto sheet = engine().balanceSheetReport({range(2025, 8, 31, 2025, 7, 31)});
    // Cash is 110 - 44 = 66. Against it stand 10 of tax owed and 100 - 44 = 56 of earnings, and 10
    // + 56 = 66 again.
    const std::vector<std::pair<std::string, double>> expected{{"1010", 66}, {"t-a", 66}, {"2020", 10}, {"t-l", 10},
                                                               {"re", 56},   {"t-e", 56}, {"t-le", 66}};
    for (const auto& [id, figure] : expected) EXPECT_EQ(value(sheet, id), figure) << id;
    EXPECT_EQ(sheet.row("2020")->label, "Tax Payable");
    // The journal has no entry to an earnings account: the row is worked out from the revenue and
    // cost postings, which is why its drill resolves to those lines.
    EXPECT_EQ(sheet.row("re")->label, "Retained earnings (profit to date)");
    EXPECT_EQ(sheet.row("1010")->cells[0].drill->subtitle, "As at 31 Jul 2025");
    EXPECT_FALSE(sheet.warning.has_value());
    EXPECT_TRUE(sheet.asAt);
    std::vector<double> earnings;
    for (const auto& l : engine().resolve(*sheet.row("re")->cells[0].drill)) earnings.push_back(l.amount);
    // Each line is signed by its effect on profit, so the cost comes back negative: -44 + 100 =
    // 56.
    EXPECT_EQ(earnings, (std::vector<double>{-44, 100}));
    expectDrillsAddUp(sheet);
}

TEST_F(StatementsTest, UnbalancedBooksWarnAndStillShowFigures) {
    // Debits exceed credits by 10, which makes assets 100 against 90 on the other side.
    JournalEntry lopsided = entry(at(2025, 7, 3), {debit("1010", 100), credit("4010", 90)});
    setJournal({lopsided});
    const auto sheet = engine().balanceSheetReport({july()});
    // The first check ties the warning to the engine's constant and the next one spells the text
    // out, so rewording the constant alone still fails here.
    EXPECT_EQ(sheet.warning, std::string(ReportEngine::kBalanceSheetWarning));
    EXPECT_EQ(sheet.warning,
              "This balance sheet does not balance: assets differ from liabilities plus equity. Some "
              "ledger entries are unbalanced.");
    EXPECT_EQ(value(sheet, "t-a"), 100);
    const auto trial = engine().trialBalanceReport(july());
    EXPECT_EQ(trial.warning, "Debits and credits are not equal. Some ledger entries are unbalanced.");
    // The gap stays visible in the total row, 100 - 90 = 10, with no balancing line added.
    EXPECT_EQ(value(trial, "total", 0) - value(trial, "total", 1), 10);
}

TEST_F(StatementsTest, TrialBalanceOfAnOverdrawnCashAccount) {
    // Cash takes 30 in and pays 30 and 20 out, ending at -20. A negative debit balance moves to
    // the credit column as 20.
    setJournal({entry(at(2025, 7, 5), {debit("6050", 20), credit("1010", 20)}, "Rent"),
                entry(at(2025, 7, 1), {debit("1010", 30), credit("4010", 30)}),
                entry(at(2025, 7, 2), {debit("6010", 30), credit("1010", 30)})});
    const auto trial = engine().trialBalanceReport(july());
    EXPECT_EQ(trial.columns, (std::vector<std::string>{"Debit", "Credit"}));
    const ReportRow* cash = trial.row("1010");
    // Stops the test when the row is missing, as the lines below read through the pointer.
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->label, "1010 Cash & Bank");
    EXPECT_EQ(cash->cells[0], ReportCell{0});
    EXPECT_EQ(cash->cells[1].value, 20);
    // The -1 turns the account's debit balance of -20 into the 20 shown, so the drill adds up to
    // its cell.
    EXPECT_EQ(cash->cells[1].drill->accounts, (AccountMap{{"1010", -1}}));
    EXPECT_EQ(value(trial, "4010", 1), 30);
    // The totals add net balances, not turnover: debits are 20 + 30 = 50, while the debits posted
    // come to 80.
    EXPECT_EQ(value(trial, "total", 0), 50);
    EXPECT_EQ(value(trial, "total", 1), 50);
    EXPECT_FALSE(trial.warning.has_value());
    expectDrillsAddUp(trial);

    // An account netting to 0 has no trial-balance row but stays on the balance sheet.
    setJournal({entry(at(2025, 7, 1), {debit("1010", 30), credit("4010", 30)}),
                entry(at(2025, 7, 2), {debit("1020", 30), credit("1010", 30)})});
    EXPECT_EQ(engine().trialBalanceReport(july()).row("1010"), nullptr);
    EXPECT_EQ(value(engine().balanceSheetReport({july()}), "1010"), 0);
}

TEST_F(StatementsTest, GeneralLedgerForJuly) {
    setJournal({entry(at(2025, 7, 10), {debit("1010", 50), credit("4010", 50)}),
                entry(at(2025, 6, 15), {debit("1010", 100), credit("4010", 100)}),
                entry(at(2025, 8, 1), {debit("6010", 9), credit("1010", 9)})});
    // The entry of 1 August lies past the range. Account 6010 has no other posting, so neither it
    // nor a heading for its type appears.
    const auto ledger = engine().generalLedgerReport(july());
    EXPECT_EQ(ids(ledger), (std::vector<std::string>{"h-Asset", "1010", "h-Revenue", "4010", "total"}));
    EXPECT_EQ(ledger.row("h-Asset")->label, "Asset");
    EXPECT_EQ(ledger.row("1010")->label, "1010 Cash & Bank");
    EXPECT_EQ(ledger.row("4010")->label, "4010 Sales Revenue");
    auto figures = [&](std::string_view id) {
        std::vector<double> out;
        for (const auto& c : ledger.row(id)->cells) out.push_back(c.value);
        return out;
    };
    // The cells are opening, debits, credits and closing, here 100 + 50 - 0 = 150. Revenue grows
    // on the credit side, so 4010 also reads as positive.
    EXPECT_EQ(figures("1010"), (std::vector<double>{100, 50, 0, 150}));
    EXPECT_EQ(figures("4010"), (std::vector<double>{100, 0, 50, 150}));
    // Opening and closing are summed as debits less credits, so 100 - 100 and 150 - 150 both come
    // to 0.
    EXPECT_EQ(figures("total"), (std::vector<double>{0, 50, 50, 0}));
    const ReportDrill& opening = *ledger.row("1010")->cells[0].drill;
    EXPECT_EQ(opening.subtitle, "Opening, before 1 Jul 2025");
    // The opening drill ends the day before the range starts, so no posting counts in both the
    // opening and the movement.
    EXPECT_EQ(opening.range.end, at(2025, 6, 30));
    EXPECT_EQ(ledger.row("4010")->cells[2].drill->side, BalanceDirection::credit);
    expectDrillsAddUp(ledger);
}

TEST_F(StatementsTest, CashSummaryAndCashFlow) {
    setJournal({entry(at(2025, 7, 9), {debit("5010", 44), credit("1010", 44)}),
                entry(at(2025, 7, 2), {debit("1010", 110), credit("4010", 100), credit("2020", 10)}),
                entry(at(2025, 7, 1), {debit("1010", 1000), credit("3010", 1000)}, "Owner puts money in"),
                entry(at(2025, 6, 20), {debit("1010", 200), credit("4010", 200)})});
    const auto summary = engine().cashSummaryReport({july()});
    // Money in is 110 + 1,000 = 1,110; the 200 of 20 June lies outside the range.
    EXPECT_EQ(value(summary, "in"), 1110);
    EXPECT_EQ(value(summary, "out"), 44);
    EXPECT_EQ(value(summary, "net"), 1066);
    EXPECT_EQ(engine().resolve(*summary.row("out")->cells[0].drill).front().amount, 44);
    expectDrillsAddUp(summary);

    const auto flow = engine().cashFlowReport({july(), june()});
    // Operating cash is 110 - 44 = 66, the owner's money is financing, and the close is 200 + 66 +
    // 1,000 = 1,266.
    const std::vector<std::pair<std::string, double>> expected{{"open", 200}, {"op", 66},    {"inv", 0},
                                                               {"fin", 1000}, {"net", 1066}, {"close", 1266}};
    for (const auto& [id, figure] : expected) EXPECT_EQ(value(flow, id), figure) << id;
    EXPECT_EQ(value(flow, "open", 1), 0);
    // June closes at the 200 with which July opens.
    EXPECT_EQ(value(flow, "close", 1), 200);
    EXPECT_EQ(flow.row("inv")->cells[0].drill, std::nullopt);
    EXPECT_TRUE(flow.row("h-fin")->cells.empty());
    EXPECT_EQ(flow.row("open")->cells[0].drill->subtitle, "Before 1 Jul 2025");
    expectDrillsAddUp(flow);
}

TEST_F(StatementsTest, CashSummaryOfASaleAndAPurchase) {
    saleAndPurchase();
    const auto summary = engine().cashSummaryReport({july()});
    // Cash counts the sale with its tax, 110, where the profit and loss states 100 for the same
    // books.
    EXPECT_EQ(value(summary, "in"), 110);
    EXPECT_EQ(value(summary, "out"), 44);
    EXPECT_EQ(value(summary, "net"), 66);
}

TEST_F(StatementsTest, EmptyBooksBackwardsRangesAndNoRanges) {
    // No journal has been set yet, so this is the report of empty books: headings and totals stay
    // and account rows are absent.
    const auto pl = engine().profitAndLossReport({july()});
    EXPECT_EQ(ids(pl),
              (std::vector<std::string>{"h-rev", "t-rev", "h-cogs", "t-cogs", "gp", "h-opex", "t-opex", "np"}));
    EXPECT_FALSE(pl.hasFigures());
    EXPECT_EQ(ids(engine().balanceSheetReport({july()})),
              (std::vector<std::string>{"h-a", "t-a", "h-l", "t-l", "h-e", "re", "t-e", "t-le"}));
    EXPECT_EQ(ids(engine().trialBalanceReport(july())), (std::vector<std::string>{"total"}));
    EXPECT_FALSE(engine().trialBalanceReport(july()).warning.has_value());

    saleAndPurchase();
    const auto backwards = engine().profitAndLossReport({range(2025, 7, 31, 2025, 7, 1)});
    EXPECT_FALSE(backwards.hasFigures());
    // With no ranges the rows keep their order but have no cells, so code reading cell 0 must
    // check first.
    const auto none = engine().profitAndLossReport({});
    EXPECT_EQ(ids(none),
              (std::vector<std::string>{"h-rev", "t-rev", "h-cogs", "t-cogs", "gp", "h-opex", "t-opex", "np"}));
    for (const auto& row : none.rows) EXPECT_TRUE(row.cells.empty()) << row.id;
    EXPECT_TRUE(engine().cashFlowReport({}).rows.at(0).cells.empty());
    // A backwards range: the closing figures are as at its end, not opening plus movement.
    const auto flow = engine().cashFlowReport({range(2025, 7, 31, 2025, 7, 5)});
    // The opening takes what came before 31 July, 110 - 44 = 66. The close takes what came up to 5
    // July, which is the sale's 110 alone.
    EXPECT_EQ(value(flow, "open"), 66);
    EXPECT_EQ(value(flow, "net"), 0);
    EXPECT_EQ(value(flow, "close"), 110);
    expectDrillsAddUp(flow);
    const auto ledger = engine().generalLedgerReport(range(2025, 7, 31, 2025, 7, 5));
    EXPECT_EQ(value(ledger, "1010", 3), 110);
    expectDrillsAddUp(ledger);
}

TEST_F(StatementsTest, AReversalPostedInAugustNetsJulyToZero) {
    const JournalEntry sale = entry(at(2025, 7, 20), {debit("1010", 110), credit("4010", 110)});
    // The reversal is dated 4 August but counts on the sale's day, 20 July. July then shows 110 in
    // and 110 out, and August has no figures.
    setJournal({reversal(sale, at(2025, 8, 4)), sale});
    EXPECT_EQ(value(engine().cashFlowReport({july()}), "net"), 0);
    EXPECT_EQ(value(engine().cashSummaryReport({july()}), "in"), 110);
    EXPECT_EQ(value(engine().cashSummaryReport({july()}), "out"), 110);
    EXPECT_FALSE(engine().cashFlowReport({range(2025, 8, 1, 2025, 8, 31)}).hasFigures());
}

}  // namespace
}  // namespace vorstel::testing
