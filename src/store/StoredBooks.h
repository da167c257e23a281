#pragma once
// StoredBooks: what AccountingStore::readStoredBooks reads and checks, for a store to apply.

#include "kit/NewestFirst.h"
#include "kit/SlotIndex.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerIntegrity.h"
#include "ledger/LedgerSnapshotReader.h"
#include "ledger/OpenedJournal.h"
#include "model/JournalEntry.h"
#include "model/JournalTotals.h"
#include "model/Transaction.h"
#include "store/ActiveRecords.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vorstel {

// A long transactions list taken as soon as it was read, and what the store makes of it, made on
// workers while the rest of the snapshot row was read.
struct PreparedTransactions {
    NewestFirst<Transaction> list;
    std::optional<SlotIndex> index;  // the list's index by id
    // The slots and records of the transactions not deleted, dated by the calendar whose zone is
    // `timeZoneId`: the active ones when no transaction among them carries a usage mode other
    // than the book's (`modes` holds a bit, 1 << mode, for each mode they carry).
    std::optional<ActiveRecords> notDeleted;
    std::string timeZoneId;
    unsigned modes = 0;
    // How many transactions carry no usage mode (and take the book's); unknown when not counted.
    std::optional<std::size_t> withoutMode;
};

// The books as read from the database, before anything of a store changes. Reading touches no
// store, so it may run on any thread (a large book is read on a worker while the window shows
// "Opening your books…"); applying runs on the main thread.
struct StoredBooks {
    NewestFirst<JournalEntry> journal;  // newest first, as stored
    // What the store makes of a large `journal` when it takes it (its index by id and its totals),
    // made while the snapshot row was still being read; none when not made.
    std::optional<SlotIndex> journalSlots;
    std::optional<JournalTotals> journalTotals;
    std::optional<LedgerStorageError> journalError;
    bool hasSnapshotRow = false;
    std::optional<LedgerStorageError> snapshotError;
    std::optional<LedgerSnapshotReader::Read> snapshot;  // decoded
    // The snapshot's transactions when its list was handed over as it was read (listHandedOver).
    std::optional<PreparedTransactions> prepared;
    std::string undecodableBytes;  // when the row did not decode
    std::string undecodableReason;
    LedgerIntegrity::Check check;   // after chaining what was unchained
    bool structureDamaged = false;  // PRAGMA quick_check found the file damaged: nothing is written
    // Links the opening check took as sound from the last verified checkpoint; the store checks
    // the whole chain again on a worker when there are any.
    std::size_t deferredLinks = 0;
    // When the opening check was whole and clean: the links it verified, kept as the verified
    // checkpoint once the books turn out writable.
    std::optional<LedgerIntegrity::ChainHead> verifiedChain;
    // Entries stored without a link in an earlier run, waiting for the person to confirm them.
    AccountingDatabase::WaitingEntries waitingEntries;
    // The journal as read, with its storing order, for the whole check on a worker (which then
    // reads only the chain's rows); none when it was not read in that order.
    std::shared_ptr<const OpenedJournal> openedJournal;
};

}  // namespace vorstel
