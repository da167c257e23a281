/*
 * Keeps signed cent totals per account and entry currency, moved by one shared routine for adding
 * and removing.
 */
#include "store/banking/AccountEntrySums.h"

#include "kit/Money.h"

namespace vorstel {

// Removing must be given the entry exactly as it was added: an expense of 12.50 adds -1250, and
// its removal adds 1250 back.
void AccountEntrySums::move(const Transaction& transaction, int sign) {
    if (transaction.isDeleted) return;
    const auto& accountId = transaction.financialAccountId();
    if (!accountId) return;
    const std::int64_t cents = toCents(transaction.amount).valueOr(0);
    const std::int64_t signed_ = transaction.type == TransactionType::income ? cents : -cents;
    const auto at = sums_.try_emplace({*accountId, transaction.currencyCode.str()}, 0).first;
    at->second += sign * signed_;
    // A sum back at 0 goes, so equal sums are equal maps however they were reached.
    if (at->second == 0) sums_.erase(at);
}

std::int64_t AccountEntrySums::cents(const Uuid& accountId, std::string_view currency,
                                     std::string_view bookCurrency) const {
    std::int64_t total = 0;
    // Empty text sorts first, so this lands on the account's first currency.
    for (auto it = sums_.lower_bound({accountId, std::string()}); it != sums_.end() && it->first.first == accountId;
         ++it) {
        // With book currency EUR, 500 under empty text and 300 under EUR give 800.
        const std::string_view entryCurrency = it->first.second.empty() ? bookCurrency : it->first.second;
        if (currency.empty() || entryCurrency == currency) total += it->second;
    }
    return total;
}

}  // namespace vorstel
