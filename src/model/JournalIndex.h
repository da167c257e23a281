#pragma once
// JournalIndex: what the reports need of the journal, worked out once and extended as entries
// are added: the day each entry counts on, and each account's postings as small plain records
// laid out one after another, so a report or a drill-down walks a contiguous array of numbers
// instead of the entries' heap-allocated postings and their texts.
//
// An entry counts on its own date, except a reversal, which counts on the date of the entry it
// reverses (one level deep; a reversal of an entry not in the journal keeps its own date; where
// several entries share the id, the newest of them).
//
// Records name their entry by where the journal keeps it (NewestFirst::stored), which does not
// change as newer entries are added; an account's records are in that order, oldest first.
//
// The store keeps one, built on first use after the journal is replaced and extended on every
// addition. A value: safe to read from any thread while nobody extends it.

#include "kit/Date.h"
#include "kit/NewestFirst.h"
#include "kit/Uuid.h"
#include "model/JournalAccounts.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorstel {

// One posting, 48 bytes. The id is kept here, not read from the entry, so a drill-down listing
// many lines does not reach into every entry's postings.
struct IndexedPosting {
    Date date;               // the effective date of its entry
    std::int64_t cents = 0;  // its amount in whole cents
    Uuid postingId;
    std::uint32_t entry = 0;    // where its entry is kept in the journal (NewestFirst::stored)
    std::uint32_t ordinal = 0;  // position among its entry's postings
    std::uint32_t account = 0;  // its account's number (JournalAccounts)
    bool credit = false;
    bool financing = false;  // its entry touches an equity account of the chart
    bool wholeCents = true;  // false: the stored amount has a part of a cent, read it from the entry

    BalanceDirection direction() const { return credit ? BalanceDirection::credit : BalanceDirection::debit; }
    // The posting's amount as its entry holds it.
    double amount(const NewestFirst<JournalEntry>& journal) const;
    const JournalPosting& posting(const NewestFirst<JournalEntry>& journal) const {
        return journal.stored(entry).postings[ordinal];
    }

    bool operator==(const IndexedPosting&) const = default;
};

// Each account's records.
class AccountPostings {
public:
    AccountPostings() = default;

    const JournalAccounts& accounts() const { return accounts_; }
    // The account's records, oldest entry first; nullptr when no posting names the account.
    const std::vector<IndexedPosting>* find(std::string_view accountId) const;
    const std::vector<IndexedPosting>& ofNumber(std::uint32_t number) const { return byNumber_[number]; }
    std::size_t accountCount() const { return byNumber_.size(); }

    void add(const JournalEntry& entry, std::uint32_t stored, Date date);

private:
    JournalAccounts accounts_;
    std::vector<std::vector<IndexedPosting>> byNumber_;
};

// Calls `visit` with an account's records in journal order: newest entry first, each entry's
// postings in their order.
template <class Visit>
void forEachNewestFirst(const std::vector<IndexedPosting>& postings, Visit&& visit) {
    std::size_t end = postings.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && postings[begin - 1].entry == postings[end - 1].entry) --begin;
        for (std::size_t i = begin; i < end; ++i) visit(postings[i]);
        end = begin;
    }
}

struct JournalIndex {
    // Journal entry id → the date it counts on (the newest entry's, for a repeated id).
    std::unordered_map<Uuid, Date> effectiveDates;
    AccountPostings postingsByAccount;
    // By where each entry is kept: the date it counts on.
    std::vector<Date> entryDates{};
    // Entry id → its own date (the newest entry's, for a repeated id).
    std::unordered_map<Uuid, Date> ownDates{};
    // Every id an indexed reversal names.
    std::unordered_set<Uuid> reversedIds{};
    // The earliest and the latest date an entry counts on; nothing for an empty journal.
    std::optional<Date> earliestDate{};
    std::optional<Date> latestDate{};

    static JournalIndex build(const NewestFirst<JournalEntry>& journal);
    // Indexes the entries added as the newest since the index was built or last extended.
    // False, with the index unusable, when they change what was indexed already (one of them has
    // an id an indexed reversal names): build it again then.
    bool extend(const NewestFirst<JournalEntry>& journal);
};

}  // namespace vorstel
