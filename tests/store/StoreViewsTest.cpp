/*
 * Checks what the store shows of its book: currency and money text, the period lock, and the two
 * views derived from the transaction list, activeTransactions() and previousByTitle(). The simpler
 * tests plant a list through StoreTestAccess and compare the views with answers worked out by
 * hand. Later ones read both views first so that they exist, change the book through the
 * operations, and require the maintained views to equal a rebuild or an independent filter.
 * Calling setTransactions() drops the views, which is how a rebuild is forced. Groups hold slot
 * numbers, which transactions().stored() turns back into transactions.
 */
#include "StoreFixture.h"
#include "figures/BookFigures.h"
#include "kit/Money.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <atomic>
#include <thread>

namespace vorstel::testing {
namespace {

using ViewsTest = StoreFixture;

// A selected country wins over the business's own country. The symbol override replaces the symbol
// but leaves the code alone.
TEST_F(ViewsTest, CurrencyComesFromTheSelectedCountryOrTheBusiness) {
    struct Case {
        std::optional<std::string> selected;
        std::string businessCountry;
        std::optional<std::string> symbolOverride;
        std::string symbol;
        std::string code;
    };
    // With nothing selected, a business in Nepal gets Rs and NPR; with the United Kingdom
    // selected, an Australian business gets GBP. Names match by exact case, so the lower-case
    // united kingdom is not recognised and ends at $ and AUD. Canada with the override C$ still
    // reports the code CAD.
    const Case cases[] = {
        {std::nullopt, "Nepal", std::nullopt, "Rs ", "NPR"},
        {std::nullopt, "Australia", std::nullopt, "$", "AUD"},
        {"United Kingdom", "Australia", std::nullopt, "£", "GBP"},
        {"united kingdom", "Australia", std::nullopt, "$", "AUD"},
        {"", "Japan", std::nullopt, "$", "AUD"},
        {"Germany", "Australia", std::nullopt, "€", "EUR"},
        {"Netherlands", "Australia", std::nullopt, "€", "EUR"},
        {"India", "Australia", std::nullopt, "₹", "INR"},
        {"Japan", "Australia", std::nullopt, "¥", "JPY"},
        {"United States", "Australia", std::nullopt, "$", "USD"},
        {"Canada", "Australia", "C$", "C$", "CAD"},
        {"Canada", "Australia", "", "$", "CAD"},
    };
    auto store = makeStore(false);
    for (const Case& c : cases) {
        // The rows share one store and one settings object, so both keys are cleared first;
        // otherwise a row without a selection would inherit the one from an earlier row.
        settings.remove(AccountingStore::kSelectedCountryKey);
        settings.remove(AccountingStore::kCurrencySymbolKey);
        if (c.selected) settings.setText(AccountingStore::kSelectedCountryKey, *c.selected);
        if (c.symbolOverride) settings.setText(AccountingStore::kCurrencySymbolKey, *c.symbolOverride);
        // The business is copied, given the row's country and put back, so its other fields stay
        // the same from row to row.
        Business business = store->currentBusiness();
        business.country = c.businessCountry;
        StoreTestAccess{*store}.setCurrentBusiness(business);
        EXPECT_EQ(store->currencySymbol(), c.symbol) << c.selected.value_or("(none)") << "/" << c.businessCountry;
        EXPECT_EQ(store->currencyCode(), c.code) << c.selected.value_or("(none)") << "/" << c.businessCountry;
    }
}

TEST_F(ViewsTest, MoneyIsWrittenWithTheSymbolInFront) {
    auto store = makeStore(false);
    // Without cents, a half goes to the even whole number: 2.5 gives 2 and 3.5 gives 4. This
    // differs from roundMoney, which takes halves away from zero.
    EXPECT_EQ(store->formatMoney(2.5, false), "$2");
    EXPECT_EQ(store->formatMoney(3.5, false), "$4");
    EXPECT_EQ(store->formatMoney(-12, false), "-$12");  // the minus before the symbol
    EXPECT_EQ(store->formatMoney(-0.4, false), "$0");   // nothing after rounding has no minus
    EXPECT_EQ(store->formatMoney(1234.5, true), "$1,234.50");
    Business nepal = store->currentBusiness();
    nepal.country = "Nepal";
    StoreTestAccess{*store}.setCurrentBusiness(nepal);
    // The space after Rs belongs to the symbol itself; formatMoney adds none of its own, as
    // $1,234.50 shows.
    EXPECT_EQ(store->formatMoney(1200, false), "Rs 1,200");
}

// The value is multiplied by 100 as a double and that product is rounded, so the outcome depends
// on how the product comes out. 0.125 gives exactly 12.5 and -2.675 gives -267.5, which go to 13
// and -268. 1.005 gives 100.49999999999999 and 0.285 gives 28.499999999999996, which fall just
// short of the half and go to 100 and 28.
TEST_F(ViewsTest, RoundMoneyHalvesAwayFromZeroOnTheDoubleProduct) {
    EXPECT_DOUBLE_EQ(roundMoney(0.125), 0.13);
    EXPECT_DOUBLE_EQ(roundMoney(-2.675), -2.68);
    EXPECT_DOUBLE_EQ(roundMoney(1.005), 1.0);
    EXPECT_DOUBLE_EQ(roundMoney(0.285), 0.28);
}

// Shared has no mode and is active in both; Personal and Business are active in their own mode
// alone. The list is planted directly because addTransaction would fill in the book's mode.
TEST_F(ViewsTest, ActiveTransactionsFollowDeletionAndUsageMode) {
    auto store = makeStore(false);
    Transaction shared = expense("Shared", 1, day(0));
    Transaction personal = expense("Personal", 2, day(0));
    personal.usageMode = AppUsageMode::personal;
    Transaction business = expense("Business", 3, day(0));
    business.usageMode = AppUsageMode::business;
    Transaction deleted = expense("Deleted", 4, day(0));
    deleted.isDeleted = true;
    StoreTestAccess{*store}.setTransactions({shared, personal, business, deleted});

    auto titlesOf = [](const NewestFirstView<Transaction>& list) {
        std::vector<std::string> out;
        for (const auto& t : list) out.push_back(t.title.str());
        return out;
    };
    EXPECT_EQ(titlesOf(store->activeTransactions()), (std::vector<std::string>{"Shared", "Business"}));
    Business switched = store->currentBusiness();
    switched.usageMode = AppUsageMode::personal;
    StoreTestAccess{*store}.setCurrentBusiness(switched);
    EXPECT_EQ(titlesOf(store->activeTransactions()), (std::vector<std::string>{"Shared", "Personal"}));
    // The stored list is not empty here, yet the view must be.
    StoreTestAccess{*store}.setTransactions({deleted});
    EXPECT_TRUE(store->activeTransactions().empty());
}

TEST_F(ViewsTest, LedgerAndForeignSplitByCurrency) {
    auto store = makeStore(false);
    // Makes GBP the book's currency. A transaction without a currency code counts as being in it,
    // so Plain and Pounds form the ledger and the AUD one is foreign.
    settings.setText(AccountingStore::kSelectedCountryKey, "United Kingdom");
    Transaction plain = expense("Plain", 1, day(0));
    Transaction pounds = expense("Pounds", 2, day(0));
    pounds.currencyCode = "GBP";
    Transaction dollars = expense("Dollars", 3, day(0));
    dollars.currencyCode = "AUD";
    StoreTestAccess{*store}.setTransactions({plain, pounds, dollars});
    ASSERT_EQ(BookFigures(*store).ledgerTransactions().size(), 2u);
    EXPECT_EQ(BookFigures(*store).ledgerTransactions()[0].title, "Plain");
    EXPECT_EQ(BookFigures(*store).ledgerTransactions()[1].title, "Pounds");
    ASSERT_EQ(BookFigures(*store).foreignCurrencyTransactions().size(), 1u);
    EXPECT_EQ(BookFigures(*store).foreignCurrencyTransactions()[0].title, "Dollars");
}

// By date the Coffee group reads day -3, the two of day -2, then day -1. The two with equal dates
// keep their list order, A before B. The income stays out although its title matches, and the
// lower-case coffee forms a group of its own.
TEST_F(ViewsTest, PreviousByTitleGroupsExpensesByExactTitleOldestFirst) {
    auto store = makeStore(false);
    Transaction later = expense("Coffee", 4, day(-1));
    Transaction earlier = expense("Coffee", 5, day(-3));
    Transaction sameDayA = expense("Coffee", 6, day(-2));
    Transaction sameDayB = expense("Coffee", 7, day(-2));
    Transaction otherCase = expense("coffee", 8, day(-1));
    Transaction income = expense("Coffee", 9, day(-5));
    income.type = TransactionType::income;
    StoreTestAccess{*store}.setTransactions({later, sameDayA, earlier, sameDayB, otherCase, income});
    const auto& groups = store->previousByTitle();
    ASSERT_EQ(groups.size(), 2u);
    const auto& coffee = groups.at("Coffee");
    ASSERT_EQ(coffee.size(), 4u);
    const auto& stored = store->transactions();
    EXPECT_EQ(stored.stored(coffee[0]).id, earlier.id);
    EXPECT_EQ(stored.stored(coffee[1]).id, sameDayA.id);
    EXPECT_EQ(stored.stored(coffee[2]).id, sameDayB.id);
    EXPECT_EQ(stored.stored(coffee[3]).id, later.id);
    EXPECT_EQ(groups.at("coffee").size(), 1u);
}

TEST_F(ViewsTest, LockCoversTheWholeLockedThroughDay) {
    auto store = makeStore(false);
    // No lockedThrough has been set yet, so even a date 1000 days back is open.
    EXPECT_FALSE(store->isLocked(day(-1000)));
    BookExtras extras;
    const Calendar utc = Calendar::utc();
    // The lock is set at 01:00 but reaches the end of that day: 86,399 seconds after midnight is
    // 23:59:59 and still locked, while the next midnight is open.
    extras.lockedThrough = utc.startOfDay(day(-10)).addingSeconds(3600);
    StoreTestAccess{*store}.setExtras(extras);
    EXPECT_TRUE(store->isLocked(utc.startOfDay(day(-10)).addingSeconds(86'399)));
    EXPECT_FALSE(store->isLocked(utc.startOfDay(day(-9))));
}

// Recording a transaction keeps the views it joins up to date rather than rebuilding them; what
// they hold must be exactly what a rebuild from the list gives.
TEST_F(ViewsTest, ViewsKeptUpToDateByAnAddEqualARebuild) {
    auto store = makeStore(false);
    StoreTestAccess{*store}.setTransactions(
        {expense("Coffee", 4, day(-1)), expense("Coffee", 6, day(-2)), expense("Rent", 900, day(-9))});
    (void)store->activeTransactions();  // warm both views
    (void)store->previousByTitle();

    Transaction income = expense("Coffee", 30, day(-2));
    income.type = TransactionType::income;
    // The additions land in different places: 5 ties with the planted 6 on day -2, 7 becomes the
    // oldest Coffee, 8 the newest, Tea starts a group, and the income joins the active view but no
    // group.
    for (const Transaction& t : {expense("Coffee", 5, day(-2)), expense("Coffee", 7, day(-5)),
                                 expense("Coffee", 8, day(0)), expense("Tea", 3, day(-1)), income}) {
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    }
    // Both results are held by value, so they still show the maintained views after the list is
    // set again below.
    const auto active = store->activeTransactions();
    const auto groups = store->previousByTitle();

    StoreTestAccess{*store}.setTransactions(store->transactions());  // drops the views; the next reads rebuild them
    EXPECT_EQ(store->activeTransactions(), active);
    EXPECT_EQ(store->previousByTitle(), groups);
    // By date the group reads 7, 5, 6, 4, 8: two planted expenses and three added ones, without
    // the income of 30.
    ASSERT_EQ(groups.at("Coffee").size(), 5u);
    EXPECT_EQ(store->transactions().stored(groups.at("Coffee")[1]).amount, 5);  // the newcomer leads its elder
}

// Edits, deletes and receipts change one transaction in the views in place (found by id, not by a
// walk); after each step the views must equal a rebuild from the list, order of equals included.
TEST_F(ViewsTest, ViewsKeptUpToDateByEditsAndDeletesEqualARebuild) {
    auto store = makeStore(false);
    std::vector<Transaction> added = {expense("Coffee", 4, day(-1)), expense("Coffee", 6, day(-2)),
                                      expense("Rent", 900, day(-9)), expense("Coffee", 5, day(-2)),
                                      expense("Tea", 3, day(-1))};
    for (const Transaction& t : added) ASSERT_TRUE(TransactionOperations(*store).addTransaction(t));
    // Hands back a copy of the transaction as it stands now, so a step builds on the steps before
    // it and nothing changes until updateTransaction runs. ADD_FAILURE is used because the ASSERT
    // macros cannot return from a lambda that yields a value.
    auto stored = [&](std::size_t i) {
        for (const Transaction& t : store->transactions())
            if (t.id == added[i].id) return t;
        ADD_FAILURE() << "no transaction " << i;
        return Transaction{};
    };

    struct Step {
        std::string name;
        std::function<StoreResult()> change;
    };
    // The order matters, as the lambdas run one by one in the loop below and not while the table
    // is built. Transaction 0 moves from Coffee to Tea, then 4 and 2 join Coffee on day -2, where
    // 1 and 3 already are, and 3 leaves the groups by becoming income.
    const std::vector<Step> steps = {
        {"amount",
         [&] {
             auto t = stored(1);
             t.amount = 7;
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"title moves group",
         [&] {
             auto t = stored(0);
             t.title = "Tea";
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"date ties with elders",
         [&] {
             auto t = stored(4);
             t.title = "Coffee";
             t.date = day(-2);
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"oldest edited",
         [&] {
             auto t = stored(2);
             t.title = "Coffee";
             t.date = day(-2);
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"to income",
         [&] {
             auto t = stored(3);
             t.type = TransactionType::income;
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"receipt", [&] { return TransactionOperations(*store).setReceipt("a.jpg", added[1].id); }},
        {"delete", [&] { return TransactionOperations(*store).deleteTransaction(added[1].id); }},
        {"batch",
         [&] {
             return TransactionOperations(*store)
                 .addTransactions({expense("Coffee", 2, day(-2)), expense("Tea", 1, day(0))})
                 .at(0);
         }},
        {"delete oldest", [&] { return TransactionOperations(*store).deleteTransaction(added[2].id); }},
    };
    for (const Step& step : steps) {
        (void)store->activeTransactions();  // warm both views
        (void)store->previousByTitle();
        ASSERT_TRUE(step.change()) << step.name;
        // Taken as plain values before the list is set again. The reads after that call come from
        // rebuilt views, so the comparison puts maintained against rebuilt and not a view against
        // itself.
        const auto active = store->activeTransactions().toVector();
        const auto groups = store->previousByTitle();
        StoreTestAccess{*store}.setTransactions(store->transactions());  // drops the views
        EXPECT_EQ(store->activeTransactions(), active) << step.name;
        EXPECT_EQ(store->previousByTitle(), groups) << step.name;
    }
    // Left active are 0 as Tea, 3 as income, 4 as Coffee and the two from the batch; 1 and 2 are
    // deleted. The Coffee group holds 4 and the Coffee from the batch.
    EXPECT_EQ(store->activeTransactions().size(), 5u);
    EXPECT_EQ(store->previousByTitle().at("Coffee").size(), 2u);
}

// What the views must hold, worked out from the whole list: the active transactions (not deleted,
// of the book's mode or of none) newest first, and the active expenses by exact title, oldest
// first with equal dates newest first, named by id.
struct ExpectedViews {
    std::vector<Transaction> active;
    // Holds ids instead of slot numbers, so the expected groups can be worked out without knowing
    // how the store numbers its slots.
    std::map<std::string, std::vector<Uuid>> groups;

    explicit ExpectedViews(const AccountingStore& store) {
        // The mode is read while the object is built, so it has to be built after the step under
        // test, which may have switched the mode.
        const AppUsageMode mode = store.currentBusiness().usageMode;
        for (const Transaction& t : store.transactions())
            if (!t.isDeleted && (!t.usageMode || *t.usageMode == mode)) active.push_back(t);
        // The groups point into active, which must be complete by now and must not grow while they
        // are in use: a push_back could move its elements and leave the pointers dangling.
        std::map<std::string, std::vector<const Transaction*>> byTitle;
        for (const Transaction& t : active)
            if (t.type == TransactionType::expense) byTitle[t.title.str()].push_back(&t);
        for (auto& [title, members] : byTitle) {
            // Members arrive newest first, and a stable sort by date keeps that order among equal
            // dates. Two Tea expenses of day -2 thus stay with the later recorded one in front;
            // std::sort could swap them.
            std::stable_sort(members.begin(), members.end(),
                             [](const Transaction* a, const Transaction* b) { return a->date < b->date; });
            for (const Transaction* t : members) groups[title].push_back(t->id);
        }
    }
};

// Translates the store's groups from slots to ids without changing their order, so they compare
// directly with ExpectedViews::groups.
std::map<std::string, std::vector<Uuid>> groupsById(const AccountingStore& store) {
    std::map<std::string, std::vector<Uuid>> groups;
    for (const auto& [title, slots] : store.previousByTitle())
        for (std::size_t slot : slots) groups[title].push_back(store.transactions().stored(slot).id);
    return groups;
}

// The views kept up to date step by step (never rebuilt) hold what a filter of the whole list
// gives, through adds, edits that move a member between groups or tie its date, deletes, other
// modes' transactions coming and going with the mode, and a receipt on a deleted one.
TEST_F(ViewsTest, ViewsEqualAFilterOfTheTransactionsThroughEveryKindOfChange) {
    auto store = makeStore(false);
    // The personal and the deleted Coffee both start outside the views. The personal one has to
    // appear when the mode changes, while the deleted one has to stay out even when it gets a
    // receipt.
    Transaction personal = expense("Coffee", 3, day(-4));
    personal.usageMode = AppUsageMode::personal;
    Transaction voided = expense("Coffee", 9, day(-3));
    voided.isDeleted = true;
    Transaction shared = expense("Rent", 900, day(-9));  // no mode: active in both
    Transaction income = expense("Coffee", 40, day(-2));
    income.type = TransactionType::income;
    StoreTestAccess{*store}.setTransactions(
        {expense("Coffee", 4, day(-1)), personal, voided, shared, income, expense("Tea", 2, day(-2))});
    std::vector<Uuid> added;
    auto find = [&](const Uuid& id) {
        for (const Transaction& t : store->transactions())
            if (t.id == id) return t;
        ADD_FAILURE() << "no such transaction";
        return Transaction{};
    };
    // Notes the id so that later steps can name a transaction by its order of recording: added[0]
    // is the Coffee of 5 and added[1] the Tea of 6. The two from the batch step do not pass
    // through here and take no index.
    auto record = [&](Transaction t) {
        added.push_back(t.id);
        return TransactionOperations(*store).addTransaction(t);
    };

    struct Step {
        std::string name;
        std::function<StoreResult()> change;
    };
    // The steps depend on their order: the personal-mode ones sit between the two setUsageMode
    // calls, and the last one deletes added.back(), which is the Coffee of 14 recorded just before
    // it.
    const std::vector<Step> steps = {
        {"add", [&] { return record(expense("Coffee", 5, day(-1))); }},
        {"add tying an elder", [&] { return record(expense("Tea", 6, day(-2))); }},
        {"batch",
         [&] {
             return TransactionOperations(*store)
                 .addTransactions({expense("Coffee", 7, day(-6)), expense("Lunch", 8, day(0))})
                 .at(0);
         }},
        {"amount",
         [&] {
             auto t = find(added[0]);
             t.amount = 11;
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"title and date move it",
         [&] {
             auto t = find(added[0]);
             t.title = "Tea";
             t.date = day(-2);
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"shared one edited",
         [&] {
             auto t = find(shared.id);
             t.date = day(-1);
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"expense turned income",
         [&] {
             auto t = find(added[1]);
             t.type = TransactionType::income;
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"delete", [&] { return TransactionOperations(*store).deleteTransaction(added[0]); }},
        {"receipt on a deleted one", [&] { return TransactionOperations(*store).setReceipt("r.jpg", voided.id); }},
        {"receipt on an active one", [&] { return TransactionOperations(*store).setReceipt("s.jpg", shared.id); }},
        {"personal mode", [&] { return SettingsOperations(*store).setUsageMode(AppUsageMode::personal); }},
        {"add in personal mode", [&] { return record(expense("Coffee", 12, day(-4))); }},
        {"edit in personal mode",
         [&] {
             auto t = find(personal.id);
             t.amount = 13;
             return TransactionOperations(*store).updateTransaction(t);
         }},
        {"business mode again", [&] { return SettingsOperations(*store).setUsageMode(AppUsageMode::business); }},
        {"add after", [&] { return record(expense("Coffee", 14, day(-3))); }},
        {"delete the newest", [&] { return TransactionOperations(*store).deleteTransaction(added.back()); }},
    };
    for (const Step& step : steps) {
        (void)store->activeTransactions();  // warm the views, so the step keeps them up to date
        (void)store->previousByTitle();
        ASSERT_TRUE(step.change()) << step.name;
        const ExpectedViews expected(*store);
        // The view is compared through its own equality and again as a copied vector, so a
        // difference in either way of reading it shows.
        EXPECT_EQ(store->activeTransactions(), expected.active) << step.name;
        EXPECT_EQ(store->activeTransactions().toVector(), expected.active) << step.name;
        EXPECT_EQ(groupsById(*store), expected.groups) << step.name;
        // activeRecords() gives the active transactions in compact form and oldest first, so the
        // expected list is reversed before the comparison.
        const std::vector<Transaction> oldestFirst(expected.active.rbegin(), expected.active.rend());
        EXPECT_EQ(store->activeRecords(), CompactTransactions::ofOldestFirst(oldestFirst)) << step.name;
    }
    // The mode came back: the personal ones left, the business ones are back.
    EXPECT_EQ(groupsById(*store).at("Coffee").size(), 2u);
    // Seven remain: the planted Coffee, Rent, income and Tea, the batch's Coffee and Lunch, and
    // added[1], which is now income. The Coffee group counts two of them, the planted one and the
    // batch's.
    EXPECT_EQ(store->activeTransactions().size(), 7u);
}

// A view is a snapshot: handed to another thread, it reads the same records while the store edits,
// deletes and adds transactions, including ones it holds and ones in the chunks it reads.
TEST_F(ViewsTest, AViewHandedToAnotherThreadStaysAsItWasWhileTheStoreChanges) {
    auto store = makeStore(false);
    std::vector<Transaction> laidOut;  // newest first, over several chunks of the list
    for (int i = 0; i < 3000; ++i) {
        Transaction t = expense(i % 3 == 0 ? "Coffee" : "Tea", 1 + i, day(-i));
        // Marks i = 0, 7, 14 and so on up to 2996, which makes 429 of the 3000 and leaves 2571
        // active.
        t.isDeleted = i % 7 == 0;
        laidOut.push_back(std::move(t));
    }
    StoreTestAccess{*store}.setTransactions(laidOut);
    const NewestFirstView<Transaction> view = store->activeTransactions();
    // A separate copy in a plain vector, against which the view is measured. Neither is written
    // again, so the reader thread can use both without a lock.
    const std::vector<Transaction> before = view.toVector();
    ASSERT_EQ(before.size(), 3000u - 429u);

    std::atomic<bool> done{false};
    // Counted by the reader and checked after the join, which keeps the assertions on the test's
    // own thread.
    std::atomic<int> differed{0};
    std::thread reader([&] {
        // The body runs at least once, so the view is read even if the changes are finished before
        // the thread gets going.
        do {
            if (!(view == before)) ++differed;
        } while (!done.load());
    });
    // before[5] is the transaction made with i = 6, since i = 0 is deleted, and before.back() is
    // the one with i = 2999. They lie at opposite ends of the list, so the changes reach far apart
    // parts of what the view reads.
    const Uuid edited = before[5].id;
    const Uuid deleted = before.back().id;
    for (int i = 0; i < 20; ++i) {
        // Starts from the copy taken before the changes, so the rounds set the amounts 1000 to
        // 1019 on the same transaction, which the view must keep showing with its first amount.
        Transaction t = before[5];
        t.amount = 1000 + i;
        ASSERT_TRUE(TransactionOperations(*store).updateTransaction(t));
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(expense("Lunch", 5 + i, day(0))));
    }
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(deleted));
    // Set after the last change, so the reader goes on comparing until then. The join must come
    // before the count is read, or a last comparison could still be running.
    done = true;
    reader.join();

    EXPECT_EQ(differed.load(), 0);
    EXPECT_EQ(view, before);
    const auto now = store->activeTransactions();
    // The 20 added Lunches go in front and one transaction is deleted, so 2571 becomes 2590. The
    // edited one keeps its place behind them, at 20 + 5, with the last amount, 1000 + 19.
    ASSERT_EQ(now.size(), before.size() + 20 - 1);
    EXPECT_EQ(now[20 + 5].id, edited);
    EXPECT_EQ(now[20 + 5].amount, 1019);
    EXPECT_NE(now.back().id, deleted);
}

}  // namespace
}  // namespace vorstel::testing
