#include "model/JournalIndex.h"

#include "kit/Money.h"

#include <algorithm>

namespace vorstel {

double IndexedPosting::amount(const NewestFirst<JournalEntry>& journal) const {
    return wholeCents ? fromCents(cents) : posting(journal).amount;
}

const std::vector<IndexedPosting>* AccountPostings::find(std::string_view accountId) const {
    const auto number = accounts_.find(accountId);
    if (!number || *number >= byNumber_.size() || byNumber_[*number].empty()) return nullptr;
    return &byNumber_[*number];
}

void AccountPostings::add(const JournalEntry& entry, std::uint32_t stored, Date date) {
    // Numbered first, so the entry's financing flag is known before any record is made.
    std::uint32_t numbers[8];
    std::vector<std::uint32_t> more;
    const std::size_t count = entry.postings.size();
    if (count > std::size(numbers)) more.resize(count);
    std::uint32_t* number = count > std::size(numbers) ? more.data() : numbers;
    bool financing = false;
    for (std::size_t p = 0; p < count; ++p) {
        number[p] = accounts_.numberOf(entry.postings[p].accountId);
        financing = financing || accounts_.isEquity(number[p]);
    }
    if (byNumber_.size() < accounts_.size()) byNumber_.resize(accounts_.size());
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
        record.wholeCents = cents && fromCents(*cents) == posting.amount;
        record.cents = cents ? *cents : 0;
        byNumber_[number[p]].push_back(record);
    }
}

JournalIndex JournalIndex::build(const NewestFirst<JournalEntry>& journal) {
    JournalIndex index;
    index.ownDates.reserve(journal.size());
    index.effectiveDates.reserve(journal.size());
    index.entryDates.reserve(journal.size());
    index.extend(journal);
    return index;
}

bool JournalIndex::extend(const NewestFirst<JournalEntry>& journal) {
    const auto stored = journal.oldestFirst();
    const std::size_t from = entryDates.size();
    // Every new id first: a reversal may name an entry added after it.
    for (std::size_t s = from; s < stored.size(); ++s) {
        const JournalEntry& entry = stored[s];
        if (reversedIds.contains(entry.id)) return false;
        ownDates.insert_or_assign(entry.id, entry.date);
    }
    for (std::size_t s = from; s < stored.size(); ++s) {
        const JournalEntry& entry = stored[s];
        Date date = entry.date;
        if (entry.reversesEntryId) {
            reversedIds.insert(*entry.reversesEntryId);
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
