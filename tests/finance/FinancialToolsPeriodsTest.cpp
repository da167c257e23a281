/*
 * Exercises the searches, largest-expense lists, period totals and month comparison that
 * FinancialTools derives from a store. A test lays out its books first, either by replacing the
 * store's list through StoreTestAccess or by adding through TransactionOperations, and then
 * questions the tools; the quiet-books test leaves the store empty. Small books have answers
 * worked out by hand, while the large generated ones are checked against a second computation, a
 * list of matches or a stable sort. Dates are offsets from the fixture's fixed clock, so one day
 * back is 8 May and 31 days back is 8 April.
 */
#include "FinancialToolsFixture.h"
#include "figures/Insights.h"
#include "figures/MonthFigures.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

using Type = TransactionType;

// GoogleTest builds a new fixture object for each test, so books laid out in one test never reach
// another.
class FinancialToolsPeriodsTest : public FinancialToolsFixture {
protected:
    // Keeps the list's order, so comparing titles checks the sorting as well as which entries were
    // chosen.
    static std::vector<std::string> titles(const std::vector<Transaction>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.title.str());
        return out;
    }

    // Stored in this order, so ties on date show the store's order.
    void searchBooks() {
        // Ten hours on is 16:13:20 on the same 9 May: later than the clock, yet still today. The
        // midnight end date relies on this to drop Lunch and keep the rest.
        auto lunch = entry("Lunch", 15, Type::expense, "Food", clock->now().addingSeconds(10 * 3600));
        auto beans = entry("Coffee beans", 12, Type::expense, "Food & Drink", daysFromNow(-1));
        auto rent = entry("Rent", 50, Type::expense, "Rent", daysFromNow(-1));
        // One cent above the bound of 50 used in the amount case, so that case fails if the upper
        // bound is loose. Its category also holds "food" in the middle of a word, which a prefix
        // match would miss.
        auto fish = entry("Fish market", 50.01, Type::expense, "Seafood", daysFromNow(-2));
        auto client = entry("Client A", 500, Type::income, "Sales", daysFromNow(-3));
        // The title and category hold no "coffee", so this entry can match that word through its
        // notes alone. It separates a keyword search from a merchant search.
        client.notes = "paid for the COFFEE order";
        auto hotel = entry("Hotel", 200, Type::expense, "Travel", daysFromNow(-4));
        hotel.currencyCode = "USD";
        // Would match the coffee, food and start-date cases if deleted entries were searched; no
        // expected list names it.
        auto gone = entry("Coffee gone", 12, Type::expense, "Food", daysFromNow(-1));
        gone.isDeleted = true;
        StoreTestAccess{*store}.setTransactions({lunch, beans, rent, fish, client, hotel, gone});
    }
};

TEST_F(FinancialToolsPeriodsTest, SearchAppliesEveryFilterPresentNewestFirst) {
    searchBooks();
    const Date midnight = Calendar::utc().startOfDay(clock->now());
    // Newest first. Coffee beans and Rent share one moment, so their order here is the order in
    // which they were stored.
    const std::vector<std::string> all{"Lunch", "Coffee beans", "Rent", "Fish market", "Client A", "Hotel"};
    struct Case {
        const char* name;
        TransactionFilterQuery query;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no filter at all", {}, all},
        {"empty texts filter nothing", {.keyword = "", .merchant = "", .category = ""}, all},
        {"category is a substring ignoring case", {.category = "FOOD"}, {"Lunch", "Coffee beans", "Fish market"}},
        {"keyword in notes only", {.keyword = "coffee"}, {"Coffee beans", "Client A"}},
        {"a keyword in the notes still meets the other filters",
         {.keyword = "coffee", .type = Type::expense},
         {"Coffee beans"}},
        {"a keyword in the notes alone", {.keyword = "coffee", .type = Type::income}, {"Client A"}},
        {"merchant looks at the title only", {.merchant = "coffee"}, {"Coffee beans"}},
        {"type", {.type = Type::income}, {"Client A"}},
        {"amount bounds are inclusive", {.minAmount = 50, .maxAmount = 50}, {"Rent"}},
        {"an end at midnight leaves out later that day",
         {.endDate = midnight},
         {"Coffee beans", "Rent", "Fish market", "Client A", "Hotel"}},
        {"a start is a full moment", {.startDate = daysFromNow(-1)}, {"Lunch", "Coffee beans", "Rent"}},
        {"limit keeps the newest", {.limit = 3}, {"Lunch", "Coffee beans", "Rent"}},
        {"limit 0 keeps everything", {.limit = 0}, all},
        {"negative limit keeps everything", {.limit = -2}, all},
        {"other currencies are found", {.category = "travel"}, {"Hotel"}},
        {"nothing matches", {.keyword = "zebra"}, {}},
    };
    // The case name is printed on failure, since the loop gives every case the same line number.
    for (const auto& c : cases) EXPECT_EQ(titles(tools().findTransactions(c.query)), c.expected) << c.name;
}

// Both titles are stored so that each search has a wrong answer to give. Folding ASCII letters
// alone would leave É unequal to é and lose CAFÉ Nero; stripping accents would make either search
// return both.
TEST_F(FinancialToolsPeriodsTest, SearchRespectsAccentsAndFoldsUnicodeCase) {
    StoreTestAccess{*store}.setTransactions({entry("CAFÉ Nero", 5, Type::expense, "Food", daysFromNow(-1)),
                                             entry("Cafe Roma", 5, Type::expense, "Food", daysFromNow(-2))});
    EXPECT_EQ(titles(tools().findTransactions({.merchant = "café"})), std::vector<std::string>{"CAFÉ Nero"});
    EXPECT_EQ(titles(tools().findTransactions({.merchant = "cafe"})), std::vector<std::string>{"Cafe Roma"});
}

// A search by texts alone is counted from the records' counts and finds its newest matches by
// date: over many books of titles, categories and notes (and after changes through the store), its
// count and its first matches are the walk's, for every kind of text filter.
TEST_F(FinancialToolsPeriodsTest, ASearchByTextsCountsAndListsAsTheWalkDoes) {
    std::mt19937 random(112);
    const char* titleWords[] = {"Coffee Hut", "Bakery", "coffee beans", "Fuel", "Café Lune", "Rent"};
    const char* categoryWords[] = {"Food", "Coffee", "Car", "Rent"};
    std::vector<Transaction> books;
    for (int i = 0; i < 600; ++i) {
        // Dates fall on 200 possible moments for 600 entries, so some must tie and the order among
        // equal dates is tested too. Amounts run from 1 to 90.
        Transaction t = entry(titleWords[random() % 6], 1 + static_cast<double>(random() % 90), Type::expense,
                              categoryWords[random() % 4], daysFromNow(-static_cast<int>(random() % 200)));
        if (random() % 5 == 0) t.type = Type::income;
        if (random() % 4 == 0) t.notes = random() % 2 ? "the COFFEE run" : "paid in cash";
        books.push_back(t);
    }
    StoreTestAccess{*store}.setTransactions(books);
    const std::vector<TransactionFilterQuery> queries = {
        {.keyword = "coffee"},          {.keyword = "COFFEE"}, {.keyword = "cash"},
        {.merchant = "coffee"},         {.category = "food"},  {.keyword = "e", .category = "o"},
        {.keyword = "zebra"},           {.keyword = "café"},   {.merchant = "a", .category = "coffee"},
        {.keyword = "fuel", .limit = 2}};
    // Captures by reference and makes new tools for each question, so the second call reads the
    // books as the changes left them.
    auto expectAsTheWalk = [&](const std::string& when) {
        for (const TransactionFilterQuery& query : queries) {
            // The reference list: its leading entries are what the short search below must return.
            const std::vector<const Transaction*> all = tools().matchingTransactions(query);
            // The largest possible size removes the cap on the list, so its length can be checked
            // against the count.
            const auto everything = tools().searchTransactions(query, std::numeric_limits<std::size_t>::max());
            // Every match is counted; a query's limit keeps only the newest in the list.
            if (!query.limit) {
                EXPECT_EQ(everything.count, everything.newest.size()) << when;
            }
            // Asking for five must shorten the list without touching the count, which still covers
            // the matches that are not shown.
            const auto five = tools().searchTransactions(query, 5);
            EXPECT_EQ(five.count, everything.count) << when << " " << query.keyword.value_or("-");
            const std::size_t shown = std::min<std::size_t>(5, all.size());
            // These are vectors of pointers, so equality means the same stored records in the same
            // order, not merely equal contents. With no match, as for "zebra", shown is 0 and both
            // sides are empty.
            EXPECT_EQ(five.newest,
                      std::vector<const Transaction*>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shown)))
                << when << " " << query.keyword.value_or("-");
        }
    };
    expectAsTheWalk("laid out");
    // Changes through the store move the counts: edits of title, category and notes, and deletions.
    for (int i = 0; i < 40; ++i) {
        // The index stays in range: 600 entries less at most 14 deletions (i = 0, 3, ... 39)
        // leaves well over 300 active.
        const Transaction& stored = store->activeTransactions()[random() % 300];
        if (i % 3 == 0) {
            ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(stored.id));
            continue;
        }
        // A copy keeps the id, so the update addresses the same record, while the texts change
        // beneath the counts.
        Transaction edited = stored;
        edited.title = titleWords[random() % 6];
        edited.category = categoryWords[random() % 4];
        // Odd rounds write notes that match "coffee" and even rounds clear them, so matches are
        // both gained and lost through the notes.
        edited.notes = i % 2 ? std::optional<std::string>("more coffee") : std::nullopt;
        ASSERT_TRUE(TransactionOperations(*store).updateTransaction(edited));
    }
    expectAsTheWalk("changed");
}

TEST_F(FinancialToolsPeriodsTest, LargestExpensesOfTheWindowLargestFirstKeepingTiesInOrder) {
    std::vector<Transaction> list;
    const double amounts[] = {10, 50, 50, 20, 5, 70, 1};
    int n = 0;
    for (double amount : amounts)
        list.push_back(entry("E" + std::to_string(n++), amount, Type::expense, "Misc", daysFromNow(-1)));
    list.push_back(entry("Income", 900, Type::income, "Sales", daysFromNow(-1)));
    // Larger than any home expense, so it would head the list if currencies were mixed. The income
    // of 900 does the same for the type.
    auto foreign = entry("Abroad", 800, Type::expense, "Travel", daysFromNow(-1));
    foreign.currencyCode = "USD";
    list.push_back(foreign);
    StoreTestAccess{*store}.setTransactions(list);

    auto t = tools();
    EXPECT_EQ(titles(t.getLargestExpenses(AccountingTimeScope::month, 5)),
              (std::vector<std::string>{"E5", "E1", "E2", "E3", "E0"}));
    EXPECT_TRUE(t.getLargestExpenses(AccountingTimeScope::month, 0).empty());
    EXPECT_TRUE(t.getLargestExpenses(AccountingTimeScope::month, -1).empty());
    // Asking for more than exist returns what there is: the seven home expenses, without the
    // income or the USD entry.
    EXPECT_EQ(t.getLargestExpenses(AccountingTimeScope::month, 50).size(), 7u);
    // A tie across the cut: the entries listed first are kept.
    EXPECT_EQ(titles(t.getLargestExpenses(AccountingTimeScope::month, 2)), (std::vector<std::string>{"E5", "E1"}));

    // Every entry on one day: the whole book is the window, the same answer as a stable sort of it.
    list.clear();
    // The amounts cycle through 0 to 10 every 11 entries. The top value 10 first comes at i = 8
    // (296 % 11), then at 19, 30 and so on, 27 times in all. The seven asked for are therefore all
    // ties, and only the order of listing decides them.
    for (int i = 0; i < 300; ++i)
        list.push_back(entry("D" + std::to_string(i), (i * 37) % 11, Type::expense, "Misc", daysFromNow(-1)));
    StoreTestAccess{*store}.setTransactions(list);
    std::vector<Transaction> sorted = list;
    // The sort must be stable: std::sort may reorder equal amounts, and the expected titles would
    // then be arbitrary.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Transaction& a, const Transaction& b) { return a.amount > b.amount; });
    sorted.resize(7);
    EXPECT_EQ(titles(tools().getLargestExpenses(AccountingTimeScope::month, 7)), titles(sorted));
}

TEST_F(FinancialToolsPeriodsTest, PeriodFiguresAndComparisonComeFromTheStore) {
    add("Client", 400, Type::income, "Sales", daysFromNow(-1));
    add("Paper", 40, Type::expense, "Supplies", daysFromNow(-1));
    add("Old paper", 100, Type::expense, "Printing", daysFromNow(-31));  // 8 April: last month
    auto t = tools();
    EXPECT_DOUBLE_EQ(t.getRevenue(AccountingTimeScope::week), 400);
    EXPECT_DOUBLE_EQ(t.getExpenses(AccountingTimeScope::month), 40);

    // The scopes passed are year and week, yet the result must equal this month against last
    // month: the comparison does not follow its arguments.
    const auto comparison = t.compareSpending(AccountingTimeScope::year, AccountingTimeScope::week);
    EXPECT_EQ(comparison, Insights(*store).compareThisMonthVsLastMonth());
    EXPECT_EQ(comparison.currentPeriodName, "This Month");
    const auto drivers = t.getLargestExpenseChanges();
    // A category with spending in just one of the two months still counts as a change: Printing
    // goes from 100 to 0 and Supplies from 0 to 40. The Sales income is not among them.
    ASSERT_EQ(drivers.size(), 2u);
    EXPECT_EQ(drivers[0].category, "Printing");  // a fall of 100 outranks a rise of 40
    EXPECT_DOUBLE_EQ(drivers[0].change, -100);
}

// The assistant's comparison of this month with the last and its answer for either month read the
// same figures: a supplier's refund lowers the month's spending and is no income, owner money and
// entries in another currency are in neither, a deleted entry is gone.
TEST_F(FinancialToolsPeriodsTest, TheMonthComparisonAndTheMonthAnswerReadTheSameMonths) {
    struct Month {
        double daysAgo;
        double sale, bought, refund;
    };
    // The clock stands on 9 May: a day back is this month, 31 days back is April.
    for (const Month& m : {Month{1, 400, 3474, 64}, Month{31, 950, 1200, 30}}) {
        // The amounts differ between the two months, so swapping the months or leaking an excluded
        // entry changes a total.
        add("Client", m.sale, Type::income, "Sales", daysFromNow(-m.daysAgo));
        add("Stock", m.bought, Type::expense, "Office & Supplies", daysFromNow(-m.daysAgo));
        add("Supplier refund", m.refund, Type::income, "Refund: Office & Supplies", daysFromNow(-m.daysAgo));
        add("Owner top-up", 5000, Type::income, "Owner Contribution", daysFromNow(-m.daysAgo));
        add("Owner drawings", 700, Type::expense, "Owner Draw", daysFromNow(-m.daysAgo));
        // Built with entry() because the currency must be set before the store receives it, and
        // add() has no parameter for that.
        Transaction abroad = entry("Hotel", 250, Type::expense, "Travel", daysFromNow(-m.daysAgo));
        abroad.currencyCode = "USD";
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(abroad).ok());
        // Added and then deleted through the store, so the figures must drop an entry they once
        // held.
        Transaction gone = add("Duplicate", 99, Type::expense, "Travel", daysFromNow(-m.daysAgo));
        ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(gone.id).ok());
    }
    const PeriodComparisonResult comparison =
        tools().compareSpending(AccountingTimeScope::month, AccountingTimeScope::month);
    // By hand: this month 400 in, 3,474 − 64 out; April 950 in, 1,200 − 30 out.
    EXPECT_DOUBLE_EQ(comparison.currentIncome, 400);
    EXPECT_DOUBLE_EQ(comparison.currentExpenses, 3410);
    EXPECT_DOUBLE_EQ(comparison.previousIncome, 950);
    EXPECT_DOUBLE_EQ(comparison.previousExpenses, 1170);

    // The month answer: this month's figures as the tools give them, last month's as the month
    // figures do (what the assistant says for "last month").
    auto t = tools();
    EXPECT_DOUBLE_EQ(t.getRevenue(AccountingTimeScope::month), comparison.currentIncome);
    EXPECT_DOUBLE_EQ(t.getExpenses(AccountingTimeScope::month), comparison.currentExpenses);
    const MonthFigures months(*store);
    // The argument counts months back from the clock: 0 is May and 1 is April.
    EXPECT_DOUBLE_EQ(months.monthIncome(0), comparison.currentIncome);
    EXPECT_DOUBLE_EQ(months.monthExpenses(0), comparison.currentExpenses);
    EXPECT_DOUBLE_EQ(months.monthIncome(1), comparison.previousIncome);
    EXPECT_DOUBLE_EQ(months.monthExpenses(1), comparison.previousExpenses);
}

// With no entries, the comparison must still give a sentence, and the list of changes is empty
// rather than filled with zeros.
TEST_F(FinancialToolsPeriodsTest, QuietBooksHaveNoDrivers) {
    EXPECT_TRUE(tools().getLargestExpenseChanges().empty());
    EXPECT_EQ(tools().compareSpending(AccountingTimeScope::day, AccountingTimeScope::day).summaryExplanation,
              "No expenses recorded across either period.");
}

}  // namespace
}  // namespace vorstel::testing
