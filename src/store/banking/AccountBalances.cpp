#include "store/banking/AccountBalances.h"

#include "kit/Money.h"
#include "store/AccountingStore.h"

#include <cstdint>

namespace vorstel {

std::map<Uuid, double> AccountBalances::all() const {
    // In whole cents, so the sum is the same in any order.
    struct Held {
        std::int64_t cents = 0;
        const FinancialAccount* account = nullptr;
    };
    std::map<Uuid, Held> held;
    for (const FinancialAccount& account : books_.financialAccounts())
        held[account.id] = Held{toCents(account.balance).valueOr(0), &account};
    if (!held.empty()) {
        const std::string bookCurrency = books_.currencyCode();
        for (const Transaction& t : books_.transactions()) {
            if (t.isDeleted) continue;
            const auto& accountId = t.financialAccountId();
            if (!accountId) continue;
            const auto found = held.find(*accountId);
            if (found == held.end()) continue;
            const std::string& accountCurrency = found->second.account->currency;
            const std::string_view entryCurrency =
                t.currencyCode.empty() ? std::string_view(bookCurrency) : std::string_view(t.currencyCode);
            if (!accountCurrency.empty() && entryCurrency != accountCurrency) continue;
            const std::int64_t cents = toCents(t.amount).valueOr(0);
            found->second.cents += t.type == TransactionType::income ? cents : -cents;
        }
    }
    std::map<Uuid, double> balances;
    for (const auto& [id, account] : held) balances.emplace(id, fromCents(account.cents));
    return balances;
}

std::optional<double> AccountBalances::of(const Uuid& accountId) const {
    const auto balances = all();
    const auto found = balances.find(accountId);
    if (found == balances.end()) return std::nullopt;
    return found->second;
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
