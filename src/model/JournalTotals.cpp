#include "model/JournalTotals.h"

#include "kit/Money.h"

#include <algorithm>

namespace vorstel {

JournalTotals JournalTotals::of(const NewestFirst<JournalEntry>& journal) {
    JournalTotals totals;
    for (const JournalEntry& entry : journal.oldestFirst()) totals.addNewest(entry);
    return totals;
}

void JournalTotals::addNewest(const JournalEntry& entry, std::uint32_t stored) {
    entryCount_ = stored + 1;
    newInEntry_.clear();
    for (const JournalPosting& posting : entry.postings) {
        const std::uint32_t number = accounts_.numberOf(posting.accountId());
        if (number >= byAccount_.size()) byAccount_.resize(accounts_.size());
        AccountTotals& account = byAccount_[number];
        // Older entries name the account already: their name stands. Within the entry that first
        // names it, its last posting does.
        if (!account.posted) {
            account.posted = true;
            account.namingEntry = stored;
            newInEntry_.push_back(number);
        }
        ++account.postings;
        if (std::find(newInEntry_.begin(), newInEntry_.end(), number) != newInEntry_.end())
            account.accountName = posting.accountName();

        const auto cents = toCents(posting.amount);
        if (!cents || fromCents(*cents) != posting.amount) {
            exact_ = false;
            continue;
        }
        const bool debit = posting.direction == BalanceDirection::debit;
        std::int64_t& side = debit ? account.debitCents : account.creditCents;
        std::int64_t& ledger = debit ? debitCents_ : creditCents_;
        if (__builtin_add_overflow(side, *cents, &side) || __builtin_add_overflow(ledger, *cents, &ledger))
            exact_ = false;
    }
}

const AccountTotals* JournalTotals::find(std::string_view accountId) const {
    const auto number = accounts_.find(accountId);
    if (!number || *number >= byAccount_.size() || !byAccount_[*number].posted) return nullptr;
    return &byAccount_[*number];
}

}  // namespace vorstel
