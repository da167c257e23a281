#pragma once
// ForeignCurrencyEntries: the journal entries that book a transaction recorded in another currency
// than the books'. Their amounts are not in the books' currency, so no figure read from the journal
// counts them: this is the one rule of which entries count, shared by the report engine and the
// quick statements.
//
// A transaction is foreign by the currency it carries now: every entry naming it (its first
// posting, reversals, reposts) follows it. Such transactions are few. They are found in one walk
// over the transactions and their entries in one over the journal, and kept apart with their own
// totals, so a figure can read the journal's running sums and take these entries off instead of
// walking every posting.
//
// A value: safe to read from any thread while nobody changes it.

#include "kit/NewestFirst.h"
#include "kit/Uuid.h"
#include "model/JournalEntry.h"
#include "model/JournalTotals.h"
#include "model/Transaction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

class ForeignCurrencyEntries {
public:
    ForeignCurrencyEntries() = default;
    static ForeignCurrencyEntries of(const NewestFirst<Transaction>& transactions,
                                     const NewestFirst<JournalEntry>& journal, std::string bookCurrency);

    // Whether a transaction carrying `currencyCode` is foreign in books kept in `bookCurrency`: an
    // empty code stands for the books' own.
    static bool isForeign(std::string_view currencyCode, std::string_view bookCurrency) {
        return !currencyCode.empty() && currencyCode != bookCurrency;
    }

    const std::string& bookCurrency() const { return bookCurrency_; }
    // Transaction id → its currency, for every transaction in another currency than the books'.
    const std::unordered_map<Uuid, std::string>& transactions() const { return transactions_; }
    // Where each entry booking one of them is kept in the journal (NewestFirst::stored), rising.
    const std::vector<std::uint32_t>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    // Whether the entry kept at `stored` in the journal books a foreign transaction.
    bool contains(std::uint32_t stored) const { return stored < flags_.size() && flags_[stored]; }
    // Whether `entry` books a foreign transaction, by the transaction it names.
    bool books(const JournalEntry& entry) const {
        if (transactions_.empty() || !entry.transactionId) return false;
        // Most entries book none of them: a bit of their ids' hashes answers those.
        if (!hashed_[std::hash<Uuid>{}(*entry.transactionId) % kHashedBits]) return false;
        return transactions_.contains(*entry.transactionId);
    }
    // Their postings' debits, credits and counts per account, added oldest entry first.
    const JournalTotals& totals() const { return totals_; }

    // An account's totals over the entries that count: `all` (over the whole journal) less these
    // entries' postings on `accountId`. `posted` tells whether a counted posting names it; the
    // name is `all`'s. Exact when both totals are.
    AccountTotals counted(const AccountTotals& all, std::string_view accountId) const;
    // Whether these entries hold the oldest entry that names the account of `all`: a figure naming
    // accounts by their oldest posting must then find the oldest counted one (countedNames).
    bool namesFirst(const AccountTotals& all) const { return contains(all.namingEntry); }
    // For each account of `totals` (over the whole of `journal`) that one of these entries names
    // first, by its number there: its last posting in the oldest counted entry that names it. Read
    // from the oldest entry up until each is found; an account no counted posting names has none.
    std::unordered_map<std::uint32_t, std::string> countedNames(const JournalTotals& totals,
                                                                const NewestFirst<JournalEntry>& journal) const;

private:
    static constexpr std::size_t kHashedBits = 1 << 16;
    // Lists of at least this many transactions are looked through in up to this many parts at once.
    static constexpr std::size_t kTransactionsWorthSharing = 65'536;
    static constexpr std::size_t kMostParts = 8;

    std::string bookCurrency_;
    std::unordered_map<Uuid, std::string> transactions_;
    std::vector<bool> hashed_;  // by a transaction id's hash: whether one of them may have it
    std::vector<std::uint32_t> entries_;
    std::vector<bool> flags_;  // by where each entry is kept in the journal
    JournalTotals totals_;
};

}  // namespace vorstel
