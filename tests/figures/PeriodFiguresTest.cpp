/*
 * Checks period figures against amounts worked out by hand: which entries a window takes in, how
 * refunds and owner money count, how budgets are kept and ranked, and how unpaid invoices split by
 * due date. Most tests plant records or call a settings operation, then read the result through a
 * newly built PeriodFigures. The fixture sets the clock to 9 May 2026, 06:13:20, and the dates and
 * expected amounts depend on that instant, so they have to change together. Some tests also hold
 * the profit and loss statement, the month, widget and book figures, or the ledger to the same
 * totals.
 */
#include "FiguresFixture.h"
#include "figures/BookFigures.h"
#include "figures/MonthFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <algorithm>
#include <limits>
#include <set>

namespace vorstel::testing {
namespace {

class PeriodFiguresTest : public FiguresFixture {
protected:
    // A time in the middle of the morning puts the seven-day cutoff at 2 May 06:13:20, so a window
    // counted in seconds gives other results than one starting at midnight.
    PeriodFiguresTest() { setNow(at(2026, 5, 9, 6, 13, 20)); }

    // A set drops order and repeats, so tests using it check membership only and need a distinct
    // title for each entry.
    static std::set<std::string> titles(const std::vector<Transaction>& list) {
        std::set<std::string> names;
        for (const auto& t : list) names.insert(t.title.str());
        return names;
    }
    // Unlike titles, this keeps the order, so the invoice tests also fix the sequence of each
    // list.
    static std::vector<std::string> numbers(const std::vector<Invoice>& list) {
        std::vector<std::string> names;
        for (const auto& i : list) names.push_back(i.number);
        return names;
    }
    Transaction named(std::string title, Date date, double amount = 10,
                      TransactionType type = TransactionType::expense) const {
        Transaction t = entry(type, amount, "Supplies", date);
        t.title = std::move(title);
        return t;
    }
};

TEST_F(PeriodFiguresTest, ReportingWindowsKeepWhatFallsInThem) {
    const Date now = clock->now();
    // The entries sit on both sides of the window edges. Seven days back is 2 May 06:13:20 and the
    // next entry is one second earlier; 13 days back is already 26 April, outside the month but
    // inside the fortnight.
    StoreTestAccess{*store}.setTransactions({
        named("later today", at(2026, 5, 9, 20)),
        named("exactly 7 days ago", now.addingSeconds(-7 * 86'400.0)),
        named("7 days and a second ago", now.addingSeconds(-7 * 86'400.0 - 1)),
        named("13 days ago", now.addingSeconds(-13 * 86'400.0)),
        named("15 days ago", now.addingSeconds(-15 * 86'400.0)),
        named("same month last year", at(2025, 5, 9, 6)),
        named("january", at(2026, 1, 3)),
        named("end of this month", at(2026, 5, 31, 23, 59, 59)),
    });
    struct Case {
        AccountingTimeScope scope;
        std::set<std::string> expected;
    };
    // Day, month and year are calendar ranges and include times still to come, such as 20:00 today
    // or the last second of 31 May. Week and fortnight run backwards from now, so "later today" is
    // in neither, and an entry exactly on the seven-day edge still belongs to the week. The year
    // is the calendar year as well: January is in, May 2025 is out.
    const Case cases[] = {
        {AccountingTimeScope::day, {"later today"}},
        {AccountingTimeScope::week, {"exactly 7 days ago"}},
        {AccountingTimeScope::fortnight, {"exactly 7 days ago", "7 days and a second ago", "13 days ago"}},
        {AccountingTimeScope::month,
         {"later today", "exactly 7 days ago", "7 days and a second ago", "end of this month"}},
        {AccountingTimeScope::year,
         {"later today", "exactly 7 days ago", "7 days and a second ago", "13 days ago", "15 days ago", "january",
          "end of this month"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(PeriodFigures(*store).transactionsFor(c.scope)), c.expected) << rawValue(c.scope);
    EXPECT_EQ(titles(PeriodFigures(*store).thisMonthTransactions()),
              titles(PeriodFigures(*store).transactionsFor(AccountingTimeScope::month)));
}

TEST_F(PeriodFiguresTest, MonthAndYearTurnOverAtNewYear) {
    // The entries stay the same throughout and only the clock moves, so any change in the result
    // comes from the window.
    StoreTestAccess{*store}.setTransactions(
        {named("31 December", at(2026, 12, 31, 9)), named("1 January", at(2027, 1, 1, 0, 10))});
    // At 23:00 on 31 December the entry of 1 January is little more than an hour ahead, yet it
    // belongs to neither the current month nor the current year.
    setNow(at(2026, 12, 31, 23));
    EXPECT_EQ(titles(PeriodFigures(*store).transactionsFor(AccountingTimeScope::month)),
              (std::set<std::string>{"31 December"}));
    EXPECT_EQ(titles(PeriodFigures(*store).transactionsFor(AccountingTimeScope::year)),
              (std::set<std::string>{"31 December"}));
    // Half an hour into the new year both windows have moved on and the December entry is gone
    // from each.
    setNow(at(2027, 1, 1, 0, 30));
    EXPECT_EQ(titles(PeriodFigures(*store).transactionsFor(AccountingTimeScope::month)),
              (std::set<std::string>{"1 January"}));
    EXPECT_EQ(titles(PeriodFigures(*store).transactionsFor(AccountingTimeScope::year)),
              (std::set<std::string>{"1 January"}));
}

TEST_F(PeriodFiguresTest, MonthFiguresTakeRefundsOffSpendingAndMergeCategoriesByCase) {
    // The foreign and the deleted entry share a category and month with real spending, and are
    // large enough that counting either would show at once. The foreign amount is left out, not
    // converted.
    Transaction foreign = spend(999, "Software", at(2026, 5, 5));
    foreign.currencyCode = "GBP";
    Transaction deleted = spend(500, "Software", at(2026, 5, 5));
    deleted.isDeleted = true;
    // The 77 for fuel falls in the last second of April and must not reach any May figure.
    StoreTestAccess{*store}.setTransactions({
        income(100, "Sales", at(2026, 5, 3)),
        income(20, "Refund: Supplies", at(2026, 5, 4)),
        spend(30, "Software", at(2026, 5, 1)),
        spend(12.35, "software", at(2026, 5, 2)),
        spend(10, "Fuel", at(2026, 5, 8)),
        spend(77, "Fuel", at(2026, 4, 30, 23, 59, 59)),
        foreign,
        deleted,
    });
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).thisMonthIncome(), 100);
    // Spending is 30 + 12.35 + 10 = 52.35, less the refund of 20, which gives 32.35. Income stays
    // at 100, so profit is 67.65.
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).thisMonthExpenses(), 32.35);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).thisMonthProfit(), 67.65);
    // The refund is money back on supplies, none of which were bought this month.
    EXPECT_EQ(PeriodFigures(*store).thisMonthSpendByCategory(),
              (std::map<std::string, double>{{"fuel", 10}, {"software", 42.35}, {"supplies", -20}}));
    // The lookup ignores case just as the merging does, and a category without entries gives 0.
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).spentThisMonth("SOFTWARE"), 42.35);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).spentThisMonth("Travel"), 0);
    // The last seven days: 2 May 06:13:20 onwards.
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).incomeFor(AccountingTimeScope::week), 100);
    // Both software purchases lie before the cutoff, which leaves 10 for fuel less the refund of
    // 20. Spending can thus be negative, and profit becomes 100 - (-10) = 110.
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).expensesFor(AccountingTimeScope::week), -10);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).profitFor(AccountingTimeScope::week), 110);
}

// A month with a sale, a purchase on the card and the supplier's refund of part of it, the refund
// recorded either way a person records one: every figure of the month agrees with the profit and
// loss statement, income 1,100 and spending 220.
TEST_F(PeriodFiguresTest, ASupplierRefundLowersSpendingInEveryFigureOfTheMonth) {
    // The refund is money in under the supplier's category, written plainly, with the "Refund: "
    // prefix or in capitals. All three must give the same figures.
    for (const std::string refund : {"Supplies", "Refund: Supplies", "SUPPLIES"}) {
        SCOPED_TRACE(refund);
        StoreTestAccess{*store}.setTransactions({
            income(1100, "Services", at(2026, 5, 2)),
            spend(330, "Supplies", at(2026, 5, 3)),
            income(110, refund, at(2026, 5, 4)),
        });
        const PeriodFigures periods(*store);
        EXPECT_DOUBLE_EQ(periods.thisMonthIncome(), 1100);
        EXPECT_DOUBLE_EQ(periods.thisMonthExpenses(), 220);
        EXPECT_DOUBLE_EQ(periods.thisMonthProfit(), 880);
        EXPECT_DOUBLE_EQ(periods.spentThisMonth("Supplies"), 220);
        // Trading entries are sorted by their effect, not by their stored type: the refund is
        // recorded as income but is listed with the purchase under expenses.
        EXPECT_EQ(periods.tradingIn(AccountingTimeScope::month, TransactionType::income).size(), 1u);
        EXPECT_EQ(periods.tradingIn(AccountingTimeScope::month, TransactionType::expense).size(), 2u);
        const ProfitAndLossStatement pl = QuickStatements(*store).generateProfitAndLoss(AccountingTimeScope::month);
        EXPECT_DOUBLE_EQ(pl.totalRevenue, 1100);
        EXPECT_DOUBLE_EQ(pl.totalOperatingExpenses, 220);
        EXPECT_DOUBLE_EQ(pl.netProfit, 880);
        // Index 0 stands for the current month.
        const MonthFigures months(*store);
        EXPECT_DOUBLE_EQ(months.monthIncome(0), 1100);
        EXPECT_DOUBLE_EQ(months.monthExpenses(0), 220);
        const WidgetFigures widget = bookWidgetFigures(*store);
        EXPECT_DOUBLE_EQ(widget.thisMonthIncome, 1100);
        EXPECT_DOUBLE_EQ(widget.thisMonthExpenses, 220);
        // These totals take no period. They match the month only because the three planted
        // entries, all from May, are the whole book.
        const BookFigures book(*store);
        EXPECT_DOUBLE_EQ(book.totalIncome(), 1100);
        EXPECT_DOUBLE_EQ(book.totalExpenses(), 220);
    }
}

// Money in under a category of sales, services or no spending is income, never a refund.
TEST_F(PeriodFiguresTest, OnlyMoneyInUnderASpendingCategoryIsARefund) {
    // The prefix counts only with a spending category behind it: "Refund: Rent" is a refund, the
    // bare word "Refund" is not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Supplies", true},  {"Refund: Rent", true},  {"Meals", true},
        {"Services", false}, {"Coffee sales", false}, {"Other", false},
        {"Refund", false},   {"Sales", false},        {"Owner Contribution", false},
    };
    for (const auto& [category, refunds] : cases) {
        SCOPED_TRACE(category);
        Transaction t = income(50, category);
        EXPECT_EQ(t.refundsExpense(), refunds);
        // The same category with the type switched to expense is money out, which is not a refund
        // under any of these names.
        t.type = TransactionType::expense;
        EXPECT_FALSE(t.refundsExpense());
    }
}

TEST_F(PeriodFiguresTest, OwnerMoneyIsNeitherRevenueNorSpendingInTheWindowFigures) {
    // All four dates lie after the week's cutoff of 2 May, so month, year and week share one set
    // of expected values. Counting owner money would give 1500 in and 320 out instead of 1000 and
    // 220.
    StoreTestAccess{*store}.setTransactions({
        income(1000, "Sales", at(2026, 5, 3)),
        spend(220, "Supplies", at(2026, 5, 4)),
        income(500, "Owner Contribution", at(2026, 5, 5)),
        spend(100, "Owner Draw", at(2026, 5, 6)),
    });
    for (auto scope : {AccountingTimeScope::month, AccountingTimeScope::year, AccountingTimeScope::week}) {
        SCOPED_TRACE(std::string(rawValue(scope)));
        EXPECT_DOUBLE_EQ(PeriodFigures(*store).incomeFor(scope), 1000);
        EXPECT_DOUBLE_EQ(PeriodFigures(*store).expensesFor(scope), 220);
        EXPECT_DOUBLE_EQ(PeriodFigures(*store).profitFor(scope), 780);
    }
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).thisMonthIncome(), 1000);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).thisMonthExpenses(), 220);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).thisMonthProfit(), 780);
    // The whole map is compared, so the owner's draw may not appear even as a category with 0.
    EXPECT_EQ(PeriodFigures(*store).thisMonthSpendByCategory(), (std::map<std::string, double>{{"supplies", 220}}));
}

TEST_F(PeriodFiguresTest, TheJournalsProfitAgreesWithTheFiguresWhenOwnersPutMoneyInAndTakeItOut) {
    auto books = makeStore();
    // The entries go in through addTransaction because the trial balance below is computed from
    // the ledger, which that operation fills.
    for (const auto& t : {income(1000, "Sales", at(2026, 5, 3)), spend(220, "Supplies", at(2026, 5, 4)),
                          income(500, "Owner Contribution", at(2026, 5, 5)), spend(100, "Owner Draw", at(2026, 5, 6))})
        ASSERT_TRUE(TransactionOperations(*books).addTransaction(t));
    double profit = 0;
    double equity = 0;
    for (const auto& [id, account] : QuickStatements(*books).computeTrialBalanceFromLedger()) {
        // Net balances are negative for money earned and positive for money spent, so subtracting
        // them gives profit: 1000 from sales, less 220 for supplies, is 780.
        if (id.starts_with("4") || id.starts_with("5") || id.starts_with("6")) profit -= account.netBalance;
        // Owner money is gathered in this account and stays out of the profit sum. Its balance is
        // -500 + 100 = -400, which the subtraction turns into 400.
        if (id == "3010") equity -= account.netBalance;
    }
    EXPECT_DOUBLE_EQ(profit, PeriodFigures(*books).profitFor(AccountingTimeScope::month));
    EXPECT_DOUBLE_EQ(profit, 780);
    EXPECT_DOUBLE_EQ(equity, 400) << "500 put in, 100 taken out";
}

TEST_F(PeriodFiguresTest, BudgetsAreKeptByLowerCasedCategoryRoundedToCents) {
    // Storing the budget changes both parts of the entry: the key becomes lower case and 120.456
    // becomes 120.46. Reading it back accepts any case.
    ASSERT_TRUE(SettingsOperations(*store).setBudget(120.456, "Software").ok());
    EXPECT_EQ(store->currentBusiness().categoryBudgets, (std::map<std::string, double>{{"software", 120.46}}));
    EXPECT_EQ(PeriodFigures(*store).budgetFor("SOFTWARE"), 120.46);
    EXPECT_TRUE(store->hasPendingSave());
    // The pending save has to be finished here and again further down; otherwise the last check
    // could pass because of an earlier change.
    finishSaves();

    // A limit of 0 removes the entry instead of storing a zero, and the differently cased name
    // still finds it.
    ASSERT_TRUE(SettingsOperations(*store).setBudget(0, "SoftWare").ok());
    EXPECT_TRUE(store->currentBusiness().categoryBudgets.empty());
    EXPECT_FALSE(PeriodFigures(*store).budgetFor("software").has_value());
    finishSaves();
    // Removing a budget that is not there still saves.
    ASSERT_TRUE(SettingsOperations(*store).setBudget(std::nullopt, "Travel").ok());
    EXPECT_TRUE(store->hasPendingSave());
}

TEST_F(PeriodFiguresTest, BudgetStatusesPutTheMostUsedFirstAndSkipEmptyLimits) {
    // Ranking goes by share of the limit, not by amount: fuel has used 10 of 20, or 50%, and comes
    // before software with 42 of 100. Travel has no spending and closes the list with 0.
    StoreTestAccess{*store}.setTransactions({spend(42, "Software", at(2026, 5, 2)), spend(10, "FUEL", at(2026, 5, 3))});
    ASSERT_TRUE(SettingsOperations(*store).setBudget(100, "software").ok());
    ASSERT_TRUE(SettingsOperations(*store).setBudget(20, "Fuel").ok());
    ASSERT_TRUE(SettingsOperations(*store).setBudget(50, "Travel").ok());
    // The unusable limits are written straight into the map, since setBudget would remove a zero
    // instead of keeping it.
    changeBusiness([](Business& b) {
        b.categoryBudgets["meals"] = 0;
        // Every ordered comparison with NaN is false. A check that keeps limits above 0 drops this
        // entry, while one that skips limits of 0 or less would let it through.
        b.categoryBudgets["gifts"] = std::numeric_limits<double>::quiet_NaN();
        b.categoryBudgets["rent"] = -5;
    });
    const auto statuses = PeriodFigures(*store).budgetStatuses();
    const std::vector<PeriodFigures::BudgetStatus> expected{{"fuel", 10, 20}, {"software", 42, 100}, {"travel", 0, 50}};
    EXPECT_EQ(statuses, expected);
}

TEST_F(PeriodFiguresTest, MoneyOwedSplitsInvoicesStillOwedByDueDate) {
    const Date now = clock->now();
    auto numbered = [](Invoice inv, std::string number) {
        inv.number = std::move(number);
        return inv;
    };
    // The status says partly paid and the due date has passed, but 150 paid against 100 leaves
    // nothing to collect, so this invoice appears in no list.
    Invoice overpaid = numbered(invoice(100, now.addingSeconds(-3600), InvoiceStatus::partiallyPaid, 150), "overpaid");
    Invoice credited = numbered(invoice(100, now.addingSeconds(3600)), "credited");
    // The credit covers the full 100, so nothing is owed although no payment was made.
    credited.creditedAmount = 100;
    // The edges are tested to the second: due a second ago is overdue, due exactly now is due
    // soon, and seven days plus a second is later. That last invoice has the status overdue, yet
    // the due date alone decides its group.
    StoreTestAccess{*store}.setInvoices({
        numbered(invoice(40, now.addingSeconds(-1)), "a second ago"),
        numbered(invoice(50, now), "now"),
        numbered(invoice(60, now.addingSeconds(7 * 86'400.0), InvoiceStatus::draft), "draft"),
        numbered(invoice(70, now.addingSeconds(7 * 86'400.0 + 1), InvoiceStatus::overdue), "a second later"),
        numbered(invoice(80, now.addingSeconds(-86'400.0), InvoiceStatus::paid, 80), "paid"),
        numbered(invoice(90, now.addingSeconds(-86'400.0), InvoiceStatus::voided), "void"),
        overpaid,
        credited,
    });
    EXPECT_EQ(numbers(PeriodFigures(*store).overdueInvoices()), (std::vector<std::string>{"a second ago"}));
    // Neither a draft nor an invoice paid or credited in full is owed.
    EXPECT_EQ(numbers(PeriodFigures(*store).dueSoonInvoices()), (std::vector<std::string>{"now"}));
    EXPECT_EQ(numbers(PeriodFigures(*store).laterInvoices()), (std::vector<std::string>{"a second later"}));
    // Three of the eight invoices are still owed, one in each group, so the total is 40 + 50 + 70
    // = 160.
    EXPECT_EQ(PeriodFigures(*store).openMoneyOwed().size(), 3u);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).totalOverdue(), 40);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).totalDueSoon(), 50);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).totalDueLater(), 70);
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).totalMoneyOwed(), 160);
}

TEST_F(PeriodFiguresTest, BuiltInCategoriesFollowTheUse) {
    // Comparing whole vectors fixes the order of the categories as well as their names, whereas
    // the checks with front() look at the first name only.
    EXPECT_EQ(
        EntryCategories(*store).defaultCategories(TransactionType::income),
        (std::vector<std::string>{"Sales", "Client", "Consulting", "Services", "Client Retainer", "Product", "Other"}));
    EXPECT_EQ(EntryCategories(*store).defaultCategories(TransactionType::expense).front(), "Software");
    // Switching the business to personal use changes both lists, and each EntryCategories built
    // afterwards reads the new mode.
    changeBusiness([](Business& b) { b.usageMode = AppUsageMode::personal; });
    EXPECT_EQ(EntryCategories(*store).defaultCategories(TransactionType::expense),
              (std::vector<std::string>{"Groceries", "Dining & Coffee", "Rent & Housing", "Subscriptions", "Transport",
                                        "Shopping", "Entertainment", "Health", "Other"}));
    EXPECT_EQ(EntryCategories(*store).defaultCategories(TransactionType::income).front(), "Salary / Wages");
}

}  // namespace
}  // namespace vorstel::testing
