// The patterns screen's cards, rule by rule, and the monthly sum of regular outgoings.
#include "app/insights/InsightsFixture.h"

#include "insights/PatternsModel.h"

namespace vorstel::testing {
namespace {

using PatternsModelTest = InsightsFixture;
using Cards = std::vector<std::pair<std::string, std::string>>;

// The screen's cards are checked as pairs of title and detail, in the order shown. Recurring items
// feed the first and last rules, the monthly outgoing and the coming week, while recorded
// transactions feed the two between them. A rule with nothing to say adds no card, and a single
// stand-by card appears when no rule has anything.
TEST_F(PatternsModelTest, EmptyBooksGiveTheOneReassuringCard) {
    PatternsModel patterns(services);
    EXPECT_EQ(patterns.patterns(),
              (Cards{{"Nothing unusual right now", "Patterns will appear as you record more transactions."}}));
    EXPECT_EQ(patterns.cards().size(), 1);
}

TEST_F(PatternsModelTest, AllFourRulesGiveFourCardsInOrder) {
    // Weekly 10, monthly 100 (due on the 15th, inside the week), yearly 1200, and a one-time 500:
    // 43.33 + 100 + 100 a month, the one-time item left out.
    setRecurring({recurring("Cleaner", 10, TransactionType::expense, 1, "Weekly", sydney(1, 9, 1)),
                  recurring("Rent", 100, TransactionType::expense, 15),
                  recurring("Insurance", 1200, TransactionType::expense, 1, "Yearly", sydney(1, 9, 3)),
                  recurring("Laptop", 500, TransactionType::expense, 1, "One time", sydney(1, 9, 2)),
                  recurring("Retainer", 900, TransactionType::income, 1)});
    // The payment count looks past currency, month and category: this foreign one from May, the
    // January one filed under Food and the December one make three for Coffee Hut.
    Transaction usd = out("Coffee Hut", 4, "Coffee", sydney(2, 9, 5));
    usd.currencyCode = "USD";
    // Groceries wins the month by 411.60 to 400. The rounded text then reads $412.
    books({out("Coffee Hut", 4.5, "Coffee", sydney(3)), out("Coffee Hut", 5, "Food", sydney(4, 9, 1)), usd,
           out("Grocer", 411.60, "Groceries", sydney(6)), out("Landlord", 400, "Rent", sydney(7))});
    PatternsModel patterns(services);
    const Cards cards = patterns.patterns();
    // Stops here on a wrong count, since the checks below index up to the fourth card.
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0], (Cards::value_type{"Regular outgoing", "$243 / month"}));
    EXPECT_EQ(cards[1], (Cards::value_type{"Most frequent", "Coffee Hut \u00B7 3 payments"}));
    EXPECT_EQ(cards[2], (Cards::value_type{"Groceries spending", "Largest category this month ($412)"}));
    // The rent on the 15th and the cleaner, who comes once in any seven days.
    EXPECT_EQ(cards[3], (Cards::value_type{"Upcoming 7 days", "$110 due in the next week"}));
}

TEST_F(PatternsModelTest, OneExpenseGivesItsCategoryButNoMostFrequent) {
    setRecurring({recurring("Retainer", 900, TransactionType::income, 1)});
    // A single payment is not called frequent; the next test shows that two are enough.
    books({out("Landlord", 850, "Rent")});
    PatternsModel patterns(services);
    EXPECT_EQ(patterns.patterns(), (Cards{{"Rent spending", "Largest category this month ($850)"}}))
        << "recurring income is no outgoing";
}

TEST_F(PatternsModelTest, OnlyOneTimeItemsAreNoRegularOutgoing) {
    setRecurring({recurring("Laptop", 500, TransactionType::expense, 1, "One time", sydney(1, 9, 3))});
    // Both payments are from June, so they give no category card for this month. Their empty title
    // still groups as one name and is shown as it is, with the bare dot in front.
    books({out("", 3, "Misc", sydney(1, 9, 6)), out("", 3, "Misc", sydney(2, 9, 6))});
    PatternsModel patterns(services);
    EXPECT_EQ(patterns.patterns(), (Cards{{"Most frequent", " \u00B7 2 payments"}}));
}

}  // namespace
}  // namespace vorstel::testing
