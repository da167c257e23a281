// The page, report and statement-import tools over the fixture's in-memory books: what they ask
// the window to show, and the report figures getReport reads back.
#include "agent/AgentFixture.h"
#include "agent/AgentScreenTools.h"
#include "model/DesktopPage.h"
#include "reports/ReportKind.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel::testing {
namespace {

// Runs the screen, report and import tools against callbacks that only record what the window
// would have been asked to show. The constructor attaches the tools with two lambdas, which append
// each page to pages and each report to reports; tests then compare those lists with the text the
// tool returned. Both lists grow through a test, so one that runs several cases either clears them
// or counts on from before. Expenses for the report figures are booked through spent, and the last
// test checks the report kinds without any books.
class AgentScreenToolsTest : public AgentFixture {
protected:
    AgentScreenToolsTest() {
        AgentScreenTools::attach(tools, {.requestPage = [this](std::string page) { pages.push_back(std::move(page)); },
                                         .requestReport = [this](SavedReport report) { reports.push_back(report); }});
    }

    // The expense is dated now, so it falls within this month, the period a report takes when none
    // is given. The category is moved only after expense has used it. A failed booking is noted
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    Transaction spent(std::string category, double amount) {
        Transaction t = expense(category, amount, clock->now());
        t.category = std::move(category);
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
        return t;
    }

    std::vector<std::string> pages;
    std::vector<SavedReport> reports;
};

TEST_F(AgentScreenToolsTest, EveryScreenRowAndTheImportRowHasARunStepAndNoCommit) {
    for (const auto& tool : tools.group(AgentTools::Group::screens)) {
        EXPECT_TRUE(tool.run) << tool.name;
        // Without a commit step there is nothing to confirm: a screen tool does all its work in
        // its run step.
        EXPECT_FALSE(tool.commit) << tool.name;
    }
    for (const auto& tool : tools.group(AgentTools::Group::importers)) EXPECT_TRUE(tool.run) << tool.name;
}

TEST_F(AgentScreenToolsTest, TheSummariesListThePagesAndReportsOfTheWindow) {
    // The wording is compared whole, so adding, renaming or reordering a page means changing this
    // text too.
    EXPECT_EQ(tools.named("openPage")->summary,
              "show a page: Overview, Transactions, Accounts, Invoices, Quotes, Recurring, Customers, Bills, GST & "
              "Tax, Reports, Archive, Settings");
    EXPECT_EQ(tools.named("openReport")->summary,
              "show a report on screen: Profit & Loss, Balance Sheet, Cash Flow, Cash Summary, Trial Balance, General "
              "Ledger, Sales, Expenses, Aged Receivables, Aged Payables, GST, Bank Reconciliation, Account "
              "Transactions; period is thisMonth, lastMonth, thisQuarter or financialYear");
}

TEST_F(AgentScreenToolsTest, OpenPageRequestsThePageItNamesOrSaysThereIsNone) {
    struct Case {
        std::optional<std::string> page;
        std::optional<std::string> opened;
        std::string said;
    };
    // The request carries the window's own title, not the words typed: "gst" opens "GST & Tax",
    // and case and surrounding white space are ignored. A name that matches nothing is repeated in
    // the failure, so a missing one leaves a gap before the full stop.
    const std::vector<Case> cases = {
        {"bills", "Bills", "The Bills page is open."},
        {"gst", "GST & Tax", "The GST & Tax page is open."},
        {"  Settings\n", "Settings", "The Settings page is open."},
        {"home", std::nullopt, "There is no page called home."},
        {std::nullopt, std::nullopt, "There is no page called ."},
    };
    for (const auto& c : cases) {
        // One fixture serves all the cases, so a page left from the case before would break the
        // exact comparison below.
        pages.clear();
        AgentToolArguments arguments;
        // For the last case the key is left out altogether, not set to an empty string.
        if (c.page) arguments["page"] = *c.page;
        const auto result = run("openPage", arguments);
        if (c.opened) {
            EXPECT_EQ(textOf(result), c.said);
            EXPECT_EQ(pages, std::vector<std::string>{*c.opened});
        } else {
            EXPECT_EQ(failureOf(result), c.said);
            EXPECT_TRUE(pages.empty()) << c.said;
        }
    }
}

TEST_F(AgentScreenToolsTest, OpenReportOpensTheReportsPageThenTheReportOverThePeriod) {
    EXPECT_EQ(textOf(run("openReport", {{"report", "profit"}, {"period", "lastMonth"}})),
              "The Profit & Loss report for last month is open.");
    EXPECT_EQ(pages, std::vector<std::string>{"Reports"});
    // Stops the test here if no report arrived, since reports[0] below would then read past the
    // end.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Profit & Loss");
    EXPECT_EQ(reports[0].kind, "Profit & Loss");
    EXPECT_EQ(reports[0].period, ReportPeriod::lastMonth);
    EXPECT_EQ(reports[0].compare, ReportCompare::none);
    // One set field is enough to fail this: a report opened from chat carries no custom start,
    // account, group or ledger account.
    EXPECT_FALSE(reports[0].customStart || reports[0].account || reports[0].group || reports[0].ledgerAccount);

    // "profit" is accepted as a short name, but that does not extend to other shortenings such as
    // "balance" or "P&L". The loop variable is a std::string so that it can be joined to the
    // literals.
    for (const std::string name : {"profit and loss", "P&L", "balance"}) {
        EXPECT_EQ(failureOf(run("openReport", {{"report", name}})), "There is no report called " + name + ".");
    }
    EXPECT_EQ(reports.size(), 1u) << "a report that is not named opens nothing";
}

TEST_F(AgentScreenToolsTest, APeriodIsNamedIgnoringCaseAndSpacesAndIsThisMonthOtherwise) {
    // An unknown period is not refused but quietly becomes this month, and "custom" is treated as
    // unknown too. Since thisMonth is also the fallback, it is the rows for the quarter, last
    // month and the financial year that prove the matching.
    const std::vector<std::pair<std::optional<std::string>, ReportPeriod>> cases = {
        {"this month", ReportPeriod::thisMonth},     {"THIS MONTH", ReportPeriod::thisMonth},
        {"thisMonth", ReportPeriod::thisMonth},      {"financial year", ReportPeriod::financialYear},
        {"This Quarter", ReportPeriod::thisQuarter}, {"last month", ReportPeriod::lastMonth},
        {"this year", ReportPeriod::thisMonth},      {"ytd", ReportPeriod::thisMonth},
        {"last quarter", ReportPeriod::thisMonth},   {"custom", ReportPeriod::thisMonth},
        {std::nullopt, ReportPeriod::thisMonth},
    };
    for (const auto& [text, expected] : cases) {
        AgentToolArguments arguments;
        if (text) arguments["period"] = *text;
        EXPECT_EQ(AgentScreenTools::period(arguments), expected) << text.value_or("(none)");
    }
}

TEST_F(AgentScreenToolsTest, GetReportReadsTheReportRowsWithMoneyInDollarsAndCents) {
    spent("Supplies", 1234.5);
    spent("Fuel", 80);
    const std::string text = textOf(run("getReport", {{"report", "expenses"}, {"period", "this month"}}));
    EXPECT_TRUE(text.starts_with("Expenses, this month:\n")) << text;
    // The leading newline ties the match to the start of a row. Amounts have two decimals and no
    // thousands separator, so 1234.5 reads $1234.50.
    EXPECT_NE(text.find("\nSupplies  $1234.50"), std::string::npos) << text;
    EXPECT_NE(text.find("\nFuel  $80.00"), std::string::npos) << text;
    EXPECT_TRUE(pages.empty() && reports.empty()) << "reading a report shows nothing";

    const std::string profit = textOf(run("getReport", {{"report", "profit"}}));
    EXPECT_TRUE(profit.starts_with("Profit & Loss, this month:\n")) << profit;
    // With no income booked, the result is 0 - (1234.50 + 80.00) = -1314.50, and the minus goes
    // before the dollar sign.
    EXPECT_NE(profit.find("-$1314.50"), std::string::npos) << "a loss is written with its sign: " << profit;

    EXPECT_EQ(failureOf(run("getReport", {{"report", "P&L"}})), "There is no report called P&L.");
}

TEST_F(AgentScreenToolsTest, TheAgedReportsAreReadAsAtToday) {
    // The period asked for is lastMonth, yet the heading says today: aged reports do not use
    // dates, as usesDates confirms below.
    const std::string text = textOf(run("getReport", {{"report", "Aged Payables"}, {"period", "lastMonth"}}));
    EXPECT_TRUE(text.starts_with("Aged Payables, as at today:")) << text;
}

TEST_F(AgentScreenToolsTest, AReportOfManyRowsIsReadToItsFirstForty) {
    // Numbers from 100 to 144 give 45 distinct categories, five more rows than are read, so the
    // total row falls outside.
    for (int i = 0; i < 45; ++i) spent("Category " + std::to_string(100 + i), 10 + i);
    const std::string text = textOf(run("getReport", {{"report", "Expenses"}}));
    const auto lines = std::count(text.begin(), text.end(), '\n');
    // This counts newlines, not lines: one after the heading and 39 between the forty rows, with
    // none after the last.
    EXPECT_EQ(lines, 40) << "the heading's line and forty rows";
    EXPECT_EQ(text.find("Total"), std::string::npos) << "the total row is beyond the first forty";
}

TEST_F(AgentScreenToolsTest, ImportStatementOpensTheTransactionsPageEveryTime) {
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(textOf(run("importStatement", {})),
                  "The Transactions page is open. Choose Import there and pick the statement file; I can't read files "
                  "from chat.");
    // The second call asks for the page again even though it was the last one requested.
    EXPECT_EQ(pages, (std::vector<std::string>{"Transactions", "Transactions"}));
}

TEST(ReportKinds, TitlesOrderDatesAndGroupings) {
    std::vector<std::string> titles;
    for (const auto& c : allCases<ReportKind>()) titles.emplace_back(c.raw);
    // These titles are the raw values of the enum, in the order in which openReport's summary
    // lists them.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Profit & Loss", "Balance Sheet", "Cash Flow", "Cash Summary", "Trial Balance",
                                        "General Ledger", "Sales", "Expenses", "Aged Receivables", "Aged Payables",
                                        "GST", "Bank Reconciliation", "Account Transactions"}));
    for (const auto& c : allCases<ReportKind>())
        EXPECT_EQ(usesDates(c.value), c.value != ReportKind::agedReceivables && c.value != ReportKind::agedPayables)
            << c.raw;
    EXPECT_EQ(groupings(ReportKind::sales), (std::vector<std::string>{"Category", "Customer", "Month"}));
    EXPECT_EQ(groupings(ReportKind::expenses), (std::vector<std::string>{"Category", "Supplier / payee", "Month"}));
    EXPECT_TRUE(groupings(ReportKind::gst).empty());
    EXPECT_EQ(enumFromRaw<ReportKind>("GST"), ReportKind::gst);
    // The raw lookup is exact about case. That "expenses" works in getReport is therefore due to
    // the tool's own matching, not to this function.
    EXPECT_EQ(enumFromRaw<ReportKind>("gst"), std::nullopt);
}

}  // namespace
}  // namespace vorstel::testing
