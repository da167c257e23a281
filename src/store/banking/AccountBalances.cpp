/*
 * Works out account balances on request by adding an account's stored opening figure to the
 * running sums of its entries. Everything goes through centsOf, so single balances, the full map
 * and the cash total agree. Sums stay in whole cents and become doubles only on return.
 */
#include "store/banking/AccountBalances.h"

#include "kit/Money.h"
#include "store/AccountingStore.h"

#include <string>

namespace vorstel {

// An opening balance of 100.00 with 25.50 in and 10.00 out gives 10000 + 1550 = 11550 cents. A
// stored balance that has no cents value counts as 0.
std::int64_t AccountBalances::centsOf(const FinancialAccount& account) const {
    const std::string bookCurrency = books_.currencyCode();
    // May view the local bookCurrency, which therefore has to outlive it.
    const std::string_view currency = account.currency.empty() ? std::string_view(bookCurrency) : account.currency;
    return toCents(account.balance).valueOr(0) + books_.accountEntrySums().cents(account.id, currency, bookCurrency);
}

std::map<Uuid, double> AccountBalances::all() const {
    std::map<Uuid, double> balances;
    for (const FinancialAccount& account : books_.financialAccounts())
        balances.emplace(account.id, fromCents(centsOf(account)));
    return balances;
}

std::optional<double> AccountBalances::of(const Uuid& accountId) const {
    for (const FinancialAccount& account : books_.financialAccounts())
        if (account.id == accountId) return fromCents(centsOf(account));
    return std::nullopt;
}

bool AccountBalances::countsInCash(const FinancialAccount& account, std::string_view bookCurrency) {
    return !account.archivedAt && (account.currency.empty() || account.currency == bookCurrency);
}

std::int64_t AccountBalances::cashCents() const {
    const std::string bookCurrency = books_.currencyCode();
    std::int64_t cents = 0;
    for (const FinancialAccount& account : books_.financialAccounts())
        if (countsInCash(account, bookCurrency)) cents += centsOf(account);
    return cents;
}

// List order matters only without a usable primary: with A and then primary B, B is chosen; once B
// is archived, A is.
std::optional<Uuid> AccountBalances::defaultAccount() const {
    const FinancialAccount* first = nullptr;
    for (const FinancialAccount& account : books_.financialAccounts()) {
        if (account.archivedAt) continue;
        if (account.isPrimary) return account.id;
        if (!first) first = &account;
    }
    if (first) return first->id;
    return std::nullopt;
}

}  // namespace vorstel
