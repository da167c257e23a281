// The totals check: parsed rows against the totals printed above the first dated line.
#include "StatementTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorstel::testing {
namespace {

// Checks the parser's verdict on hand-made rows: whether they agree, the message shown and the
// indexes of the rows that break. statementCheck gets text lines, finds the printed totals in them
// and compares these with the sums of the rows. wholeFileCheck gets the totals and each row's
// balance ready-made, in whole cents, and follows the balance from row to row. An empty result
// means there was nothing to check against, which is different from a mismatch.
ParsedBankTransaction row(double amount, TransactionType type) {
    ParsedBankTransaction entry;
    entry.id = Uuid::random();
    entry.amount = amount;
    entry.type = type;
    return entry;
}

// Always gives two rows, the income first, even when one of the amounts is 0.
std::vector<ParsedBankTransaction> rows(double in, double out) {
    return {row(in, TransactionType::income), row(out, TransactionType::expense)};
}

// The four figures agree with each other: 1,000.00 + 2,000.00 - 500.00 = 2,500.00. Rows of 2000 in
// and 500 out therefore match it in full.
const std::string kSummary =
    "Opening balance 1,000.00 Total money in 2,000.00 Total money out 500.00 Closing balance 2,500.00";
const std::string kDated = "01/03/2024 Coffee 4.50";

class StatementCheckTest : public ::testing::Test {
protected:
    std::optional<StatementCheck> check(const std::vector<std::string>& lines,
                                        const std::vector<ParsedBankTransaction>& transactions) {
        // The views point into the caller's strings, which live until the call is over.
        return harness.parser->statementCheck(std::vector<std::string_view>(lines.begin(), lines.end()), transactions);
    }
    ParserHarness harness;
};

TEST_F(StatementCheckTest, MatchingTotals) {
    EXPECT_EQ(check({kSummary, kDated}, rows(2000, 500)),
              (StatementCheck{true, "Matches the totals printed on your statement.", {}}));
}

TEST_F(StatementCheckTest, MismatchesAreNamedInOrder) {
    // One wrong sum shows twice, because the closing balance is worked out from the rows: 1000 +
    // 1950 - 500 = 2450. Money out agrees and is not mentioned.
    EXPECT_EQ(check({kSummary, kDated}, rows(1950, 500)),
              (StatementCheck{false,
                              "Money in is 1950.00 here but the statement says 2000.00. The closing balance is 2450.00 "
                              "here but the statement says 2500.00. Some lines may be missing or wrong.",
                              {}}));
    // Only money out is printed here, so neither money in nor a closing balance is judged.
    EXPECT_EQ(check({"Total money out 500.00", kDated}, rows(0, 512.25)),
              (StatementCheck{false,
                              "Money out is 512.25 here but the statement says 500.00. Some lines may be "
                              "missing or wrong.",
                              {}}));
}

TEST_F(StatementCheckTest, AgreementIsToTheCent) {
    // The sum 2000.004 rounds to the printed 2,000.00, while 2000.01 below is a whole cent away
    // and fails.
    EXPECT_TRUE(check({"Total credits 2,000.00", kDated},
                      {row(1000.004, TransactionType::income), row(1000.00, TransactionType::income)})
                    ->matches);
    EXPECT_FALSE(check({"Total credits 2,000.00", kDated}, rows(2000.01, 0))->matches);
}

TEST_F(StatementCheckTest, BalancesAloneAreCheckedAndHalfASummaryIsNot) {
    const auto balances = check({"Opening balance 1,000.00", "Closing balance 2,500.00", kDated}, rows(2000, 500));
    ASSERT_TRUE(balances);
    EXPECT_TRUE(balances->matches);
    // An opening balance alone leaves nothing to compare the rows with, so there is no result at
    // all, not a failed one.
    EXPECT_FALSE(check({"Opening balance 1,000.00", kDated}, rows(2000, 500)));
    const auto footer = check({kDated, kDated, kSummary}, rows(1950, 500));
    ASSERT_TRUE(footer) << "totals below the last dated line are read as well";
    EXPECT_FALSE(footer->matches);
    EXPECT_FALSE(check({kDated, kSummary, kDated}, rows(2000, 500))) << "lines between dated lines are no totals";
    EXPECT_FALSE(check({"Statement for March", kDated}, rows(2000, 500)));
    EXPECT_FALSE(check({}, {}));
}

TEST_F(StatementCheckTest, LabelsTakeTheFirstFigureWithinSixtyCharacters) {
    // Counting the blank after the label, the figure is 59 + 1 = 60 characters away and in reach,
    // or 60 + 1 = 61 and out of reach.
    const std::string gap59(59, ' ');
    const std::string gap60(60, ' ');
    // Two figures for one label: counts differ, so the reach applies. The label ends before the
    // blank; the figure starts 60 characters after it.
    EXPECT_TRUE(check({"Total deposits " + gap59 + "2,000.00 Ref 9.99", kDated}, rows(2000, 0))->matches);
    EXPECT_FALSE(check({"Total deposits " + gap60 + "2,000.00 Ref 9.99", kDated}, rows(2000, 0)));
    // A figure standing before its label is not its figure.
    const auto before =
        check({"1,000.00 Opening balance x 1,000.00 Closing balance 1,500.00 Page 2.00", kDated}, rows(500, 0));
    // Opening 1,000.00 plus 500 in gives the closing 1,500.00, and the page figure belongs to
    // neither label.
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->matches) << before->message;
}

TEST_F(StatementCheckTest, LabelWordings) {
    struct Case {
        const char* label;
        bool moneyIn;
    };
    const Case cases[] = {{"Total credits", true}, {"Total deposits", true},     {"TOTAL FUNDS IN", true},
                          {"Total debits", false}, {"Total withdrawals", false}, {"Total payments", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The 10 is put only on the side the label should stand for. A label taken for the other
        // side would compare 10.00 with 0 and fail.
        const auto result = check({std::string(c.label) + " 10.00", kDated}, c.moneyIn ? rows(10, 0) : rows(0, 10));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->matches);
    }
    EXPECT_FALSE(check({"Total interest 10.00", kDated}, rows(10, 0)));
}

TEST_F(StatementCheckTest, LongRunsOfDigitsAreNoFigures) {
    // A long run without its two decimals gives no figure, and reading it does not take quadratic time.
    const std::string digits(200000, '7');
    EXPECT_FALSE(check({"Total credits " + digits, kDated}, rows(10, 0)));
    // The figure lies far more than sixty characters from its label but is still taken: one label
    // and one figure pair up, so the reach does not apply.
    EXPECT_TRUE(check({"Total credits " + digits + " 10.00", kDated}, rows(10, 0))->matches);
}

TEST_F(StatementCheckTest, EachRowsBalanceFollowsFromTheOneBefore) {
    using Balances = std::vector<std::optional<long long>>;
    const std::vector<ParsedBankTransaction> oldestFirst{
        row(4.50, TransactionType::expense), row(2000, TransactionType::income), row(12, TransactionType::expense)};
    // In cents, from 100000: less 450 is 99550, plus 200000 is 299550, less 1200 is 298350.
    const auto agreeing = harness.parser->wholeFileCheck({}, oldestFirst, {}, Balances{99550, 299550, 298350});
    ASSERT_TRUE(agreeing);
    // The balance before the oldest row: its balance less what it moved.
    EXPECT_EQ(*agreeing, (StatementCheck{true, "Every row's balance follows from the one before.", {}, 1000.0}));

    // The same rows read from the bottom up: 100000 - 1200 = 98800, + 200000 = 298800, - 450 =
    // 298350. The order of the rows is told from the balances.
    const auto newestFirst = harness.parser->wholeFileCheck({}, oldestFirst, {}, Balances{298350, 298800, 98800});
    ASSERT_TRUE(newestFirst);
    EXPECT_TRUE(newestFirst->matches) << newestFirst->message;
    EXPECT_EQ(newestFirst->openingBalance, 1000.0);  // before the last row, the oldest
    // A first row without a balance is counted into the first balance met.
    const auto firstUnprinted =
        harness.parser->wholeFileCheck({}, oldestFirst, {}, Balances{std::nullopt, 299550, 298350});
    ASSERT_TRUE(firstUnprinted);
    EXPECT_EQ(firstUnprinted->openingBalance, 1000.0);

    // A row missing before the third: its balance is 10.00 short. A row without a balance is
    // carried to the next one that has it.
    const auto broken = harness.parser->wholeFileCheck({}, oldestFirst, {}, Balances{99550, std::nullopt, 297350});
    ASSERT_TRUE(broken);
    // A balance that breaks gives no opening balance.
    EXPECT_EQ(*broken, (StatementCheck{false,
                                       "The balance doesn't follow from the amounts on 1 row. Some lines may be "
                                       "missing or wrong.",
                                       {2}}));

    // A balance printed as the day's closing balance on every row of the day.
    std::vector<ParsedBankTransaction> sameDay = oldestFirst;
    // Equal dates put the last two rows on one day, so both may carry 298350, the balance after
    // the two of them.
    sameDay[1].date = sameDay[2].date;
    const auto dayEnd = harness.parser->wholeFileCheck({}, sameDay, {}, Balances{99550, 298350, 298350});
    ASSERT_TRUE(dayEnd);
    EXPECT_TRUE(dayEnd->matches) << dayEnd->message;
    // Newest first, the oldest row is now the last: 99550 + 450 = 100000 gives the same opening
    // balance.
    std::reverse(sameDay.begin(), sameDay.end());
    const auto dayEndNewestFirst = harness.parser->wholeFileCheck({}, sameDay, {}, Balances{298350, 298350, 99550});
    ASSERT_TRUE(dayEndNewestFirst);
    EXPECT_TRUE(dayEndNewestFirst->matches) << dayEndNewestFirst->message;
    EXPECT_EQ(dayEndNewestFirst->openingBalance, 1000.0);

    BankStatementParser::PrintedTotals printed;
    printed.opening = 100000;
    // The two expenses together, 450 + 1200. With printed totals at hand the message speaks of
    // these and not of the row balances.
    printed.moneyOut = 1650;
    const auto opening = harness.parser->wholeFileCheck({}, oldestFirst, printed, Balances{99550, 299550, 298350});
    ASSERT_TRUE(opening);
    EXPECT_EQ(*opening, (StatementCheck{true, "Matches the totals printed on your statement.", {}, 1000.0}));
    // From 101000 the first row should leave 100550, but its balance is 99550.
    printed.opening = 101000;
    const auto wrongOpening = harness.parser->wholeFileCheck({}, oldestFirst, printed, Balances{99550, 299550, 298350});
    ASSERT_TRUE(wrongOpening);
    EXPECT_FALSE(wrongOpening->matches);
    EXPECT_EQ(wrongOpening->rowsThatBreak, std::vector<std::size_t>{0}) << "the first row follows the opening";
    // Three rows with no balances and no printed totals give nothing to check, hence no result.
    EXPECT_FALSE(harness.parser->wholeFileCheck({}, oldestFirst, {}, Balances(3)));
}

}  // namespace
}  // namespace vorstel::testing
