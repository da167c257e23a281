// The money texts of the report and insight screens, and the groupings they share.
#include "insights/InsightsText.h"
#include "insights/MoneyRanking.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorstel::testing {
namespace {

using namespace insightstext;

// These tests pin down the exact strings and groupings that the insight and report screens
// display. The text helpers are checked through a table of inputs and whole expected strings. The
// ranking tests build records with record(), pass them on as pointers from places(), and compare
// the order, totals and shares that come back. Monthly equivalents are checked separately, on
// recurring items with no transactions involved. Nothing here needs a store, a clock or a window.
TEST(InsightsTextTest, EachFormWritesWholeUnitsAsPrintfRoundsThemAfterTheSign) {
    struct Case {
        std::string written;
        std::string expected;
    };
    // Ties appear in several rows: 0.125 is 12.5 percent and prints as 12%, and 300.5 prints as
    // $300, each going to the even neighbour. Sums above a thousand stay ungrouped, so 12345.60
    // reads $12346. An empty payee is written as it is, which leaves the leading space before the
    // dot.
    const Case cases[] = {
        {netText(-12.60, "$"), "-$13"},
        {netText(0, "$"), "+$0"},
        {netText(-0.004, "$"), "+$0"},  // rounds to -0.00: no minus before a zero
        {netText(2.5, "$"), "+$2"},     // an exact half goes to the even unit
        {netText(3.5, "\u00A3"), "+\u00A34"},
        {netText(1234.4, "$"), "+$1234"},
        {moneyInText(1200, "$"), "+$1200"},
        {moneyOutText(99.6, "$"), "-$100"},
        {shareOfExpenses(50), "50.0% of expenses"},
        {shareOfExpenses(100.0 / 3), "33.3% of expenses"},
        {shareOfExpenses(100), "100.0% of expenses"},
        {incomeTaxTitle(0.2), "Income Tax Estimate (20%)"},
        {incomeTaxTitle(0), "Income Tax Estimate (0%)"},
        {incomeTaxTitle(0.125), "Income Tax Estimate (12%)"},
        {largestExpenseSentence("Rent", 850.40, "$"), "Rent is your largest expense category this month ($850)."},
        {largestExpenseSentence("Stock", 12345.60, "$"), "Stock is your largest expense category this month ($12346)."},
        {perMonth(243.33, "$"), "$243 / month"},
        {paymentsDetail("Coffee Hut", 3), "Coffee Hut \u00B7 3 payments"},
        {paymentsDetail("", 4), " \u00B7 4 payments"},
        {largestCategoryDetail(412, "$"), "Largest category this month ($412)"},
        {dueNextWeek(300.5, "$"), "$300 due in the next week"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
}

// Sets just the fields that ranking reads, plus a fresh id. The date and the rest keep their
// defaults, so the ranking tests cannot depend on a month or a window.
Transaction record(std::string title, double amount, TransactionType type, std::string category) {
    Transaction t;
    t.id = Uuid::random();
    t.title = std::move(title);
    t.amount = amount;
    t.type = type;
    t.category = std::move(category);
    return t;
}

// The result points into the caller's vector and owns nothing. That vector must outlive the
// pointers and must not grow while they are in use, because a reallocation would leave them
// dangling.
std::vector<const Transaction*> places(const std::vector<Transaction>& records) {
    std::vector<const Transaction*> out;
    for (const Transaction& t : records) out.push_back(&t);
    return out;
}

TEST(MoneyRankingTest, GroupsByExactTextLargestFirstAndCutsOnlyWhereAsked) {
    const std::vector<Transaction> records{
        record("Landlord", 800, TransactionType::expense, "Rent"),
        record("acme", 40, TransactionType::expense, "rent "),
        record("Acme", 60, TransactionType::expense, "Supplies"),
        record("Landlord", 50.4, TransactionType::expense, "Rent"),
        record("Client", 5000, TransactionType::income, "Rent"),  // another direction: never counted
        record("Acme", 60, TransactionType::expense, "Fuel"),
    };
    // Five expenses fall into four groups: 850.4, 60, 60 and 40. The trailing space and lower case
    // keep "rent " apart from "Rent".
    const auto categories = rankedTotals(places(records), TransactionType::expense, RankBy::category);
    ASSERT_EQ(categories.size(), 4u);
    EXPECT_EQ(categories[0], (RankedTotal{"Rent", 850.4, 2}));
    // Equal totals keep the order their groups first appeared in.
    EXPECT_EQ(categories[1].name, "Supplies");
    EXPECT_EQ(categories[2].name, "Fuel");
    EXPECT_EQ(categories[3], (RankedTotal{"rent ", 40, 1}));

    // The limit applies after sorting. The payees total 850.4, 120 and 40, so "acme" is dropped
    // although its record comes before the first "Acme".
    const auto titles = rankedTotals(places(records), TransactionType::expense, RankBy::title, 2);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], (RankedTotal{"Landlord", 850.4, 2}));
    EXPECT_EQ(titles[1], (RankedTotal{"Acme", 120, 2})) << "\"Acme\" and \"acme\" are two payees";
    EXPECT_TRUE(rankedTotals({}, TransactionType::expense, RankBy::title).empty());
}

TEST(MoneyRankingTest, SharesAreOfTheWindowsExpensesAndNoneWithoutSpending) {
    const std::vector<Transaction> records{
        record("a", 20, TransactionType::expense, "Fuel"), record("b", 50, TransactionType::expense, "Rent"),
        record("c", 30, TransactionType::expense, "Food"), record("d", 900, TransactionType::income, "Sales")};
    // The expenses add up to exactly 100, so each percentage equals its amount. If the income of
    // 900 entered the divisor, Rent would come out at 5 instead of 50.
    const auto shares = expenseShares(places(records));
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0].category, "Rent");
    EXPECT_DOUBLE_EQ(shares[0].percentage, 50);
    EXPECT_EQ(shares[1].category, "Food");
    EXPECT_DOUBLE_EQ(shares[1].percentage, 30);
    EXPECT_DOUBLE_EQ(shares[2].percentage, 20);

    const std::vector<Transaction> incomeOnly{record("d", 900, TransactionType::income, "Sales")};
    EXPECT_TRUE(expenseShares(places(incomeOnly)).empty());
    const std::vector<Transaction> zero{record("z", 0, TransactionType::expense, "Fuel")};
    EXPECT_TRUE(expenseShares(places(zero)).empty()) << "a total of 0 divides nothing";
}

TEST(MoneyRankingTest, MonthlyEquivalentsLeaveOneTimeItemsOut) {
    struct Case {
        const char* frequency;
        double amount;
        std::optional<double> monthly;
    };
    // A weekly amount counts 52 times a year and a fortnightly one 26 times, spread over 12
    // months: 120 * 52 / 12 = 520 and 120 * 26 / 12 = 260.
    const Case cases[] = {
        {"Weekly", 120, 520},  {"Fortnightly", 120, 260},       {"Monthly", 99.5, 99.5},
        {"Yearly", 1200, 100}, {"One time", 500, std::nullopt}, {"Daily", 40, 40},  // an unknown text reads as monthly
    };
    for (const Case& c : cases) {
        RecurringItem item;
        item.amount = c.amount;
        item.frequency = c.frequency;
        const auto monthly = monthlyEquivalent(item);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(monthly.has_value(), c.monthly.has_value()) << c.frequency;
        if (monthly) {
            EXPECT_NEAR(*monthly, *c.monthly, 1e-9) << c.frequency;
        }
    }
}

}  // namespace
}  // namespace vorstel::testing
