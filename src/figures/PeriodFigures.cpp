// Figures of a window of time (this month, the reporting windows), the monthly category budgets and
// the money customers owe.
#include "figures/PeriodFigures.h"

#include "figures/FinancialStatements.h"
#include "figures/QuickStatements.h"
#include "figures/ReportingWindow.h"
#include "figures/TradingEntries.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/ChartOfAccounts.h"

#include <algorithm>
#include <limits>

namespace vorstel {

namespace {

// The active transactions at these positions, in the list's order (newest first): the walks by
// date find them in order of date.
std::vector<const Transaction*> inListOrder(const AccountingStore& books, std::vector<std::size_t> positions) {
    // A position is an index into the active view, so ascending positions give back that view's
    // order.
    std::sort(positions.begin(), positions.end());
    const NewestFirstView<Transaction> active = books.activeTransactions();
    std::vector<const Transaction*> kept;
    kept.reserve(positions.size());
    // The view is local, but the addresses are of the store's own transactions, so they outlive
    // this call, though not a change to the books.
    for (const std::size_t position : positions) kept.push_back(&active[position]);
    return kept;
}

ReportingWindow windowOf(const AccountingStore& books, AccountingTimeScope scope) {
    // Reads the clock on each call, so two figures asked for one after the other may rest on
    // slightly different windows.
    return ReportingWindow::of(scope, books.clock().now(), books.calendar());
}

// A refund lowers the window's spending and is not income (IncomeAndSpending). Money the owner
// put in or took out is neither revenue nor spending (forEachTradingSum): the same entries as
// tradingIn's list.
IncomeAndSpending windowSums(const AccountingStore& books, AccountingTimeScope scope) {
    IncomeAndSpending sums;
    forEachTradingSum(
        books, windowOf(books, scope),
        [&](const CompactSum& sum, const CategoryKind& kind, double amount) { sums.add(sum, kind, amount); });
    return sums;
}

}  // namespace

// ---- Windows -----------------------------------------------------------------------------------

std::vector<Transaction> PeriodFigures::transactionsFor(AccountingTimeScope scope) const {
    std::vector<Transaction> kept;
    // Copies each transaction, so unlike the pointers of transactionsIn the result stays usable
    // after the books change.
    for (const Transaction* t : transactionsIn(scope)) kept.push_back(*t);
    return kept;
}

std::vector<const Transaction*> PeriodFigures::transactionsIn(AccountingTimeScope scope) const {
    const CompactTransactions& records = books_.activeRecords();
    // One flag per currency number, worked out once, so the walk tests an index for each record
    // instead of comparing currency codes.
    const std::vector<bool> counted = records.inCurrency(books_.currencyCode());
    std::vector<std::size_t> positions;
    records.forEachDatedIn(windowOf(books_, scope).dates(), [&](const CompactTransaction& t, std::size_t position) {
        // Date and currency are the only tests here. Whether an entry is trading is not asked,
        // which is where this list differs from tradingIn.
        if (counted[t.currency]) positions.push_back(position);
    });
    return inListOrder(books_, std::move(positions));
}

std::vector<const Transaction*> PeriodFigures::tradingIn(AccountingTimeScope scope,
                                                         std::optional<TransactionType> type) const {
    std::vector<std::size_t> positions;
    forEachTradingEntry(books_, windowOf(books_, scope),
                        [&](const CompactTransaction& t, const CategoryKind& kind, std::size_t position) {
                            // A refund is listed with the spending it lowers, and customer credit given back with the
                            // income it takes back, as the figures count them.
                            const bool counted = (t.isIncome() && !t.has(CompactTransaction::refundsExpense)) ||
                                                 kind.takesBackIncome(t.isIncome());
                            // Here counted means "belongs to the income side". A refund of an
                            // expense is stored as income, but its flag makes counted false, so a
                            // request for expenses matches it (false == false) and a request for
                            // income does not. With no type given, both sides are kept.
                            if (!type || counted == (*type == TransactionType::income)) positions.push_back(position);
                        });
    return inListOrder(books_, std::move(positions));
}

double PeriodFigures::incomeFor(AccountingTimeScope scope) const {
    return roundMoney(windowSums(books_, scope).income);
}

double PeriodFigures::expensesFor(AccountingTimeScope scope) const {
    return roundMoney(windowSums(books_, scope).expenses);
}

PeriodFigures::Flows PeriodFigures::flowsFor(AccountingTimeScope scope) const {
    // One walk gives both sums, so income and expenses share one reading of the clock. Calling
    // incomeFor and expensesFor separately would read it twice.
    const IncomeAndSpending sums = windowSums(books_, scope);
    return {roundMoney(sums.income), roundMoney(sums.expenses)};
}

std::vector<const Transaction*> PeriodFigures::newestTransactions(std::size_t count) const {
    std::vector<const Transaction*> newest;
    // Needed because the walk below adds an entry before it compares sizes, so a count of 0 would
    // otherwise return one transaction.
    if (count == 0) return newest;
    const NewestFirstView<Transaction> active = books_.activeTransactions();
    books_.activeRecords().forEachByDateNewestFirst([&](const CompactTransaction&, std::size_t position) {
        newest.push_back(&active[position]);
        // The walk goes on while this is true. For a count of 3, the third entry makes it 3 < 3
        // and ends the walk.
        return newest.size() < count;
    });
    return newest;
}

double PeriodFigures::profitFor(AccountingTimeScope scope) const {
    const IncomeAndSpending sums = windowSums(books_, scope);
    // Rounding each side first keeps the profit equal to the difference of the two figures shown.
    // Sums of 100.004 and 50.006 give 100.00 - 50.01 = 49.99, while rounding only the raw
    // difference, 49.998, would give 50.00.
    return roundMoney(roundMoney(sums.income) - roundMoney(sums.expenses));
}

double PeriodFigures::netProfitFor(AccountingTimeScope scope) const {
    return QuickStatements(books_).generateProfitAndLoss(scope).netProfit;
}

// ---- This month --------------------------------------------------------------------------------

std::vector<Transaction> PeriodFigures::thisMonthTransactions() const {
    return transactionsFor(AccountingTimeScope::month);
}

double PeriodFigures::thisMonthIncome() const { return incomeFor(AccountingTimeScope::month); }

double PeriodFigures::thisMonthExpenses() const { return expensesFor(AccountingTimeScope::month); }

double PeriodFigures::thisMonthProfit() const { return profitFor(AccountingTimeScope::month); }

// Gathers spending and refunds in two maps by category number, then folds both into one map by
// lower-cased name, so "Travel" and "travel" share an entry.
std::map<std::string, double> PeriodFigures::thisMonthSpendByCategory() const {
    const CompactTransactions& records = books_.activeRecords();
    // By category number first: lower-casing goes through ICU, so each spelling is done once.
    std::map<std::uint32_t, std::pair<double, std::int64_t>> byNumber;  // amount, records
    // Money the owner took out is not spending (forEachTradingSum); a refund lowers the spending
    // of the category it gives money back to, and customer credit given back is no spending
    // (IncomeAndSpending).
    std::map<std::uint32_t, std::pair<double, std::int64_t>> refundsByNumber;
    forEachTradingSum(books_, windowOf(books_, AccountingTimeScope::month),
                      [&](const CompactSum& kind, const CategoryKind& category, double amount) {
                          // Income gets past this line only as a refund of an expense, so the
                          // choice of map below can go by isIncome alone.
                          if (kind.isIncome() && !kind.has(CompactTransaction::refundsExpense)) return;
                          if (category.takesBackIncome(kind.isIncome())) return;
                          auto& [sum, count] = (kind.isIncome() ? refundsByNumber : byNumber)[kind.category];
                          sum += amount;
                          // The number of records is kept beside the amount because an amount of 0
                          // cannot tell a category with no records from one whose records cancel
                          // out. Only the former is left out below.
                          count += kind.count;
                      });
    std::map<std::string, double> spend;
    for (const auto& [number, summed] : byNumber)
        if (summed.second > 0) spend[text::lowercased(records.categories()[number])] += summed.first;
    for (const auto& [number, summed] : refundsByNumber) {
        if (summed.second <= 0) continue;
        std::string_view category = records.categories()[number];
        // Without the prefix the name matches the category the money was first spent in, so the
        // refund comes off that entry rather than starting one of its own.
        if (category.starts_with(CanonicalCOA::refundPrefix)) category.remove_prefix(CanonicalCOA::refundPrefix.size());
        // A category with no spending this month starts at 0 here, so a lone refund of 20 leaves
        // it at -20. Callers must expect amounts below 0.
        spend[text::lowercased(category)] -= summed.first;
    }
    // Rounded only once all spellings and refunds are merged, so rounding differences do not add
    // up.
    for (auto& [category, amount] : spend) amount = roundMoney(amount);
    return spend;
}

// ---- Budgets -----------------------------------------------------------------------------------

std::optional<double> PeriodFigures::budgetFor(std::string_view category) const {
    return books_.currentBusiness().categoryBudget(category);
}

double PeriodFigures::spentThisMonth(std::string_view category) const {
    const auto spend = thisMonthSpendByCategory();
    // The map's keys are lower-cased, so the category asked for must be lower-cased the same way
    // to be found.
    const auto it = spend.find(text::lowercased(category));
    return it == spend.end() ? 0.0 : it->second;
}

std::vector<PeriodFigures::BudgetStatus> PeriodFigures::budgetStatuses() const {
    // Worked out once for all budgets, since calling spentThisMonth for each would walk the month
    // again every time.
    const auto spend = thisMonthSpendByCategory();
    std::vector<BudgetStatus> statuses;
    for (const auto& [category, limit] : books_.currentBusiness().categoryBudgets) {
        // `!(limit > 0)` also leaves out a limit that is not a number.
        if (!(limit > 0)) continue;
        // The budget's key is looked up as it stands, so this relies on categoryBudgets holding
        // lower-cased names. A key with a capital letter would show 0 spent.
        const auto it = spend.find(category);
        statuses.push_back({category, it == spend.end() ? 0.0 : it->second, limit});
    }
    std::stable_sort(statuses.begin(), statuses.end(), [](const BudgetStatus& a, const BudgetStatus& b) {
        // Both limits are above 0, as the loop skipped the others, so there is no division by
        // zero. 90 spent of 100 (0.9) comes before 400 of 500 (0.8).
        return a.spent / a.limit > b.spent / b.limit;
    });
    return statuses;
}

// ---- Money owed --------------------------------------------------------------------------------

namespace {

// The one test of what counts as open, shared by the lists below so that they split the same set
// of invoices.
bool isOpen(const Invoice& invoice) { return invoice.isOwed(); }

double totalOwed(const std::vector<Invoice>& invoices) {
    double total = 0;
    for (const auto& invoice : invoices) total += invoice.balanceRemaining();
    return roundMoney(total);
}

}  // namespace

std::vector<Invoice> PeriodFigures::openMoneyOwed() const {
    std::vector<Invoice> open;
    for (const auto& invoice : books_.invoices())
        if (isOpen(invoice)) open.push_back(invoice);
    return open;
}

std::vector<Invoice> PeriodFigures::overdueInvoices() const {
    // The largest possible count stands for no limit, so both overloads share one loop and one
    // test.
    return overdueInvoices(std::numeric_limits<std::size_t>::max());
}

std::vector<Invoice> PeriodFigures::overdueInvoices(std::size_t count) const {
    const Date now = books_.clock().now();
    std::vector<Invoice> kept;
    for (const auto& invoice : books_.invoices()) {
        // Tested before anything is added, so a count of 0 gives an empty list, and the loop stops
        // without looking at the remaining invoices.
        if (kept.size() >= count) break;
        // Strictly before now: an invoice due at this very instant is due soon, not overdue.
        if (isOpen(invoice) && invoice.dueDate < now) kept.push_back(invoice);
    }
    return kept;
}

std::vector<Invoice> PeriodFigures::dueSoonInvoices() const {
    const Date now = books_.clock().now();
    const Date soon = books_.calendar().addingDays(now, 7);
    // If adding the days gives now back unchanged there is no span to split by, so the list is
    // empty rather than holding invoices due exactly now.
    if (soon == now) return {};
    std::vector<Invoice> kept;
    for (const auto& invoice : books_.invoices())
        if (isOpen(invoice) && now <= invoice.dueDate && invoice.dueDate <= soon) kept.push_back(invoice);
    return kept;
}

std::vector<Invoice> PeriodFigures::laterInvoices() const {
    const Date now = books_.clock().now();
    const Date soon = books_.calendar().addingDays(now, 7);
    // The same guard as in dueSoonInvoices. Without it, an unchanged date would make every open
    // invoice due after now count as later.
    if (soon == now) return {};
    std::vector<Invoice> kept;
    for (const auto& invoice : books_.invoices())
        if (isOpen(invoice) && invoice.dueDate > soon) kept.push_back(invoice);
    return kept;
}

// The owed invoices are kept summed by due date (AccountingStore::invoicesOwed): each total is a
// kept sum, or the few invoices due around now. A balance no whole cents hold walks the invoices.
double PeriodFigures::totalMoneyOwed() const {
    const OwedInvoices& owed = books_.invoicesOwed();
    // The kept sum is used only while it is exact in whole cents. Otherwise the balances are added
    // as they are and rounded once at the end.
    return owed.exact() ? fromCents(owed.all().cents) : totalOwed(openMoneyOwed());
}

double PeriodFigures::totalOverdue() const {
    const OwedInvoices& owed = books_.invoicesOwed();
    // Both branches draw the line at now, each with its own reading of the clock.
    return owed.exact() ? fromCents(owed.dueBefore(books_.clock().now()).cents) : totalOwed(overdueInvoices());
}

double PeriodFigures::totalDueSoon() const {
    const OwedInvoices& owed = books_.invoicesOwed();
    // Leaves before reading the clock, because dueSoonInvoices takes its own now and works out the
    // seven days itself.
    if (!owed.exact()) return totalOwed(dueSoonInvoices());
    const Date now = books_.clock().now();
    const Date soon = books_.calendar().addingDays(now, 7);
    // Gives 0 in the case where dueSoonInvoices gives an empty list, so the total and the list
    // agree.
    return soon == now ? 0.0 : fromCents(owed.dueBetween(now, soon).cents);
}

double PeriodFigures::totalDueLater() const {
    const OwedInvoices& owed = books_.invoicesOwed();
    if (!owed.exact()) return totalOwed(laterInvoices());
    const Date now = books_.clock().now();
    const Date soon = books_.calendar().addingDays(now, 7);
    // Mirrors the guard in laterInvoices. If one of the two changes, the other must follow, or the
    // total would depend on whether the kept sums are exact.
    return soon == now ? 0.0 : fromCents(owed.dueAfter(soon).cents);
}

}  // namespace vorstel
