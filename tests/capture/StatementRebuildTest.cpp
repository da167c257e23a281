// Collapsed PDF rows: rebuilding "date description figures" lines into a table, with directions
// and lost amounts worked out from the running balance.
#include "StatementTestSupport.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

using Unsure = std::map<std::string, std::string>;

// Each test hands raw lines to the fixture's rebuild and checks the three parts of the result:
// tab-separated text, a map of doubtful rows, and lines that gave no row. Rows leave with a signed
// amount and no balance. The map is keyed by the whole finished row, sign included, so a changed
// sign also changes the key. GoogleTest builds a new fixture, and so a new parser, for each test.
class StatementRebuildTest : public ::testing::Test {
protected:
    // The views borrow from the caller's strings, which are gone once the statement that calls
    // this ends. Tests read the result later, so it must own its text.
    std::optional<BankStatementParser::RebuiltStatement> rebuild(const std::vector<std::string>& lines) {
        return harness.parser->tabulateCollapsedRows(std::vector<std::string_view>(lines.begin(), lines.end()));
    }

    ParserHarness harness;
    // Opens every rebuilt text. Rows follow a newline each, with none after the last.
    const std::string header = "Date\tDescription\tAmount";
    const std::string undecided = "Nothing in the file says if this is money in or out. Check it.";
    const std::string fromNext = "Money in or out was worked out from the balance after it. Check it.";
    const std::string fromBalances = "The amount was rebuilt from the balances. Check it.";
};

// 1,000.00 to 995.50 is a fall of 4.50, so Coffee is negative; 995.50 to 2,995.50 is a rise of
// 2,000.00, so Salary is positive.
TEST_F(StatementRebuildTest, OldestFirstWithAnOpeningBalance) {
    const auto rebuilt =
        rebuild({"Opening balance 1,000.00", "01/03/2024 Coffee 4.50 995.50", "02/03/2024 Salary 2,000.00 2,995.50"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text, header + "\n01/03/2024\tCoffee\t-4.50\n02/03/2024\tSalary\t+2000.00");
    EXPECT_TRUE(rebuilt->unsure.empty());
    EXPECT_TRUE(rebuilt->unreadable.empty());
}

TEST_F(StatementRebuildTest, NewestFirstIsWalkedBackwards) {
    const auto rebuilt =
        rebuild({"Opening balance 1,000.00", "02/03/2024 Salary 2,000.00 2,995.50", "01/03/2024 Coffee 4.50 995.50"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text, header + "\n02/03/2024\tSalary\t+2000.00\n01/03/2024\tCoffee\t-4.50");
    EXPECT_TRUE(rebuilt->unsure.empty());
}

// 995.50 could follow 1,000.00 or 991.00, so Coffee gets a minus and a flag. Its balance still
// settles the Salary row.
TEST_F(StatementRebuildTest, FirstRowWithoutAnOpeningBalanceStaysUndecided) {
    const auto rebuilt = rebuild({"01/03/2024 Coffee 4.50 995.50", "02/03/2024 Salary 2,000.00 2,995.50"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text, header + "\n01/03/2024\tCoffee\t-4.50\n02/03/2024\tSalary\t+2000.00");
    EXPECT_EQ(rebuilt->unsure, (Unsure{{"01/03/2024\tCoffee\t-4.50", undecided}}));
}

// Balances read without their overdrawn mark made every movement below zero look the other way:
// spending read as money in, a refund as money out, with nothing flagged.
TEST_F(StatementRebuildTest, OverdrawnBalancesKeepTheirSign) {
    // The balances run 5.50, -14.50, -19.50, -10.00, 90.00, with minus, brackets and DR all
    // meaning overdrawn. Read unsigned, 14.50 to 19.50 would turn Tea into +5.00.
    const auto rebuilt =
        rebuild({"Opening balance 10.00", "01/03/2024 Coffee 4.50 5.50", "02/03/2024 Rent 20.00 -14.50",
                 "03/03/2024 Tea 5.00 (19.50)", "04/03/2024 Refund 9.50 10.00DR", "05/03/2024 Salary 100.00 90.00CR"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text, header +
                                 "\n01/03/2024\tCoffee\t-4.50\n02/03/2024\tRent\t-20.00\n03/03/2024\tTea\t-5.00"
                                 "\n04/03/2024\tRefund\t+9.50\n05/03/2024\tSalary\t+100.00");
    EXPECT_TRUE(rebuilt->unsure.empty());
}

TEST_F(StatementRebuildTest, BrokenBalanceIsWorkedOutFromTheNextLine) {
    const auto rebuilt = rebuild({"Opening balance 1,000.00", "01/03/2024 Coffee 4.50 995.5O",
                                  "02/03/2024 Bakery 3.00 992.50", "03/03/2024 Salary 100.00 1,092.50"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text,
              header + "\n01/03/2024\tCoffee\t-4.50\n02/03/2024\tBakery\t-3.00\n03/03/2024\tSalary\t+100.00");
    // Comparing the whole map also proves that Bakery and Salary are not flagged.
    EXPECT_EQ(rebuilt->unsure, (Unsure{{"01/03/2024\tCoffee\t-4.50", fromNext}}));
}

TEST_F(StatementRebuildTest, BrokenBalanceWithBothDirectionsFittingStaysUndecided) {
    // 4.50 either way leaves 995.50 or 1,004.50, and the next line's 4.50 reaches 1,000.00 from both.
    const auto rebuilt =
        rebuild({"Opening balance 1,000.00", "01/03/2024 Coffee 4.50 995.5O", "02/03/2024 Refund 4.50 1,000.00"});
    ASSERT_TRUE(rebuilt);
    // A missing key makes at() throw, which fails the test, so this checks the minus sign as well
    // as the message.
    EXPECT_EQ(rebuilt->unsure.at("01/03/2024\tCoffee\t-4.50"), undecided);
    // Without a balance before it, the next line cannot be tested either.
    EXPECT_EQ(rebuilt->unsure.at("02/03/2024\tRefund\t-4.50"), undecided);
}

// 12.5O ends in a letter too. The balance falls from 995.50 to 983.00, which gives -12.50, and the
// broken figure stays out of the description.
TEST_F(StatementRebuildTest, BrokenAmountIsRebuiltFromTheBalances) {
    const auto rebuilt = rebuild(
        {"01/03/2024 Coffee 4.50 995.50", "02/03/2024 Lunch 12.5O 983.00", "03/03/2024 Salary 100.00 1,083.00"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->unsure.at("02/03/2024\tLunch\t-12.50"), fromBalances);
}

TEST_F(StatementRebuildTest, UnreadableLinesAreHandedBack) {
    const auto rebuilt = rebuild({"01/03/2024 Coffee 4.50 995.50", "02/03/2024 Carried forward 995.50",
                                  "03/03/2024 Salary 100.00 1,095.50", "04/03/2024 No figures here",
                                  "05/03/2024 12.00 1,083.50", "Page 1 of 2"});
    ASSERT_TRUE(rebuilt);
    // Order counts: the line without figures and the one without a description come first, whole,
    // though 1,095.50 - 12.00 does reach 1,083.50. The carried balance comes last, stripped of its
    // figure. The undated page line is not handed back.
    EXPECT_EQ(rebuilt->unreadable, (std::vector<std::string>{"04/03/2024 No figures here", "05/03/2024 12.00 1,083.50",
                                                             "02/03/2024 Carried forward"}));
}

TEST_F(StatementRebuildTest, OneFigureStatements) {
    // Without balances only marks can tell direction. The brackets show that this list marks money
    // out, so the unmarked rows are money in and need no flag.
    const auto marked = rebuild({"01/03/2024 Coffee (12.00)", "02/03/2024 Salary 100.00", "03/03/2024 Tea 3.00"});
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->text,
              header + "\n01/03/2024\tCoffee\t-12.00\n02/03/2024\tSalary\t+100.00\n03/03/2024\tTea\t+3.00");
    EXPECT_TRUE(marked->unsure.empty());

    // Marked only as money in: nothing says which way the unmarked rows go.
    const auto unmarked = rebuild({"01/03/2024 Coffee 12.00", "02/03/2024 Salary 100.00CR", "03/03/2024 Tea 3.00"});
    ASSERT_TRUE(unmarked);
    EXPECT_EQ(unmarked->text,
              header + "\n01/03/2024\tCoffee\t-12.00\n02/03/2024\tSalary\t+100.00\n03/03/2024\tTea\t-3.00");
    // The minus on these rows is only the default, so both carry the flag; Salary has its own CR
    // mark and does not.
    EXPECT_EQ(unmarked->unsure,
              (Unsure{{"01/03/2024\tCoffee\t-12.00", undecided}, {"03/03/2024\tTea\t-3.00", undecided}}));
}

// The minus on C shows that money out is marked, so the bare A is money in. 12.5 and 1,234 lack
// two decimals, and their lines come back whole.
TEST_F(StatementRebuildTest, FiguresAreReadWithTwoDecimalsAndTheirMarks) {
    const auto rebuilt = rebuild({"01/03/2024 A 1,234.56", "02/03/2024 B 1,234.56CR", "03/03/2024 C -12.00",
                                  "04/03/2024 D 12.5", "05/03/2024 E 1,234"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text, header + "\n01/03/2024\tA\t+1234.56\n02/03/2024\tB\t+1234.56\n03/03/2024\tC\t-12.00");
    EXPECT_EQ(rebuilt->unreadable, (std::vector<std::string>{"04/03/2024 D 12.5", "05/03/2024 E 1,234"}));
}

// The last figure is the balance and the one before it the amount, so 9.99 is dropped: 1,000.00 -
// 4.50 = 995.50. 1.0x is no figure and stays in the description. A date without a year starts no
// row.
TEST_F(StatementRebuildTest, ThreeWordDatesAndTheFirstOfThreeFigures) {
    const auto rebuilt = rebuild({"Opening balance 1,000.00", "15 Mar 2024 Coffee 9.99 4.50 995.50",
                                  "16 Mar 2024 Tea 1.0x 3.00 992.50", "16 Mar Cake 4.50"});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->text, header + "\n15 Mar 2024\tCoffee\t-4.50\n16 Mar 2024\tTea 1.0x\t-3.00");
}

// One dated line is too few even with an amount and a balance; two are enough, as the test without
// an opening balance shows.
TEST_F(StatementRebuildTest, TooFewDatedLinesGiveNothing) {
    EXPECT_FALSE(rebuild({"01/03/2024 Coffee 4.50 995.50"}));
    EXPECT_FALSE(rebuild({"Account statement", "Page 1"}));
    EXPECT_FALSE(rebuild({}));
}

}  // namespace
}  // namespace vorstel::testing
