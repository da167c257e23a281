// Figures of a window of time (this month, the reporting windows), the monthly category budgets,
// the built-in category names and the money customers owe.
#include "store/AccountingStore.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace vorstel {

// ---- Windows -----------------------------------------------------------------------------------

AccountingStore::Window AccountingStore::windowOf(AccountingTimeScope scope) const {
    const Calendar& calendar = services_.calendar;
    // The clock is read once, so both ends of the window are worked out from the same moment.
    const Date now = services_.clock.now();
    Window window;
    switch (scope) {
        case AccountingTimeScope::day: {
            window.start = calendar.startOfDay(now);
            // The end is counted from the start of the day, not from now, so it falls on the first
            // moment of the next day whatever the time is.
            window.end = calendar.addingDays(window.start, 1);
            break;
        }
        case AccountingTimeScope::week:
        case AccountingTimeScope::fortnight: {
            // The last 7 or 14 days to the second, not calendar weeks; nothing dated after now.
            window.start = calendar.addingDays(now, scope == AccountingTimeScope::week ? -7 : -14);
            window.end = now;
            // Here the end is the present moment itself, so an entry dated exactly now must still
            // count. In the calendar windows the end is already the first moment of the next
            // period.
            window.endIncluded = true;
            // The calendar hands the input back when it cannot form the date.
            if (window.start == now) window.everything = true;
            break;
        }
        case AccountingTimeScope::month: {
            window.start = calendar.startOfMonth(now);
            // On 15 March this gives 1 March to 1 April. An entry dated 20 March therefore already
            // counts in the month, while the week and fortnight windows stop at now.
            window.end = calendar.addingMonths(window.start, 1);
            break;
        }
        case AccountingTimeScope::year: {
            window.start = calendar.startOfYear(now);
            window.end = calendar.addingYears(window.start, 1);
            break;
        }
    }
    return window;
}

namespace {

// An entry without a currency code counts as being in the book's currency. Nothing is converted:
// an entry with another code is left out of the window figures, and the codes are compared
// exactly, letter case included.
bool inBookCurrency(const Transaction& t, const std::string& code) {
    return t.currencyCode.empty() || t.currencyCode == code;
}

// The sums stay unrounded here; the callers round them once the whole window has been added up.
struct WindowSums {
    double income = 0;
    double expenses = 0;
};

}  // namespace

// Gives copies in the order of activeTransactions. Owner contributions and draws are still in this
// list, so adding up its amounts need not give the results of incomeFor and expensesFor.
std::vector<Transaction> AccountingStore::transactionsFor(AccountingTimeScope scope) const {
    const Window window = windowOf(scope);
    const std::string code = currencyCode();
    std::vector<Transaction> kept;
    for (const auto& t : activeTransactions())
        if (inBookCurrency(t, code) && window.contains(t.date)) kept.push_back(t);
    return kept;
}

namespace {

// Refunds count as income in the window figures; nothing is taken off expenses. Money the owner
// put in or took out is neither revenue nor spending, as in the whole-book figures.
template <class Transactions, class Keep>
WindowSums sumWindow(const Transactions& transactions, Keep keep) {
    WindowSums sums;
    CategoryKinds kinds;
    for (const auto& t : transactions) {
        if (!keep(t)) continue;
        // Each owner flag is looked at on one side only: income in an owner-draw category still
        // counts as income, and an expense in an owner-contribution category still counts as an
        // expense.
        const CategoryKind& kind = kinds.of(t.category);
        if (t.type == TransactionType::income) {
            if (!kind.ownerContribution) sums.income += t.amount;
        } else if (!kind.ownerDraw) {
            sums.expenses += t.amount;
        }
    }
    return sums;
}

}  // namespace

double AccountingStore::incomeFor(AccountingTimeScope scope) const {
    const Window window = windowOf(scope);
    const std::string code = currencyCode();
    return roundMoney(sumWindow(activeTransactions(), [&](const Transaction& t) {
                          return inBookCurrency(t, code) && window.contains(t.date);
                      }).income);
}

double AccountingStore::expensesFor(AccountingTimeScope scope) const {
    const Window window = windowOf(scope);
    const std::string code = currencyCode();
    return roundMoney(sumWindow(activeTransactions(), [&](const Transaction& t) {
                          return inBookCurrency(t, code) && window.contains(t.date);
                      }).expenses);
}

// Both sides are taken in one pass and rounded before the subtraction, so the profit matches the
// income and expenses shown beside it. With income 10.004 and expenses 5.006 it is 10.00 - 5.01 =
// 4.99, where rounding only the difference would give 5.00. The outer rounding clears what binary
// subtraction leaves behind.
double AccountingStore::profitFor(AccountingTimeScope scope) const {
    const Window window = windowOf(scope);
    const std::string code = currencyCode();
    const WindowSums sums = sumWindow(activeTransactions(), [&](const Transaction& t) {
        return inBookCurrency(t, code) && window.contains(t.date);
    });
    return roundMoney(roundMoney(sums.income) - roundMoney(sums.expenses));
}

// ---- This month --------------------------------------------------------------------------------

std::vector<Transaction> AccountingStore::thisMonthTransactions() const {
    return transactionsFor(AccountingTimeScope::month);
}

double AccountingStore::thisMonthIncome() const { return incomeFor(AccountingTimeScope::month); }

double AccountingStore::thisMonthExpenses() const { return expensesFor(AccountingTimeScope::month); }

double AccountingStore::thisMonthProfit() const { return profitFor(AccountingTimeScope::month); }

// The keys are lower-cased category names, so a lookup must lower-case its name first. Only
// expenses are added; a refund booked as income does not lower the spend of its category.
std::map<std::string, double> AccountingStore::thisMonthSpendByCategory() const {
    const Window window = windowOf(AccountingTimeScope::month);
    const std::string code = currencyCode();
    std::map<std::string, double> spend;
    // Lower-casing goes through ICU; a month has few distinct categories, so each is done once.
    std::unordered_map<std::string, double*> entryOf;
    CategoryKinds kinds;
    for (const auto& t : activeTransactions()) {
        if (t.type != TransactionType::expense || !inBookCurrency(t, code) || !window.contains(t.date)) continue;
        if (kinds.of(t.category).ownerDraw) continue;  // money taken out is not spending
        // Maps each spelling as written to its sum in spend. "Fuel" with 20 and "fuel" with 5 get
        // two entries here, but both point to spend["fuel"], which ends at 25. The pointers stay
        // valid because std::map does not move its elements when others are inserted.
        auto [at, added] = entryOf.try_emplace(t.category, nullptr);
        if (added) at->second = &spend[text::lowercased(t.category)];
        *at->second += t.amount;
    }
    // Rounding waits until every amount is in, so fractions of a cent are not lost entry by entry.
    for (auto& [category, amount] : spend) amount = roundMoney(amount);
    return spend;
}

// ---- Budgets -----------------------------------------------------------------------------------

std::optional<double> AccountingStore::budgetFor(std::string_view category) const {
    return currentBusiness().categoryBudget(category);
}

// Builds the spend of all categories for one answer, so code that needs several should take the
// map once, as budgetStatuses does. A category without spending this month gives 0.
double AccountingStore::spentThisMonth(std::string_view category) const {
    const auto spend = thisMonthSpendByCategory();
    const auto it = spend.find(text::lowercased(category));
    return it == spend.end() ? 0.0 : it->second;
}

StoreResult AccountingStore::setBudget(std::optional<double> limit, std::string_view category) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // The budget is changed on a copy, which has to be put back with setCurrentBusiness before
    // saveData for the save to include it.
    Business business = currentBusiness();
    // Stored under the lower-cased name, rounded to cents; none, 0 or less removes it.
    business.setCategoryBudget(category, limit);
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

std::vector<AccountingStore::BudgetStatus> AccountingStore::budgetStatuses() const {
    const auto spend = thisMonthSpendByCategory();
    std::vector<BudgetStatus> statuses;
    for (const auto& [category, limit] : currentBusiness().categoryBudgets) {
        // `!(limit > 0)` also leaves out a limit that is not a number.
        if (!(limit > 0)) continue;
        // The budget's key is used as it is, since setBudget stores it in the same lower-cased
        // form as the keys of spend.
        const auto it = spend.find(category);
        statuses.push_back({category, it == spend.end() ? 0.0 : it->second, limit});
    }
    // The largest used share comes first: 90 of 100 (0.9) stands before 150 of 200 (0.75), though
    // less was spent. The filter above keeps a limit of 0 out of the division, and equal shares
    // keep the order of categoryBudgets.
    std::stable_sort(statuses.begin(), statuses.end(), [](const BudgetStatus& a, const BudgetStatus& b) {
        return a.spent / a.limit > b.spent / b.limit;
    });
    return statuses;
}

// ---- Built-in categories -----------------------------------------------------------------------

std::vector<std::string> AccountingStore::defaultCategories(TransactionType type) const {
    // The count is part of each array's type and must change with the list: a name too many does
    // not compile, while a name too few leaves an empty category at the end.
    static constexpr std::array<std::string_view, 9> businessOut{
        "Software", "Supplies", "Marketing", "Travel", "Meals", "Fuel", "Equipment", "Contractors", "Other"};
    static constexpr std::array<std::string_view, 7> businessIn{
        "Sales", "Client", "Consulting", "Services", "Client Retainer", "Product", "Other"};
    static constexpr std::array<std::string_view, 9> personalOut{
        "Groceries", "Dining & Coffee", "Rent & Housing", "Subscriptions", "Transport",
        "Shopping",  "Entertainment",   "Health",         "Other"};
    static constexpr std::array<std::string_view, 6> personalIn{
        "Salary / Wages", "Side Hustle", "Gift / Transfer", "Refund", "Investment", "Other"};
    auto list = [](const auto& names) { return std::vector<std::string>(names.begin(), names.end()); };
    if (isPersonalMode()) return type == TransactionType::expense ? list(personalOut) : list(personalIn);
    return type == TransactionType::expense ? list(businessOut) : list(businessIn);
}

// ---- Money owed --------------------------------------------------------------------------------

namespace {

// Goes by the status alone, not the balance: an invoice with nothing left to pay but not marked
// paid is still listed as open and adds 0 to the totals.
bool isOpen(const Invoice& invoice) {
    return invoice.status != InvoiceStatus::paid && invoice.status != InvoiceStatus::voided;
}

// Adds what is still unpaid, not the invoice totals: 500 with 200 already paid counts as 300.
double totalOwed(const std::vector<Invoice>& invoices) {
    double total = 0;
    for (const auto& invoice : invoices) total += invoice.balanceRemaining();
    return roundMoney(total);
}

}  // namespace

std::vector<Invoice> AccountingStore::openMoneyOwed() const {
    std::vector<Invoice> open;
    for (const auto& invoice : invoices())
        if (isOpen(invoice)) open.push_back(invoice);
    return open;
}

// Compares moments, not days: an invoice due today at 09:00 is overdue from just after 09:00.
std::vector<Invoice> AccountingStore::overdueInvoices() const {
    const Date now = services_.clock.now();
    std::vector<Invoice> kept;
    for (const auto& invoice : invoices())
        if (isOpen(invoice) && invoice.dueDate < now) kept.push_back(invoice);
    return kept;
}

// Both ends belong to this list, so it meets overdueInvoices and laterInvoices without gap or
// overlap. At noon on 1 May, an invoice due at noon on 8 May is due soon, and one due a second
// later belongs to laterInvoices.
std::vector<Invoice> AccountingStore::dueSoonInvoices() const {
    const Date now = services_.clock.now();
    const Date soon = services_.calendar.addingDays(now, 7);
    if (soon == now) return {};
    std::vector<Invoice> kept;
    for (const auto& invoice : invoices())
        if (isOpen(invoice) && now <= invoice.dueDate && invoice.dueDate <= soon) kept.push_back(invoice);
    return kept;
}

std::vector<Invoice> AccountingStore::laterInvoices() const {
    const Date now = services_.clock.now();
    const Date soon = services_.calendar.addingDays(now, 7);
    // Equal moments mean the calendar could not form the date seven days on. Without this check
    // every invoice due after now would be listed as later.
    if (soon == now) return {};
    std::vector<Invoice> kept;
    for (const auto& invoice : invoices())
        if (isOpen(invoice) && invoice.dueDate > soon) kept.push_back(invoice);
    return kept;
}

// This total and the three below are each rounded separately and read the invoices afresh on every
// call.
double AccountingStore::totalMoneyOwed() const { return totalOwed(openMoneyOwed()); }

double AccountingStore::totalOverdue() const { return totalOwed(overdueInvoices()); }

double AccountingStore::totalDueSoon() const { return totalOwed(dueSoonInvoices()); }

double AccountingStore::totalDueLater() const { return totalOwed(laterInvoices()); }

}  // namespace vorstel
