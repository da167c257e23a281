// The state-snapshot row and the quarantine of unreadable snapshots. The snapshot bytes are
// opaque here: LedgerSnapshot (LedgerSnapshot.h) is the document's reader and writer.
//
//   app_state          one row, id 1: payload (the snapshot bytes), updatedAt
//   app_state_corrupt  one row per quarantine: payload, reason, quarantinedAt

#include "ledger/AccountingDatabase.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"
#include "ledger/LedgerRecords.h"

#include <unordered_set>

namespace vorstel {

Result<void, LedgerStorageError> AccountingDatabase::persistState(std::string_view snapshot,
                                                                  const NewestFirst<JournalEntry>& entries) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    std::optional<LedgerIntegrity::ChainHead> head;
    auto done = write<void>([&](SqliteConnection& db) {
        // The stored ids are read inside this transaction, so an entry appended just before is
        // skipped here, never stored twice. Kept as 16-byte ids: a book of a million entries
        // would otherwise hold a million strings for the length of every save.
        std::unordered_set<Uuid> stored;
        stored.reserve(entries.size());
        auto ids = db.prepare("SELECT id FROM journal_entries");
        while (ids.step())
            if (auto id = Uuid::parse(ids.columnTextView(0))) stored.insert(*id);

        std::vector<std::string> written;
        JournalRowWriter rows(db);
        for (const auto& entry : entries) {
            if (!stored.insert(entry.id).second) continue;  // a list naming one new entry twice stores it once
            writeJournalEntry(rows, entry);
            written.push_back(entry.id.text());
        }
        if (!written.empty()) head = chainPending(db, written);

        writeStateRow(db, snapshot);
    });
    if (done) publishHead(head);
    if (done && snapshot.size() >= kCheckpointAfterBytes) checkpointLog();
    return done;
}

void AccountingDatabase::checkpointLog() {
    if (isInMemory()) return;
    std::lock_guard lock(writerMutex_);
    try {
        auto query = writer_->prepare("PRAGMA wal_checkpoint(TRUNCATE)");
        // One row: busy (1 when a reader kept it from finishing), log frames, frames moved.
        if (query.step() && query.columnInt(0) != 0)
            log::info("[AccountingDatabase]", "The write-ahead log could not be emptied while a read was under way");
    } catch (const LedgerFailure& failure) {
        log::warning("[AccountingDatabase]", "The write-ahead log was not moved into the books: {}", failure.what());
    }
}

void AccountingDatabase::writeStateRow(SqliteConnection& db, std::string_view snapshot) const {
    auto upsert = db.prepare(
        "INSERT INTO app_state (id, payload, updatedAt) VALUES (1, ?, ?)\n"
        "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, updatedAt = excluded.updatedAt");
    upsert.bindBlobInPlace(1, snapshot).bindText(2, now());  // hundreds of megabytes in large books
    upsert.run();
}

Result<std::optional<std::string>, LedgerStorageError> AccountingDatabase::loadStateSnapshot() const {
    // The row's id is its rowid. The payload is tens or hundreds of megabytes in large books: it is
    // read once, straight into the string.
    return read<std::optional<std::string>>(
        [](SqliteConnection& db) { return db.readValue("app_state", "payload", 1); });
}

Result<bool, LedgerStorageError> AccountingDatabase::readStateSnapshotInPieces(
    std::size_t window, const std::function<char*(std::size_t)>& room,
    const std::function<bool(std::size_t)>& took) const {
    return read<bool>(
        [&](SqliteConnection& db) { return db.readValueInPieces("app_state", "payload", 1, window, room, took); });
}

void AccountingDatabase::quarantineCorruptSnapshot(std::string_view bytes, std::string_view reason) {
    auto stored = write<void>([&](SqliteConnection& db) {
        auto insert = db.prepare("INSERT INTO app_state_corrupt (payload, reason, quarantinedAt) VALUES (?, ?, ?)");
        insert.bindBlob(1, bytes).bindText(2, reason).bindText(3, now());
        insert.run();
    });
    // The caller has already told the person the snapshot was unreadable; this copy is a
    // courtesy for recovery, so its failure is only worth a log line.
    if (!stored)
        log::warning("[AccountingDatabase]", "Could not keep the unreadable snapshot: {}",
                     stored.error().description());
}

Result<std::int64_t, LedgerStorageError> AccountingDatabase::quarantineCount() const {
    return read<std::int64_t>([](SqliteConnection& db) { return LedgerRecords::count(db, "app_state_corrupt"); });
}

}  // namespace vorstel
