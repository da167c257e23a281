#include "store/banking/AccountBalances.h"

#include "kit/Money.h"
#include "store/AccountingStore.h"

#include <cstdint>
#include <string>

namespace vorstel {

std::map<Uuid, double> AccountBalances::all() const {
    std::map<Uuid, double> balances;
    const auto& accounts = books_.financialAccounts();
    if (accounts.empty()) return balances;
    const AccountEntrySums& sums = books_.accountEntrySums();
    const std::string bookCurrency = books_.currencyCode();
    for (const FinancialAccount& account : accounts)
        balances.emplace(account.id, fromCents(toCents(account.balance).valueOr(0) +
                                               sums.cents(account.id, account.currency, bookCurrency)));
    return balances;
}

std::optional<double> AccountBalances::of(const Uuid& accountId) const {
    for (const FinancialAccount& account : books_.financialAccounts())
        if (account.id == accountId)
            return fromCents(toCents(account.balance).valueOr(0) +
                             books_.accountEntrySums().cents(account.id, account.currency, books_.currencyCode()));
    return std::nullopt;
}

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
