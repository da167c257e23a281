// Figures of a window of time (this month, the reporting windows), the monthly category budgets and
// the money customers owe.
#include "figures/PeriodFigures.h"

#include "figures/FinancialStatements.h"
#include "figures/ReportingWindow.h"
#include "figures/TradingEntries.h"
#include "figures/TransactionWalk.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/ForeignCurrencyEntries.h"

#include <algorithm>
#include <unordered_map>

namespace vorstel {

namespace {

bool inBookCurrency(const Transaction& t, const std::string& code) {
    return !ForeignCurrencyEntries::isForeign(t.currencyCode, code);
}

struct WindowSums {
    double income = 0;
    double expenses = 0;
};

ReportingWindow windowOf(const AccountingStore& books, AccountingTimeScope scope) {
    return ReportingWindow::of(scope, books.clock().now(), books.calendar());
}

// Refunds count as income in the window figures; nothing is taken off expenses. Money the owner
// put in or took out is neither revenue nor spending (forEachTradingEntry). Newest first, as the
// list, so the sums come out the same to the last bit and equal the sum of tradingIn's list.
WindowSums windowSums(const AccountingStore& books, AccountingTimeScope scope) {
    WindowSums sums;
    forEachTradingEntry(books, windowOf(books, scope), [&](const CompactTransaction& t, std::size_t) {
        (t.isIncome() ? sums.income : sums.expenses) += t.amount;
    });
    return sums;
}

}  // namespace

// ---- Windows -----------------------------------------------------------------------------------

std::vector<Transaction> PeriodFigures::transactionsFor(AccountingTimeScope scope) const {
    std::vector<Transaction> kept;
    for (const Transaction* t : transactionsIn(scope)) kept.push_back(*t);
    return kept;
}

std::vector<const Transaction*> PeriodFigures::transactionsIn(AccountingTimeScope scope) const {
    const ReportingWindow window = windowOf(books_, scope);
    const std::string code = books_.currencyCode();
    std::vector<const Transaction*> kept;
    walkTransactions(books_.activeTransactions(), readsCategoryAndDate, [&](const Transaction& t) {
        if (window.contains(t.date) && inBookCurrency(t, code)) kept.push_back(&t);
    });
    return kept;
}

std::vector<const Transaction*> PeriodFigures::tradingIn(AccountingTimeScope scope,
                                                         std::optional<TransactionType> type) const {
    const NewestFirstView<Transaction> active = books_.activeTransactions();
    std::vector<const Transaction*> kept;
    forEachTradingEntry(books_, windowOf(books_, scope), [&](const CompactTransaction& t, std::size_t position) {
        if (!type || t.isIncome() == (*type == TransactionType::income)) kept.push_back(&active[position]);
    });
    return kept;
}

double PeriodFigures::incomeFor(AccountingTimeScope scope) const {
    return roundMoney(windowSums(books_, scope).income);
}

double PeriodFigures::expensesFor(AccountingTimeScope scope) const {
    return roundMoney(windowSums(books_, scope).expenses);
}

PeriodFigures::Flows PeriodFigures::flowsFor(AccountingTimeScope scope) const {
    const WindowSums sums = windowSums(books_, scope);
    return {roundMoney(sums.income), roundMoney(sums.expenses)};
}

double PeriodFigures::profitFor(AccountingTimeScope scope) const {
    const WindowSums sums = windowSums(books_, scope);
    return roundMoney(roundMoney(sums.income) - roundMoney(sums.expenses));
}

// ---- This month --------------------------------------------------------------------------------

std::vector<Transaction> PeriodFigures::thisMonthTransactions() const {
    return transactionsFor(AccountingTimeScope::month);
}

double PeriodFigures::thisMonthIncome() const { return incomeFor(AccountingTimeScope::month); }

double PeriodFigures::thisMonthExpenses() const { return expensesFor(AccountingTimeScope::month); }

double PeriodFigures::thisMonthProfit() const { return profitFor(AccountingTimeScope::month); }

std::map<std::string, double> PeriodFigures::thisMonthSpendByCategory() const {
    const ReportingWindow window = windowOf(books_, AccountingTimeScope::month);
    const std::string code = books_.currencyCode();
    std::map<std::string, double> spend;
    // Lower-casing goes through ICU; a month has few distinct categories, so each is done once.
    std::unordered_map<std::string, double*> entryOf;
    CategoryKinds kinds;
    walkTransactions(books_.activeTransactions(), readsCategoryAndDate, [&](const Transaction& t) {
        if (!window.contains(t.date) || t.type != TransactionType::expense || !inBookCurrency(t, code)) return;
        if (!kinds.isTrading(t)) return;  // money the owner took out is not spending
        auto [at, added] = entryOf.try_emplace(t.category, nullptr);
        if (added) at->second = &spend[text::lowercased(t.category)];
        *at->second += t.amount;
    });
    for (auto& [category, amount] : spend) amount = roundMoney(amount);
    return spend;
}

// ---- Budgets -----------------------------------------------------------------------------------

std::optional<double> PeriodFigures::budgetFor(std::string_view category) const {
    return books_.currentBusiness().categoryBudget(category);
}

double PeriodFigures::spentThisMonth(std::string_view category) const {
    const auto spend = thisMonthSpendByCategory();
    const auto it = spend.find(text::lowercased(category));
    return it == spend.end() ? 0.0 : it->second;
}

std::vector<PeriodFigures::BudgetStatus> PeriodFigures::budgetStatuses() const {
    const auto spend = thisMonthSpendByCategory();
    std::vector<BudgetStatus> statuses;
    for (const auto& [category, limit] : books_.currentBusiness().categoryBudgets) {
        // `!(limit > 0)` also leaves out a limit that is not a number.
        if (!(limit > 0)) continue;
        const auto it = spend.find(category);
        statuses.push_back({category, it == spend.end() ? 0.0 : it->second, limit});
    }
    std::stable_sort(statuses.begin(), statuses.end(), [](const BudgetStatus& a, const BudgetStatus& b) {
        return a.spent / a.limit > b.spent / b.limit;
    });
    return statuses;
}

// ---- Money owed --------------------------------------------------------------------------------

namespace {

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
    const Date now = books_.clock().now();
    std::vector<Invoice> kept;
    for (const auto& invoice : books_.invoices())
        if (isOpen(invoice) && invoice.dueDate < now) kept.push_back(invoice);
    return kept;
}

std::vector<Invoice> PeriodFigures::dueSoonInvoices() const {
    const Date now = books_.clock().now();
    const Date soon = books_.calendar().addingDays(now, 7);
    if (soon == now) return {};
    std::vector<Invoice> kept;
    for (const auto& invoice : books_.invoices())
        if (isOpen(invoice) && now <= invoice.dueDate && invoice.dueDate <= soon) kept.push_back(invoice);
    return kept;
}

std::vector<Invoice> PeriodFigures::laterInvoices() const {
    const Date now = books_.clock().now();
    const Date soon = books_.calendar().addingDays(now, 7);
    if (soon == now) return {};
    std::vector<Invoice> kept;
    for (const auto& invoice : books_.invoices())
        if (isOpen(invoice) && invoice.dueDate > soon) kept.push_back(invoice);
    return kept;
}

double PeriodFigures::totalMoneyOwed() const { return totalOwed(openMoneyOwed()); }

double PeriodFigures::totalOverdue() const { return totalOwed(overdueInvoices()); }

double PeriodFigures::totalDueSoon() const { return totalOwed(dueSoonInvoices()); }

double PeriodFigures::totalDueLater() const { return totalOwed(laterInvoices()); }

}  // namespace vorstel
