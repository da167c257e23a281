#pragma once
// LedgerReplacement: puts a restored book into the books file in one write transaction — the old
// journal, chain, audit log and snapshot row go, the restored journal and snapshot row come — so
// a crash or failure part-way leaves the old books whole, never a mix and never a doubled journal.
// Set-aside unreadable snapshots (app_state_corrupt) are kept. The restored entries are linked
// into the hash chain by the next chaining pass.
//
// Passes the write gate only for a start-up problem: replacing is how books that failed their
// integrity check or were kept aside become writable again.
//
// Thread-safety: as AccountingDatabase::withWriter (any thread; serialised on the writer).

#include "kit/Date.h"
#include "ledger/AccountingDatabase.h"
#include "model/JournalEntry.h"

#include <string_view>
#include <vector>

namespace vorstel::LedgerReplacement {

// `entries` are written in list order; each must pass JournalEntry::validate, and one that does
// not fails the whole replacement.
Result<void, LedgerStorageError> replace(AccountingDatabase& database, std::string_view snapshot,
                                         const std::vector<JournalEntry>& entries, Date now);

}  // namespace vorstel::LedgerReplacement
