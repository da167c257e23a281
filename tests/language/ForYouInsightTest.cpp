/*
 * Builds small sets of books, hands them to generateForYouInsights and compares the one card that
 * comes back, or checks that none does. The first fixture passes plain lists together with a fixed
 * clock, calendar and learnt memory. The second puts the same kinds of records into a store and
 * calls the overload that reads the store itself. Since one card at most is shown, many cases also
 * settle which rule or which record goes first.
 */
#include "language/ForYouInsight.h"

#include "language/EntryFixture.h"
#include "store/AccountingStore.h"
#include "store/StoreFixture.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// The texts of a card that the tests compare, copied out so that a card outlives the list it came
// in.
struct Card {
    std::string headline;
    std::string explanation;
    std::string category;
    // Empty when the card carries no action label.
    std::string action;
};

// Every field has a default, so a case names only the lists it needs and the other rules find
// nothing to report.
struct Books {
    double bills = 0;
    std::vector<Transaction> transactions{};
    std::vector<RecurringItem> recurring{};
    std::vector<Appointment> appointments{};
};

// Makes dated records with the same calendar that the rules are given, so a local day or month
// written in a case is the day or month the rules see.
class ForYouInsightTest : public EntryFixture {
protected:
    // An appointment at a local time on a June 2025 day.
    Appointment booking(std::string client, int day, int hour, double price,
                        AppointmentStatus status = AppointmentStatus::upcoming) const {
        Appointment a;
        a.id = Uuid::random();
        a.clientName = std::move(client);
        a.date = calendar.date({2025, 6, day, hour, 0, 0}).value();
        a.price = price;
        a.status = status;
        return a;
    }
    // Dates the expense at noon on the 10th. The default month is June, so without a month it
    // counts towards the current month, eight days before now.
    Transaction spent(std::string title, double amount, std::string category = "Other", int month = 6) const {
        Transaction t = entry(std::move(title), amount, std::move(category));
        t.date = calendar.date({2025, month, 10, 12, 0, 0}).value();
        return t;
    }
    // Sets no date: the cases here turn on name, amount and type alone.
    static RecurringItem recurring(std::string name, double amount, TransactionType type) {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = std::move(name);
        item.amount = amount;
        item.type = type;
        return item;
    }

    // Gives nothing when no rule fires. What the learnt memory holds counts as well, so a test
    // calls `learn` before this. More than one card is reported as a failure, yet the first is
    // still returned and compared.
    std::optional<Card> cardFor(const Books& books, std::string_view sign = "$") {
        const ForYouInputs inputs{books.bills, books.transactions, books.recurring, books.appointments};
        const auto cards = generateForYouInsights(inputs, *learning, now(), calendar, sign);
        EXPECT_LE(cards.size(), 1u);
        if (cards.empty()) return std::nullopt;
        return Card{cards[0].headline, cards[0].explanation, cards[0].category, cards[0].actionLabel.value_or("")};
    }
};

void expectCard(const std::optional<Card>& card, std::string_view headline, std::string_view explanation,
                std::string_view category, std::string_view action) {
    // The assertion leaves only this function, which keeps the lines below from reading an absent
    // card; the calling test carries on with its next case.
    ASSERT_TRUE(card.has_value()) << headline;
    EXPECT_EQ(card->headline, headline);
    EXPECT_EQ(card->explanation, explanation);
    EXPECT_EQ(card->category, category);
    EXPECT_EQ(card->action, action);
}

TEST_F(ForYouInsightTest, AppointmentsTodayAndThisWeek) {
    // Now is Wednesday 18 June 2025, 10:00.
    expectCard(cardFor({.appointments = {booking("Alpha", 18, 14, 80)}}), "1 appointment today — Alpha.",
               "$80 in expected revenue.", "Appointments", "View appointments →");
    // The list is out of order on purpose: names follow the time of day, so Alpha at 11 and Bravo
    // at 12 are named and Charlie at 16 becomes the "+1 more". The prices 20, 10.4 and 30 add up
    // to 60.4, shown as $60.
    expectCard(cardFor({.appointments = {booking("Charlie", 18, 16, 30), booking("Alpha", 18, 11, 20),
                                         booking("Bravo", 18, 12, 10.4)}}),
               "3 appointments today — Alpha & Bravo +1 more.", "$60 in expected revenue.", "Appointments",
               "View appointments →");
    // With no price to add up, the card for today stays and its second line changes.
    expectCard(cardFor({.appointments = {booking("Alpha", 18, 11, 0), booking("Bravo", 18, 12, 0)}}),
               "2 appointments today — Alpha & Bravo.", "Check your schedule.", "Appointments", "View appointments →");
    // Done and cancelled ones do not count; one begun earlier today does.
    expectCard(cardFor({.appointments = {booking("Alpha", 18, 11, 50, AppointmentStatus::done),
                                         booking("Bravo", 18, 12, 50, AppointmentStatus::cancelled),
                                         booking("Charlie", 18, 8, 40), booking("Delta", 19, 0, 99)}}),
               "1 appointment today — Charlie.", "$40 in expected revenue.", "Appointments", "View appointments →");

    // Within seven days of now; the 25th at 11:00 is past the week's end.
    const Books week{.appointments = {booking("Alpha", 20, 9, 100), booking("Bravo", 25, 10, 50),
                                      booking("Charlie", 25, 11, 500), booking("Old", 17, 9, 70)}};
    // Bravo on the 25th at 10:00 lies exactly seven days from now and still counts, so the sum is
    // 100 + 50 = 150. The booking of the 17th is past. None is today, which is what lets the card
    // for the week appear.
    expectCard(cardFor(week), "2 appointments this week.", "$150 in expected revenue.", "Appointments",
               "View appointments →");
    // Unlike the card for today, the one for the week needs some expected revenue: two bookings at
    // no price give none.
    EXPECT_EQ(cardFor({.appointments = {booking("Alpha", 20, 9, 0), booking("Bravo", 21, 9, 0)}}), std::nullopt);
}

TEST_F(ForYouInsightTest, BillsAndIncomeExpected) {
    // Amounts in this headline are rounded to whole units and written without a thousands
    // separator: 1234.6 becomes 1235.
    expectCard(cardFor({.bills = 1234.6}), "$1235 is scheduled to go out next week.",
               "Upcoming recurring bills landing in the next 7 days.", "Upcoming Out", "View coming up →");
    // The expense is passed over though it comes first, and of the two incomes the one earlier in
    // the list is named.
    const Books income{.recurring = {recurring("Rent", 900, TransactionType::expense),
                                     recurring("Retainer", 2000, TransactionType::income),
                                     recurring("Later", 10, TransactionType::income)}};
    expectCard(cardFor(income), "$2000 is expected from Retainer.", "Upcoming recurring income due this period.",
               "Expected In", "View coming up →");
    // The book's own sign, for a pound book.
    EXPECT_EQ(cardFor({.bills = 80}, "£")->headline, "£80 is scheduled to go out next week.");
}

TEST_F(ForYouInsightTest, AmountAboveItsUsual) {
    // One learnt entry is enough to give a merchant its usual amount.
    learn("Power", "Utilities", true, std::nullopt, 100);
    learn("Water", "Utilities", true, std::nullopt, 20);
    // Cafe has no learnt amount and is passed over; Power at 130 against 100 is 30% up and fires.
    expectCard(cardFor({.transactions = {spent("Cafe", 5), spent("Power", 130)}}),
               "Power is higher than usual this month.", "Recorded at $130.00 compared to typical $100.00.",
               "Amount Changed", "View activity →");
    // Power is 24% up and gives no card. Water is 40% up, but that is a rise of only $8, and it
    // gives none either.
    EXPECT_EQ(cardFor({.transactions = {spent("Power", 124), spent("Water", 28)}}), std::nullopt);
    EXPECT_EQ(cardFor({.transactions = {spent("Power", 130)}}), std::nullopt) << "needs two transactions";
    // Only the first five are looked at.
    EXPECT_EQ(cardFor({.transactions = {spent("A", 1), spent("B", 1), spent("C", 1), spent("D", 1), spent("E", 1),
                                        spent("Power", 500)}}),
              std::nullopt);
}

TEST_F(ForYouInsightTest, WatchedCategoryThisMonth) {
    // Now is June 2025: the usual is the monthly average of March, April and May, over the months
    // the books reach back to. Each case is padded to the four transactions the rule needs.
    struct Case {
        // Printed when the case fails, since the loop runs all cases in one test.
        const char* what;
        std::vector<Transaction> transactions;
        bool fires;
    };
    // June meals come to 200 in most cases, and exactly a quarter above the usual is enough: 160 ×
    // 1.25 = 200 fires, 161 × 1.25 = 201.25 does not. A May total of 480 is a usual of 160 when
    // the books reach back to March (480 / 3), but 480 when they begin in May. The last case fails
    // at 199 although its usual is only 10.
    const std::vector<Case> cases{
        {"the first month: nothing to compare with",
         {spent("Lunch", 150, "Meals"), spent("Dinner", 50, "Meals")},
         false},
        {"a quarter above the one month the books hold",
         {spent("Lunch", 150, "Meals"), spent("Dinner", 50, "Meals"), spent("Old lunch", 160, "Meals", 5)},
         true},
        {"less than a quarter above it",
         {spent("Lunch", 150, "Meals"), spent("Dinner", 50, "Meals"), spent("Old lunch", 161, "Meals", 5)},
         false},
        {"three months of 160 make 200 a quarter above",
         {spent("Lunch", 200, "Meals"), spent("March lunch", 160, "Meals", 3), spent("April lunch", 160, "Meals", 4),
          spent("May lunch", 160, "Meals", 5)},
         true},
        {"three months of 170 need more than 200",
         {spent("Lunch", 200, "Meals"), spent("March lunch", 170, "Meals", 3), spent("April lunch", 170, "Meals", 4),
          spent("May lunch", 170, "Meals", 5)},
         false},
        {"months the books reach with no meals count as months of none",
         {spent("Lunch", 200, "Meals"), spent("Rent", 900, "Rent", 3), spent("May lunch", 480, "Meals", 5)},
         true},
        {"months before the books began do not count",
         {spent("Lunch", 200, "Meals"), spent("Rent", 900, "Rent", 5), spent("May lunch", 480, "Meals", 5)},
         false},
        {"meals four months ago are no usual",
         {spent("Lunch", 200, "Meals"), spent("February lunch", 20, "Meals", 2), spent("May rent", 900, "Rent", 5)},
         false},
        {"another category's spending is no usual",
         {spent("Lunch", 250, "Meals"), spent("May pens", 20, "Supplies", 5)},
         false},
        {"below the floor whatever came before",
         {spent("Lunch", 199, "Meals"), spent("May lunch", 10, "Meals", 5)},
         false},
    };
    for (const Case& c : cases) {
        Books books{.transactions = c.transactions};
        // Pads are June expenses outside Meals, so they change neither the Meals sums nor how far
        // back the books reach. Their titles differ, which keeps them from looking like a
        // repeating payment. A case with two transactions gets Stamps and Parking, one with four
        // gets none.
        for (const char* pad : {"Stamps", "Parking", "Bank fee"})
            if (books.transactions.size() < 4) books.transactions.push_back(spent(pad, 5));
        const auto shown = cardFor(books);
        // A quiet case must give no card of any kind, so the other rules have to stay silent on it
        // too.
        if (!c.fires) {
            EXPECT_EQ(shown, std::nullopt) << c.what << ": " << (shown ? shown->headline : "");
            continue;
        }
        ASSERT_TRUE(shown) << c.what;
        EXPECT_EQ(shown->headline, "Meals spending is running higher than usual.") << c.what;
    }

    // Four transactions without padding: June meals of 150 + 50 = 200 stand against 100 in May.
    const Books meals{.transactions = {spent("Lunch", 150, "Meals"), spent("Dinner", 50, "Meals"),
                                       spent("Old lunch", 100, "Meals", 5), spent("Pens", 10, "Supplies")}};
    expectCard(cardFor(meals), "Meals spending is running higher than usual.",
               "Total meals expenses reached $200 this month.", "Spending Change", "View activity →");
    // Software comes before Meals.
    Books both = meals;
    // Both categories now qualify, Software with 250 against 40. Its entries are added at the end,
    // so it is the order of the categories that decides and not the order of the list.
    both.transactions.push_back(spent("Tools", 250, "Software"));
    both.transactions.push_back(spent("May tools", 40, "Software", 5));
    EXPECT_EQ(cardFor(both)->headline, "Software spending is running higher than usual.");
    // Software is far above its usual here, 1800 against 10, so only the number of transactions
    // holds the card back.
    EXPECT_EQ(cardFor({.transactions = {spent("App", 900, "Software"), spent("Db", 900, "Software"),
                                        spent("Api", 10, "Software", 5)}}),
              std::nullopt)
        << "three transactions skip the rule";
}

TEST_F(ForYouInsightTest, RepeatingPaymentsWithoutARecurringItem) {
    // Spellings that differ only in case form one group, so gym, Gym and GYM make the three
    // payments that the rule needs.
    const Books gym{.transactions = {spent("Coffee", 4), spent("gym", 30), spent("Coffee", 4), spent("Gym", 30),
                                     spent("GYM", 30), spent("Coffee", 4)}};
    // Coffee appears first but reaches three last; groups are taken in order of first appearance.
    expectCard(cardFor(gym), "Coffee looks monthly.", "Multiple recurring payments detected.", "Recurring Suggestion",
               "Make recurring →");
    Books named = gym;
    named.recurring = {recurring("coffee", 4, TransactionType::expense)};
    // A recurring item covers its group whatever the case of its name, and the next group gets the
    // card. The shown name is a capitalised form of the title, neither the first spelling "gym"
    // nor the last "GYM".
    EXPECT_EQ(cardFor(named)->headline, "Gym looks monthly.");
    named.recurring.push_back(recurring("GYM", 30, TransactionType::expense));
    // Both groups are covered now, and no later rule steps in with a card.
    EXPECT_EQ(cardFor(named), std::nullopt);
    EXPECT_EQ(cardFor({}), std::nullopt);

    // Case has to be folded beyond ASCII: if È and É stayed apart from è and é, these would not
    // meet as one group of three.
    const Books accents{.transactions = {spent("crème café", 4), spent("CRÈME CAFÉ", 4), spent("Crème Café", 4)}};
    EXPECT_EQ(cardFor(accents)->headline, "Crème Café looks monthly.");
}

// A store and an empty learnt memory beside it.
class ForYouOverTheBooksTest : public StoreFixture {
protected:
    // The order of these members matters: the writer is built from the settings and the queue, the
    // merchants from the writer and embeddings, and the memory from the merchants. Each must be
    // declared after what it takes.
    InMemorySettings memorySettings;
    ManualMainQueue memoryQueue;
    SettingsWriteBehind writer{memorySettings, memoryQueue, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants{{*clock, writer, embeddings}};
    LearningMemoryEngine memory{{*clock, writer, merchants}};
};

TEST_F(ForYouOverTheBooksTest, TakesTheBooksSign) {
    auto store = makeStore(false);
    RecurringItem retainer;
    retainer.id = Uuid::random();
    retainer.name = "Retainer";
    retainer.amount = 2000;
    retainer.type = TransactionType::income;
    StoreTestAccess{*store}.setRecurringItems({retainer});
    // This overload is given no sign and takes it from the books. `at(0)` throws on an empty list,
    // so a missing card fails the test instead of reading past the end.
    EXPECT_EQ(generateForYouInsights(*store, memory).at(0).headline, "$2000 is expected from Retainer.");

    // The country is changed under the open store, and the very next call must show the new sign.
    settings.setText(AccountingStore::kSelectedCountryKey, "Germany");
    EXPECT_EQ(generateForYouInsights(*store, memory).at(0).headline, "€2000 is expected from Retainer.");
}

// Over the open books rules 6 and 7 read the store's own records (their month sums and the counts
// of each title): the same cards as made from the list of transactions alone.
TEST_F(ForYouOverTheBooksTest, TheStoresRecordsGiveTheListsCards) {
    auto store = makeStore(false);
    // Hands the store's own lists to the overload for plain lists, with the same clock, calendar
    // and memory. Bills are given as 0 because these books hold no recurring items.
    auto headlineOfTheList = [&] {
        const ForYouInputs inputs{0, store->activeTransactions(), store->recurringItems(), store->appointments()};
        const auto cards = generateForYouInsights(inputs, memory, clock->now(), store->calendar(), "$");
        return cards.empty() ? std::string() : cards.front().headline;
    };
    auto headlineOfTheBooks = [&] {
        const auto cards = generateForYouInsights(*store, memory);
        // An empty string stands for no card, so the two sides can also agree on having none.
        return cards.empty() ? std::string() : cards.front().headline;
    };
    // The first set repeats titles, the second has 200 of meals against an earlier 40, and the
    // third is too small for any card.
    const std::vector<std::vector<Transaction>> books = {
        {expense("Coffee", 4, day(-1)), expense("gym", 30, day(-2)), expense("Coffee", 4, day(-3)),
         expense("Gym", 30, day(-4)), expense("GYM", 30, day(-5)), expense("Coffee", 4, day(-6))},
        {expense("Lunch", 150, day(0)), expense("Dinner", 50, day(0)), expense("Pens", 10, day(0)),
         expense("Tea", 10, day(0)), expense("Lunch", 40, day(-35))},
        {expense("One", 4, day(-1)), expense("Two", 4, day(-2))},
    };
    // Each list is taken by value because the loop below changes categories and `books` is const.
    for (std::vector<Transaction> list : books) {
        for (Transaction& t : list)
            if (t.title == "Lunch" || t.title == "Dinner") t.category = "Meals";
        // The same store is refilled each time, so its month sums and title counts must follow the
        // new list; anything left from the list before would show as a different headline.
        StoreTestAccess{*store}.setTransactions(list);
        EXPECT_EQ(headlineOfTheBooks(), headlineOfTheList()) << list.front().title;
    }
    // The store still holds the third set here. This pins its answer to no card, where the loop
    // only asks that both ways agree.
    EXPECT_EQ(headlineOfTheBooks(), "");
}

}  // namespace
}  // namespace vorstel::testing
