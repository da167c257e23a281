// The state-snapshot row and the quarantine of unreadable snapshots. The snapshot bytes are
// opaque here: LedgerSnapshot (LedgerSnapshot.h) is the document's reader and writer.
//
//   app_state          one row, id 1: payload (the snapshot bytes), updatedAt
//   app_state_corrupt  one row per quarantine: payload, reason, quarantinedAt

#include "ledger/AccountingDatabase.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"
#include "ledger/LedgerRecords.h"

#include <sqlite3.h>

#include <atomic>
#include <unordered_set>

namespace vorstel {

Result<void, LedgerStorageError> AccountingDatabase::persistState(std::string_view snapshot,
                                                                  const NewestFirst<JournalEntry>& entries) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    // Until this save has moved the log, no commit moves it: a recording that gets the writer
    // between the two would copy the whole save into the file itself.
    struct UnderWay {
        std::atomic<int>& saves;
        explicit UnderWay(std::atomic<int>& s) : saves(s) { ++saves; }
        ~UnderWay() { --saves; }
    } underWay(savesUnderWay_);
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
    checkpointLog();
    return done;
}

void AccountingDatabase::checkpointLog() {
    if (isInMemory()) return;
    std::lock_guard lock(checkpointMutex_);
    try {
        if (!checkpointer_) {
            checkpointer_ = SqliteConnection::openFile(writer_->path());
            checkpointer_->execute(normalSynchronous_ ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
        }
        int frames = 0;
        int moved = 0;
        // Passive: copies what no reader still needs while writers go on, and waits for nobody.
        const int rc =
            sqlite3_wal_checkpoint_v2(checkpointer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &moved);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) checkpointer_->fail(rc);
        if (rc == SQLITE_BUSY || moved < frames) {
            log::info("[AccountingDatabase]", "Part of the write-ahead log is left for the next save to move");
            return;
        }
        // All of it is in the file: the log is cut back to nothing, so that it does not keep the
        // size of the largest save. With nothing left to copy this holds other writes up only for
        // the cut itself.
        const int cut =
            sqlite3_wal_checkpoint_v2(checkpointer_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (cut != SQLITE_OK)
            log::info("[AccountingDatabase]", "The write-ahead log was not cut back: {}", sqlite3_errstr(cut));
    } catch (const LedgerFailure& failure) {
        log::warning("[AccountingDatabase]", "The write-ahead log was not moved into the books: {}", failure.what());
        checkpointer_.reset();  // opened again by the next save
    }
}

int AccountingDatabase::afterCommit(void* books, sqlite3* db, const char* schema, int frames) {
    if (frames >= kFramesBeforeCommitCheckpoint && static_cast<AccountingDatabase*>(books)->savesUnderWay_ == 0)
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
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
