#include "model/JournalTotals.h"

#include "kit/Money.h"
#include "kit/ThreadParts.h"

#include <algorithm>

namespace vorstel {

namespace {

// Journals of at least this many entries are totalled in up to this many parts at once.
constexpr std::size_t kEntriesWorthSharing = 65'536;
constexpr std::size_t kMostParts = 8;

// Adds `cents` to `sum`; false when the sum leaves the exact range.
bool added(std::int64_t& sum, std::int64_t cents) { return !__builtin_add_overflow(sum, cents, &sum); }

}  // namespace

JournalTotals JournalTotals::of(const NewestFirst<JournalEntry>& journal) {
    const std::size_t size = journal.size();
    const std::size_t parts = partsFor(size, kEntriesWorthSharing, kMostParts);
    JournalTotals totals;
    if (parts <= 1) {
        for (const JournalEntry& entry : journal.oldestFirst()) totals.addNewest(entry);
        return totals;
    }
    // Consecutive parts, oldest first, each totalled on its own and then added in order: an
    // account is numbered, and named, where the oldest part that names it does.
    std::vector<JournalTotals> counted(parts);
    runInParts(parts, [&](std::size_t part) {
        const std::size_t end = size * (part + 1) / parts;
        for (std::size_t stored = size * part / parts; stored < end; ++stored)
            counted[part].addNewest(journal.stored(stored), static_cast<std::uint32_t>(stored));
    });
    for (JournalTotals& part : counted) totals.addLater(std::move(part));
    return totals;
}

void JournalTotals::addLater(JournalTotals later) {
    for (std::uint32_t number = 0; number < later.byAccount_.size(); ++number) {
        AccountTotals& from = later.byAccount_[number];
        if (!from.posted) continue;
        const std::uint32_t into = accounts_.numberOf(later.accounts_.id(number));
        if (into >= byAccount_.size()) byAccount_.resize(accounts_.size());
        AccountTotals& account = byAccount_[into];
        if (!account.posted) {
            account.posted = true;
            account.namingEntry = from.namingEntry;
            account.accountName = std::move(from.accountName);
        }
        account.postings += from.postings;
        if (!added(account.debitCents, from.debitCents) || !added(account.creditCents, from.creditCents))
            exact_ = false;
    }
    if (!later.exact_ || !added(debitCents_, later.debitCents_) || !added(creditCents_, later.creditCents_))
        exact_ = false;
    entryCount_ = std::max(entryCount_, later.entryCount_);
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
        if (!added(side, *cents) || !added(ledger, *cents)) exact_ = false;
    }
}

const AccountTotals* JournalTotals::find(std::string_view accountId) const {
    const auto number = accounts_.find(accountId);
    if (!number || *number >= byAccount_.size() || !byAccount_[*number].posted) return nullptr;
    return &byAccount_[*number];
}

}  // namespace vorstel
