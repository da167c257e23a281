#pragma once
// PeriodFigures: the figures of a window of time (this month, the reporting windows), the monthly
// category budgets and the money customers owe, over a read-only view of the open books.
//
// Like BookFigures it holds a reference to the store, keeps nothing between calls and costs nothing
// to make. Windows (figures/ReportingWindow.h) use the store's calendar and its clock's now at the
// moment of the call. Only ledger transactions (the book's own currency) count.
//
// Thread-safety: as the store's accessors, on the main thread only.

#include "model/AccountingTimeScope.h"
#include "model/Invoice.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class PeriodFigures {
public:
    explicit PeriodFigures(const AccountingStore& books) : books_(books) {}

    // Day: today; week and fortnight: the last 7 or 14 days up to now, to the second; month and
    // year: the calendar month and year of now (later entries in them included). Refunds count as
    // income here, and nothing is taken off expenses. Owner contributions and drawings count in
    // none of the window figures.
    std::vector<Transaction> transactionsFor(AccountingTimeScope scope) const;
    // The same transactions as places in the store's list (no copies), good until the books change.
    std::vector<const Transaction*> transactionsIn(AccountingTimeScope scope) const;
    // The transactions incomeFor (type income), expensesFor (type expense) or both (no type) sum,
    // in the order summed (newest first, as the list): the records behind those figures. Places
    // in the store's list, good until the books change.
    std::vector<const Transaction*> tradingIn(AccountingTimeScope scope,
                                              std::optional<TransactionType> type = std::nullopt) const;
    double incomeFor(AccountingTimeScope scope) const;
    double expensesFor(AccountingTimeScope scope) const;
    double profitFor(AccountingTimeScope scope) const;
    // The window's net profit as the profit and loss statement gives it (QuickStatements): money
    // received less money paid, each less the GST/VAT that is the tax office's (TaxOfficeShare),
    // the basis the income-tax reserve is taken on.
    double netProfitFor(AccountingTimeScope scope) const;
    // incomeFor and expensesFor of one window from a single walk of the books.
    struct Flows {
        double income = 0;
        double expenses = 0;
    };
    Flows flowsFor(AccountingTimeScope scope) const;
    // The `count` newest active transactions by date (any currency), equal dates in the list's
    // order: read from the records by date, whatever the size of the book.
    std::vector<const Transaction*> newestTransactions(std::size_t count) const;

    std::vector<Transaction> thisMonthTransactions() const;
    double thisMonthIncome() const;
    double thisMonthExpenses() const;
    double thisMonthProfit() const;
    // Lower-cased category → this month's spending in it.
    std::map<std::string, double> thisMonthSpendByCategory() const;

    // Budgets are set through AccountingStore::setBudget.
    std::optional<double> budgetFor(std::string_view category) const;
    double spentThisMonth(std::string_view category) const;
    struct BudgetStatus {
        std::string category;  // lower-cased
        double spent = 0;
        double limit = 0;
        bool operator==(const BudgetStatus&) const = default;
    };
    // Budgets above 0, the most used up (spent ÷ limit) first.
    std::vector<BudgetStatus> budgetStatuses() const;

    // The invoices owed to the business (Invoice::isOwed: sent or overdue, something left to pay),
    // split by due date against now: overdue before now, due soon from now through now + 7 days,
    // later after that. In the order of invoices().
    std::vector<Invoice> openMoneyOwed() const;
    std::vector<Invoice> overdueInvoices() const;
    // The first `count` of them, for a screen that shows a few.
    std::vector<Invoice> overdueInvoices(std::size_t count) const;
    std::vector<Invoice> dueSoonInvoices() const;
    std::vector<Invoice> laterInvoices() const;
    double totalMoneyOwed() const;
    double totalOverdue() const;
    double totalDueSoon() const;
    double totalDueLater() const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
