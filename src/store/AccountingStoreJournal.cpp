// The journal in memory: finding an entry and putting new ones first.
#include "store/AccountingStore.h"

namespace vorstel {

std::optional<JournalEntry> AccountingStore::findJournalEntry(const Uuid& id) const {
    if (const auto slot = journalSlots_.find(id, journalEntries())) return journalEntries().stored(*slot);
    auto stored = services_.database->fetchJournalEntry(id, currencyCode());
    if (!stored) return std::nullopt;
    return stored.value();
}

void AccountingStore::journalPrepended(const std::vector<JournalEntry>& newestFirst) {
    auto& journal = editable(journalEntries_);
    for (auto entry = newestFirst.rbegin(); entry != newestFirst.rend(); ++entry) {
        journal.addNewest(*entry);
        journalSlots_.assign(entry->id, journal.size() - 1, journal);
        journalTotals_.addNewest(*entry);
        // An entry of a foreign transaction already kept apart: kept apart again on first use.
        if (foreignEntries_ && foreignEntries_->books(*entry)) foreignEntries_.reset();
    }
    if (journalIndexCache_ && !journalIndexCache_->extend(journal)) journalIndexCache_.reset();
}

}  // namespace vorstel
