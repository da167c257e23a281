#pragma once
// OpenedJournal: the journal as opening read it from the books file, kept for the whole check of
// the chain that follows on a worker, so that check reads only the chain's own rows and hashes the
// entries already in memory instead of reading every entry and line a second time.
//
// Thread-safety: a value. `entries` shares its chunks with the store's list (a change on either
// side copies the chunk it touches), so it may be read on a worker while the store changes its own.

#include "kit/NewestFirst.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <vector>

namespace vorstel {

// Where each stored entry lies in a newest-first journal, in storing order.
struct JournalOrder {
    // entries[places[k]] is the k-th entry stored; empty when the journal was not read so.
    std::vector<std::uint32_t> places;
    // The storing position (rowid) of the last entry read: entries stored later lie after it.
    std::int64_t lastRowid = 0;
};

struct OpenedJournal {
    NewestFirst<JournalEntry> entries;
    JournalOrder order;
};

}  // namespace vorstel
