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
#include <map>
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

// An account's postings whose effective dates fall in one stretch of thirty days, counted from
// the reference date. Stretches are fixed lengths of time, not calendar months, so the same sums
// serve every calendar and time zone: a range takes the stretches it holds whole and looks at the
// postings of the stretches its ends cut.
struct PostingStretch {
    static constexpr double kSeconds = 30.0 * 86400.0;

    std::int64_t debitLessCreditCents = 0;
    // False once a posting here has a part of a cent or an odd date, or the sum left the exact
    // range: its postings are then read one by one.
    bool exact = true;
    std::vector<std::uint32_t> records;  // positions in the account's records, oldest first

    // The stretch a date falls in.
    static std::int64_t of(Date date);
    static Date start(std::int64_t stretch) { return Date{static_cast<double>(stretch) * kSeconds}; }

    bool operator==(const PostingStretch&) const = default;
};

// An account's debits less credits over the postings dated within a span.
struct SpanBalance {
    std::int64_t debitLessCreditCents = 0;
    // The position in the account's records of its oldest posting in the span, if any.
    std::optional<std::uint32_t> oldest;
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
    // The account's postings by the stretch their dates fall in.
    const std::map<std::int64_t, PostingStretch>& stretchesOf(std::uint32_t number) const { return stretches_[number]; }
    // The account's balance over the postings dated from `from` (inclusive) to `until`
    // (exclusive): whole stretches summed, the stretches cut by either end read posting by posting.
    // Nothing when a posting it reads has a part of a cent or the sum leaves the exact range.
    std::optional<SpanBalance> balanceWithin(std::uint32_t number, Date from, Date until) const;

    void add(const JournalEntry& entry, std::uint32_t stored, Date date);

private:
    JournalAccounts accounts_;
    std::vector<std::vector<IndexedPosting>> byNumber_;
    std::vector<std::map<std::int64_t, PostingStretch>> stretches_;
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
