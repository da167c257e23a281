#pragma once
// JournalChainScan: the whole check of the journal's hash chain in one pass over the rows, for
// books as the ledger writes them. The links, the entries and their lines are stepped through
// together in storing order (the k-th link names the k-th entry, whose lines come next), each
// link's bytes are built from the column texts as they are read, and the keyed hashes are worked
// out on worker threads while reading goes on. Nothing is kept per entry.
//
// It only ever says "sound": anything not as the ledger writes it (a row out of step, a column
// that does not read, an entry without a link, a link or head that does not verify, a copy of the
// head the chain does not reach) ends the pass with nothing, and the caller then runs the check
// that reads everything and reports each problem (AccountingDatabase::runChainCheck).
//
// Thread-safety: works on the connection it is given, inside the caller's read transaction.

#include "ledger/LedgerIntegrity.h"
#include "ledger/SqliteConnection.h"

#include <cstddef>
#include <optional>

namespace vorstel::JournalChainScan {

// The head the whole chain was verified up to (every link, in order, with the last link's hash)
// when everything the full check looks at is sound; nothing otherwise. `workers`: threads for the
// hashes, 0 for one per processor beside the reading thread.
std::optional<LedgerIntegrity::ChainHead> verifiedHead(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                                       const std::optional<LedgerIntegrity::ChainHead>& deviceCopy,
                                                       std::size_t workers = 0);

}  // namespace vorstel::JournalChainScan
