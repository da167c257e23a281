// The journal in memory: finding an entry and putting new ones first.
#include "store/AccountingStore.h"

namespace vorstel {

std::optional<JournalEntry> AccountingStore::findJournalEntry(const Uuid& id) const {
    if (const auto slot = journalSlots_.find(id, journalEntries())) return journalEntries().stored(*slot);
    auto stored = services_.database->fetchJournalEntry(id, currencyCode());
    if (!stored) return std::nullopt;
    return stored.value();
}

void AccountingStore::journalPrepended(std::vector<JournalEntry>& inStoringOrder) {
    auto& journal = editable(journalEntries_);
    for (JournalEntry& entry : inStoringOrder) {
        journalTotals_.addNewest(entry);
        // An entry of a foreign transaction already kept apart: kept apart again on first use.
        if (foreignEntries_ && foreignEntries_->books(entry)) foreignEntries_.reset();
        const Uuid id = entry.id;
        journal.addNewest(std::move(entry));
        journalSlots_.assign(id, journal.size() - 1, journal);
    }
    if (journalIndexCache_ && !journalIndexCache_->extend(journal)) journalIndexCache_.reset();
}

}  // namespace vorstel
