/*
 * Checks the order in which the store and its figure classes return their lists, in one
 * table-driven test. Each case plants records through StoreTestAccess or builds plain values, asks
 * for one sorted list and flattens it to strings, which the loop at the end compares with the
 * expected sequence. The cases run in turn on one store, so whatever a case plants stays there
 * until a later case replaces it. A new case should therefore set every kind of record its list
 * reads.
 */
#include "store/StoreFixture.h"

#include "figures/AppointmentFigures.h"
#include "figures/AttentionCandidate.h"
#include "figures/Orderings.h"
#include "figures/PeriodComparisonResult.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "kit/NumberText.h"
#include "store/contacts/ContactActivity.h"
#include "support/StoreTestAccess.h"

#include <functional>

namespace vorstel::testing {
namespace {

using OrderingsTest = StoreFixture;

// Only the name, the day and the random id differ between items, so two items on the same day have
// nothing but their stored position to order them by.
RecurringItem item(std::string name, std::int64_t day) {
    return RecurringItem::make(Uuid::random(), std::move(name), 10, TransactionType::expense, day, "Bills", "Weekly",
                               std::nullopt)
        .value();
}

// The one date also fills the last two arguments, so appointments planted for the same instant
// carry no other time that could break the tie.
Appointment appointment(std::string title, Date date, AppointmentStatus status = AppointmentStatus::upcoming,
                        std::optional<Uuid> client = std::nullopt, std::string clientName = "Someone") {
    return Appointment(Uuid::random(), std::move(title), client, std::move(clientName), date, 60, 100, std::nullopt,
                       status, std::nullopt, date, date);
}

// Every ordering is a stable sort: each case stores its records, asks the store (or the record's
// ordering) for the list, and names the entries in the order they come back.
TEST_F(OrderingsTest, ListsComeBackInTheirOrderWithTiesInStoredOrder) {
    // The result is a vector of strings, so the comparison covers order, missing entries and
    // repeats at once.
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(AccountingStore&)> run;
        std::vector<std::string> expected;
    };
    const Date now = clock->now();
    const Date yesterday = day(-1);
    const Date tomorrow = day(1);
    // Appointments are tied to this person by id alone: the helper gives them the client name
    // "Someone", which doesn't match.
    const Person person(Uuid::random(), "Dana Lee", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                        std::nullopt, std::nullopt, std::nullopt, now, now);

    const std::vector<Case> cases = {
        {"coming up: by day of month",
         [](AccountingStore& s) {
             // The days are stored as 28, 1, 15, 1 and must come back as 1, 1, 15, 28, with "1st
             // a" ahead of "1st b" because it was stored first.
             StoreTestAccess{s}.setRecurringItems(
                 {item("28th", 28), item("1st a", 1), item("15th", 15), item("1st b", 1)});
             std::vector<std::string> out;
             for (const auto& i : Orderings(s).comingUpItems()) out.push_back(i.name);
             return out;
         },
         {"1st a", "1st b", "15th", "28th"}},
        {"coming up: one item, none",
         [](AccountingStore& s) {
             // The list is read twice: once with a single item on the highest possible day, then
             // after emptying it, when its size is added to the output as the text "0".
             StoreTestAccess{s}.setRecurringItems({item("only", 31)});
             std::vector<std::string> out;
             for (const auto& i : Orderings(s).comingUpItems()) out.push_back(i.name);
             StoreTestAccess{s}.setRecurringItems({});
             out.push_back(std::to_string(Orderings(s).comingUpItems().size()));
             return out;
         },
         {"only", "0"}},
        {"upcoming appointments: status only, earliest first",
         [=, this](AccountingStore& s) {
             // The done, cancelled and no-show records share their date with "yesterday", so only
             // the status can keep them out. "yesterday" itself stays in although its date has
             // passed, because the clock plays no part in the choice.
             StoreTestAccess{s}.setAppointments(
                 {appointment("tomorrow", tomorrow), appointment("done", yesterday, AppointmentStatus::done),
                  appointment("yesterday", yesterday),
                  appointment("cancelled", yesterday, AppointmentStatus::cancelled),
                  appointment("tomorrow too", tomorrow), appointment("no show", yesterday, AppointmentStatus::noShow)});
             std::vector<std::string> out;
             for (const auto& a : AppointmentFigures(s).upcomingAppointments()) out.push_back(a.title);
             return out;
         },
         {"yesterday", "tomorrow", "tomorrow too"}},
        {"a person's appointments: newest first, same instant in stored order",
         [=, this](AccountingStore& s) {
             // The two tied records differ in status, which neither removes one nor decides their
             // order. The record five days ahead belongs to another client and would come first if
             // the id were ignored.
             StoreTestAccess{s}.setAppointments(
                 {appointment("old", day(-10), AppointmentStatus::done, person.id),
                  appointment("same a", tomorrow, AppointmentStatus::upcoming, person.id),
                  appointment("someone else", day(5), AppointmentStatus::upcoming, Uuid::random()),
                  appointment("same b", tomorrow, AppointmentStatus::cancelled, person.id),
                  appointment("newest", day(3), AppointmentStatus::upcoming, person.id)});
             std::vector<std::string> out;
             for (const auto& a : ContactActivity(s).appointmentsFor(person)) out.push_back(a.title);
             return out;
         },
         {"newest", "same a", "same b", "old"}},
        {"title groups: exact title, oldest first, same instant in stored order, expenses only",
         [=, this](AccountingStore& s) {
             // The title is the grouping key, so each record carries its distinguishing tag in the
             // notes, where the output can read it back.
             auto spent = [](std::string title, std::string tag, Date date, TransactionType type) {
                 Transaction t;
                 t.id = Uuid::random();
                 t.title = std::move(title);
                 t.notes = std::move(tag);
                 t.amount = 10;
                 t.type = type;
                 t.category = "Rent";
                 t.date = date;
                 return t;
             };
             // Within "Rent" the order by date is day -10 twice, then day -1. The income entry at
             // day -20 would lead the group if types were mixed, and "rent" forms a group of its
             // own because titles are matched with their case.
             StoreTestAccess{s}.setTransactions({spent("Rent", "newest", day(-1), TransactionType::expense),
                                                 spent("rent", "lower", day(-5), TransactionType::expense),
                                                 spent("Rent", "same a", day(-10), TransactionType::expense),
                                                 spent("Rent", "income", day(-20), TransactionType::income),
                                                 spent("Rent", "same b", day(-10), TransactionType::expense)});
             std::vector<std::string> out;
             // A group holds slots, not transactions, and stored() turns each slot into its
             // record. The notes can be dereferenced because every planted record has them.
             for (const auto& [title, group] : s.previousByTitle())
                 for (std::size_t slot : group) out.push_back(title + ":" + *s.transactions().stored(slot).notes);
             return out;
         },
         {"Rent:same a", "Rent:same b", "Rent:newest", "rent:lower"}},
        {"budget statuses: most used first, budgets not above 0 left out",
         [=](AccountingStore& s) {
             Business business = s.currentBusiness();
             // The share used sets the order: food 150 of 200 is 75%, rent 100 of 1000 is 10%,
             // gifts 0 of 50 is 0%. Fuel at 0 and travel at -50 are dropped, while gifts stays
             // although nothing was spent on it.
             business.categoryBudgets = {{"food", 200}, {"fuel", 0}, {"travel", -50}, {"rent", 1000}, {"gifts", 50}};
             StoreTestAccess{s}.setCurrentBusiness(business);
             Transaction food;
             food.id = Uuid::random();
             food.title = "Market";
             food.amount = 150;
             food.category = "Food";
             food.date = now;
             // Copying the first record keeps its title and date, so the copy needs a new id to
             // count as a separate transaction.
             Transaction rent = food;
             rent.id = Uuid::random();
             rent.amount = 100;
             rent.category = "RENT";
             // Rent is stored ahead of food, the reverse of the expected order. The categories
             // "Food" and "RENT" must still find their lower-case budgets.
             StoreTestAccess{s}.setTransactions({rent, food});
             std::vector<std::string> out;
             for (const auto& b : PeriodFigures(s).budgetStatuses())
                 out.push_back(b.category + " " + numbertext::fixed(b.spent, 0));
             return out;
         },
         {"food 150", "rent 100", "gifts 0"}},
        {"operating expenses: largest amount first",
         [=](AccountingStore& s) {
             std::vector<Transaction> book;
             // The expected order, Large, Small, Least, is neither the stored one nor the
             // alphabetical one, so only sorting by amount produces it.
             for (auto [category, amount] :
                  std::vector<std::pair<std::string, double>>{{"Small", 120.50}, {"Large", 980.00}, {"Least", 45.10}}) {
                 Transaction t;
                 t.id = Uuid::random();
                 t.title = category;
                 t.amount = amount;
                 t.category = category;
                 t.date = now;
                 book.push_back(t);
             }
             StoreTestAccess{s}.setTransactions(book);
             std::vector<std::string> out;
             for (const auto& line :
                  QuickStatements(s).generateProfitAndLoss(AccountingTimeScope::month).operatingExpenses)
                 out.push_back(line.category);
             return out;
         },
         {"Large", "Small", "Least"}},
        {"attention candidates: most urgent first",
         [](AccountingStore&) {
             std::vector<AttentionCandidate> made;
             // A lower number is more urgent, and the two entries with priority 1 keep their given
             // order.
             for (auto [title, priority] :
                  std::vector<std::pair<std::string, int>>{{"three", 3}, {"one a", 1}, {"four", 4}, {"one b", 1}})
                 made.emplace_back(title, "", priority, std::nullopt, std::nullopt);
             std::vector<std::string> out;
             for (const auto& c : orderedByPriority(made)) out.push_back(c.title);
             return out;
         },
         {"one a", "one b", "three", "four"}},
        {"expense drivers: largest change either way first",
         [](AccountingStore&) {
             std::vector<std::string> out;
             // Sorting goes by size without the sign: 80, 50, 20, 20, 10, 0. The sign doesn't
             // settle ties either, so "up 20" stays ahead of "down 20" as given.
             for (const auto& d : orderedBySizeOfChange(
                      {{"up 50", 50}, {"down 80", -80}, {"up 10", 10}, {"up 20", 20}, {"down 20", -20}, {"flat", 0}}))
                 out.push_back(d.category);
             return out;
         },
         {"down 80", "up 50", "up 20", "down 20", "up 10", "flat"}},
    };

    auto store = makeStore(false);
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the case name in the message
    // tells which one failed.
    for (const Case& c : cases) EXPECT_EQ(c.run(*store), c.expected) << c.name;
}

}  // namespace
}  // namespace vorstel::testing
