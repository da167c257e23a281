// The symbol of an entry's row: the title's rows before the category's, substrings and any letter
// case count, and the direction's symbol when nothing matches.
#include "activity/TransactionIcon.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

TEST(TransactionIcon, TitleRowsComeFirstThenCategoryRowsThenTheDirection) {
    struct Case {
        const char* title;
        const char* category;
        TransactionType type;
        const char* symbol;
    } cases[] = {
        {"Lunch with client", "Meals", TransactionType::expense, "briefcase.fill"},  // title before category
        {"Transparent film", "Other", TransactionType::expense, "house.fill"},       // "rent" inside a word
        {"BP", "Gasoline", TransactionType::expense, "fuelpump.fill"},
        {"UBER *TRIP", "Travel", TransactionType::expense, "bag.fill"},
        {"Invoice #12 paid", "Design", TransactionType::income, "person.fill"},
        {"Olivia", "", TransactionType::income, "person.fill"},
        {"Market stall", "Sales", TransactionType::income, "bag.fill"},
        {"Figma", "SaaS tools", TransactionType::expense, "macwindow"},
        {"Adobe", "Software", TransactionType::expense, "app.badge.fill"},
        {"Qantas", "Flights", TransactionType::expense, "airplane"},
        {"Northwind", "Project work", TransactionType::income, "briefcase.fill"},
        {"", "", TransactionType::expense, "bag"},
        {"", "", TransactionType::income, "arrow.down.left"},
        {"Something", "Else", TransactionType::income, "arrow.down.left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transactionIconName(c.title, c.category, c.type), c.symbol) << c.title << " / " << c.category;
}

}  // namespace
}  // namespace vorstel
