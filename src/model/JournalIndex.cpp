/*
 * Works out the date each entry counts on, files its postings under their accounts, and sums them
 * by stretch of time. `extend` drives this: it settles an entry's date, then hands the entry to
 * `AccountPostings::add`, which writes the record and updates its stretch together.
 * `balanceWithin` later answers from those sums where it can and from single records where it
 * must. Everything rests on entries arriving oldest first, since positions serve both as links and
 * as age.
 */
#include "model/JournalIndex.h"

#include "kit/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorstel {

// The cents are used only where `add` found that they convert back to exactly the stored amount.
// Otherwise `journal` must be the one that was indexed, as the entry is looked up by position.
double IndexedPosting::amount(const NewestFirst<JournalEntry>& journal) const {
    return wholeCents ? fromCents(cents) : posting(journal).amount;
}

std::int64_t PostingStretch::of(Date date) {
    const double seconds = date.secondsSinceReference;
    // Far beyond any real date (or no number at all): one stretch at either end holds them.
    constexpr double kFar = 0x1p52 * kSeconds;
    if (std::isnan(seconds) || seconds <= -kFar) return std::numeric_limits<std::int64_t>::min();
    if (seconds >= kFar) return std::numeric_limits<std::int64_t>::max();
    // The bounds above keep this cast in range. `floor` sends dates before the reference
    // downwards: one second before it falls in stretch -1, not 0, and 2,592,000 seconds after it
    // starts stretch 1.
    auto stretch = static_cast<std::int64_t>(std::floor(seconds / kSeconds));
    // The division rounds: a date a hair before a stretch's start can land in it.
    if (seconds < start(stretch).secondsSinceReference) --stretch;
    if (seconds >= start(stretch + 1).secondsSinceReference) ++stretch;
    return stretch;
}

std::optional<SpanBalance> AccountPostings::balanceWithin(std::uint32_t number, Date from, Date until) const {
    SpanBalance balance;
    // An account without records has a zero balance and no oldest posting, which differs from the
    // empty result that means "not exact".
    if (number >= byNumber_.size()) return balance;
    const auto& records = byNumber_[number];
    const auto& stretches = stretches_[number];
    const auto noteOldest = [&](std::uint32_t position) {
        if (!balance.oldest || position < *balance.oldest) balance.oldest = position;
    };
    const std::int64_t last = PostingStretch::of(until);
    // With `from` at day 10 and `until` at day 75, stretches 0 and 2 are cut and read by posting,
    // while stretch 1 (days 30 to 60) is taken whole.
    for (auto it = stretches.lower_bound(PostingStretch::of(from)); it != stretches.end() && it->first <= last; ++it) {
        const auto& [key, stretch] = *it;
        // `exact` must be tested first: the largest key holds only odd dates and is never exact,
        // so `key + 1` is not computed for it and cannot overflow.
        const bool whole =
            stretch.exact && PostingStretch::start(key) >= from && PostingStretch::start(key + 1) <= until;
        if (whole) {
            if (__builtin_add_overflow(balance.debitLessCreditCents, stretch.debitLessCreditCents,
                                       &balance.debitLessCreditCents))
                return std::nullopt;
            // Positions rise within a stretch, so the front is its oldest. Across stretches they
            // need not, as a newer entry can carry an earlier date; hence the comparison in
            // `noteOldest`.
            noteOldest(stretch.records.front());
            continue;
        }
        for (const std::uint32_t position : stretch.records) {
            const IndexedPosting& posting = records[position];
            // The date is tested before the cents, so a part of a cent outside the span does not
            // spoil the result.
            if (!(posting.date >= from && posting.date < until)) continue;
            if (!posting.wholeCents) return std::nullopt;
            const std::int64_t signedCents = posting.credit ? -posting.cents : posting.cents;
            if (__builtin_add_overflow(balance.debitLessCreditCents, signedCents, &balance.debitLessCreditCents))
                return std::nullopt;
            noteOldest(position);
        }
    }
    return balance;
}

const std::vector<IndexedPosting>* AccountPostings::find(std::string_view accountId) const {
    const auto number = accounts_.find(accountId);
    // A chart account has a number from the start, even with no postings, so an empty list also
    // counts as not found.
    if (!number || *number >= byNumber_.size() || byNumber_[*number].empty()) return nullptr;
    return &byNumber_[*number];
}

void AccountPostings::add(const JournalEntry& entry, std::uint32_t stored, Date date) {
    // Numbered first, so the entry's financing flag is known before any record is made.
    std::uint32_t numbers[8];
    std::vector<std::uint32_t> more;
    const std::size_t count = entry.postings.size();
    if (count > std::size(numbers)) more.resize(count);
    // Up to eight postings use the array on the stack; a ninth moves all the numbers to the heap.
    std::uint32_t* number = count > std::size(numbers) ? more.data() : numbers;
    bool financing = false;
    for (std::size_t p = 0; p < count; ++p) {
        number[p] = accounts_.numberOf(entry.postings[p].accountId());
        // One equity posting marks the whole entry, including the postings before it, so this loop
        // must finish before records are made.
        financing = financing || accounts_.isEquity(number[p]);
    }
    if (byNumber_.size() < accounts_.size()) {
        byNumber_.resize(accounts_.size());
        stretches_.resize(accounts_.size());
    }
    for (std::size_t p = 0; p < count; ++p) {
        const JournalPosting& posting = entry.postings[p];
        IndexedPosting record{.date = date,
                              .postingId = posting.id,
                              .entry = stored,
                              .ordinal = static_cast<std::uint32_t>(p),
                              .account = number[p],
                              .credit = posting.direction == BalanceDirection::credit,
                              .financing = financing};
        const auto cents = toCents(posting.amount);
        // 12.34 becomes 1234 and converts back to the same value; a decoded 12.345 cannot, and is
        // marked for reading from its entry.
        record.wholeCents = cents && fromCents(*cents) == posting.amount;
        record.cents = cents ? *cents : 0;
        auto& records = byNumber_[number[p]];
        const std::int64_t key = PostingStretch::of(date);
        PostingStretch& stretch = stretches_[number[p]][key];
        // The size before the `push_back` below is the position this record will take.
        stretch.records.push_back(static_cast<std::uint32_t>(records.size()));
        const std::int64_t signedCents = record.credit ? -record.cents : record.cents;
        const bool oddDate =
            key == std::numeric_limits<std::int64_t>::min() || key == std::numeric_limits<std::int64_t>::max();
        // Once cleared, `exact` is not set again. The sum may then lack postings or have wrapped,
        // so it must not be read without checking the flag.
        if (!record.wholeCents || oddDate ||
            __builtin_add_overflow(stretch.debitLessCreditCents, signedCents, &stretch.debitLessCreditCents))
            stretch.exact = false;
        records.push_back(record);
    }
}

JournalIndex JournalIndex::build(const NewestFirst<JournalEntry>& journal) {
    JournalIndex index;
    index.ownDates.reserve(journal.size());
    index.effectiveDates.reserve(journal.size());
    index.entryDates.reserve(journal.size());
    // The result needs no check: with no reversals indexed yet, no entry can be refused.
    index.extend(journal);
    return index;
}

bool JournalIndex::extend(const NewestFirst<JournalEntry>& journal) {
    const auto stored = journal.oldestFirst();
    const std::size_t from = entryDates.size();
    // Every new id first: a reversal may name an entry added after it.
    for (std::size_t s = from; s < stored.size(); ++s) {
        const JournalEntry& entry = stored[s];
        // An indexed reversal that names this id has already been given its date, which this entry
        // would change. Reversals in the same batch join `reversedIds` only in the second loop, so
        // they do not trigger this.
        if (reversedIds.contains(entry.id)) return false;
        ownDates.insert_or_assign(entry.id, entry.date);
    }
    for (std::size_t s = from; s < stored.size(); ++s) {
        const JournalEntry& entry = stored[s];
        Date date = entry.date;
        if (entry.reversesEntryId) {
            // Recorded even when the named entry is not found, so that its later arrival is
            // noticed.
            reversedIds.insert(*entry.reversesEntryId);
            // Looks up the own date, not the effective one. If B (10 April) reverses A (3 March),
            // B counts on 3 March, but C reversing B counts on 10 April.
            const auto reversed = ownDates.find(*entry.reversesEntryId);
            if (reversed != ownDates.end()) date = reversed->second;
        }
        entryDates.push_back(date);
        if (!earliestDate || date < *earliestDate) earliestDate = date;
        if (!latestDate || date > *latestDate) latestDate = date;
        effectiveDates.insert_or_assign(entry.id, date);
        postingsByAccount.add(entry, static_cast<std::uint32_t>(s), date);
    }
    return true;
}

}  // namespace vorstel
