#pragma once
// JournalChainScan: the whole check of the journal's hash chain over the rows, for books as the
// ledger writes them. The links, the entries and their lines are stepped through together in
// storing order (the k-th link names the k-th entry, whose lines come next), each link's bytes are
// built from the column texts as they are read, and the keyed hashes are worked out as reading goes
// on. Nothing is kept per entry.
//
// Large books stored in a file are read in ranges of storing order at once, by pool workers with
// read connections of their own and by the caller's thread, up to the head the caller's read
// transaction holds; a range starts where the one before it ends (the same count, and its first
// link's previous hash is that range's last hash), so together they check exactly what one pass
// over the caller's rows checks. The last range, reaching the end of the caller's rows, is read on
// the caller's connection; an entry appended since lies beyond every other range. Small books, and
// books in memory, are read in one pass with the hashes worked out on pool workers.
//
// It only ever says "sound": anything not as the ledger writes it (a row out of step, a column
// that does not read, an entry without a link, a link or head that does not verify, a copy of the
// head the chain does not reach, a range whose rows do not meet the one before) ends the check
// with nothing, and the caller then runs the check that reads everything and reports each problem
// (AccountingDatabase::runChainCheck).
//
// Thread-safety: works on the connection it is given, inside the caller's read transaction; the
// read connections it opens for the other ranges are its own.

#include "ledger/LedgerIntegrity.h"
#include "ledger/OpenedJournal.h"
#include "ledger/SqliteConnection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorstel::JournalChainScan {

struct Sharing {
    // Threads for the whole check, 0 for one per processor (at most eight).
    std::size_t threads = 0;
    // Books with fewer links than two ranges of this many are read in one pass.
    std::int64_t minimumLinksPerRange = 2048;
};

// The head the whole chain was verified up to (every link, in order, with the last link's hash)
// when everything the full check looks at is sound; nothing otherwise.
std::optional<LedgerIntegrity::ChainHead> verifiedHead(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                                       const std::optional<LedgerIntegrity::ChainHead>& deviceCopy,
                                                       Sharing sharing = {});

// The same check with the entries taken from the journal opening read (`opened`, which must hold
// its storing order) instead of from their rows: only the chain's rows are read, in ranges on pool
// workers each with a read connection of its own, and each entry is hashed as it is in memory.
// Entries stored after the opened ones (recorded since) are read through `storedEntry`, on the
// caller's connection. Nothing when the opened journal holds no storing order or anything is not
// as the ledger writes it, as above.
using StoredEntryReader = std::function<std::optional<JournalEntry>(SqliteConnection&, const std::string& id)>;
std::optional<LedgerIntegrity::ChainHead> verifiedHeadFrom(SqliteConnection& db, const LedgerIntegrity::Key& key,
                                                           const std::optional<LedgerIntegrity::ChainHead>& deviceCopy,
                                                           const OpenedJournal& opened,
                                                           const StoredEntryReader& storedEntry, Sharing sharing = {});

}  // namespace vorstel::JournalChainScan
