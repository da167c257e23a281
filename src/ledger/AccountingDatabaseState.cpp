// The state-snapshot row and the quarantine of unreadable snapshots. The snapshot bytes are
// opaque here: LedgerSnapshot (LedgerSnapshot.h) is the document's reader and writer.
//
//   app_state          one row, id 1: payload (the list of the snapshot's pieces and, saved with
//                      the ledger key, their seal; in books saved before pieces the snapshot
//                      itself), updatedAt
//   app_state_pieces   one row per piece: id, digest (SHA-256 of the bytes), bytes
//   app_state_corrupt  one row per quarantine: payload, reason, quarantinedAt

#include "ledger/AccountingDatabase.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"
#include "ledger/BatchedLogVfs.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/JournalChainTables.h"
#include "ledger/LedgerRecords.h"
#include "ledger/LedgerSnapshotReader.h"
#include "ledger/ProposalAuditSeal.h"
#include "ledger/SavedRecordsSeal.h"
#include "ledger/SnapshotPieces.h"
#include "ledger/StoredSnapshotText.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <vector>

namespace vorstel {

namespace {

using Room = std::function<char*(std::size_t)>;
using Took = std::function<bool(std::size_t)>;

// A save stores the pieces it has new about this many bytes at a time, and drops those it no longer
// lists this many at a time, each in a write of its own: a recording made meanwhile waits for one
// such write (never for its sync, which the save makes without the writer), never for the whole
// document (the first save after an upgrade or a large import stores every piece anew).
constexpr std::size_t kPieceBytesAtOnce = std::size_t{1} << 20;
constexpr std::size_t kPiecesDroppedAtOnce = 64;
// A checkpoint through the save's connection syncs the books file after each this many bytes it
// copied into it (BatchedLogVfs::paceBooksWrites): a recording's sync meanwhile waits for at most
// this much of the copy to reach the disk.
constexpr std::int64_t kCheckpointBytesPerSync = std::int64_t{1} << 20;

thread_local std::uint64_t writerWaitedNanoseconds = 0;

// The list the state row holds, or nothing when the row is missing or holds a whole snapshot.
// Only the row's first bytes are read to tell: a whole snapshot can be hundreds of megabytes.
std::optional<SnapshotPieceList> storedList(SqliteConnection& db) {
    std::string head(SnapshotPieceList::kListMark.size(), '\0');
    std::size_t got = 0;
    db.readValueInPieces(
        "app_state", "payload", 1, head.size(), [&](std::size_t) { return head.data(); },
        [&](std::size_t length) {
            got = length;
            return false;
        });
    if (!SnapshotPieceList::isList(std::string_view(head).substr(0, got))) return std::nullopt;
    auto bytes = db.readValue("app_state", "payload", 1);
    auto list = bytes ? SnapshotPieceList::decode(*bytes) : std::nullopt;
    if (!list) throw LedgerFailure(LedgerStorageError::corruptRow("app_state row 1 lists its pieces wrongly"));
    return list;
}

// Hands over the listed pieces as one text in windows of `window` bytes. A missing piece, or one of
// another length than listed, is a damaged row.
std::vector<SqliteConnection::StoredValue> listedPieces(SqliteConnection& db, const SnapshotPieceList& list) {
    auto lengthOf = db.prepare("SELECT length(bytes) FROM app_state_pieces WHERE id = ?");
    std::vector<SqliteConnection::StoredValue> values;
    values.reserve(list.entries.size());
    for (const auto& entry : list.entries) {
        lengthOf.bind(1, entry.row);
        if (!lengthOf.step() || lengthOf.columnInt(0) != entry.length)
            throw LedgerFailure(LedgerStorageError::corruptRow("app_state_pieces id " + std::to_string(entry.row)));
        lengthOf.reset();
        values.push_back({entry.row, entry.length});
    }
    return values;
}

bool readPieces(SqliteConnection& db, const SnapshotPieceList& list, std::size_t window, const Room& room,
                const Took& took) {
    return db.readValuesInPieces("app_state_pieces", "bytes", listedPieces(db, list), window, room, took);
}

// The entries of `entries` whose ids `db` does not hold, in the list's order, each once. Both sides
// are sorted as 16-byte ids and walked side by side: a million entries take a fraction of a second,
// where a set of a million ids would take seconds and hundreds of megabytes.
std::vector<const JournalEntry*> entriesNotIn(SqliteConnection& db, const NewestFirst<JournalEntry>& entries) {
    std::vector<Uuid> stored;
    stored.reserve(entries.size());
    auto ids = db.prepare("SELECT id FROM journal_entries");
    while (ids.step())
        if (auto id = Uuid::parse(ids.columnTextView(0))) stored.push_back(*id);
    std::sort(stored.begin(), stored.end());

    std::vector<std::pair<Uuid, std::size_t>> listed;
    listed.reserve(entries.size());
    std::vector<const JournalEntry*> inOrder;
    inOrder.reserve(entries.size());
    for (const auto& entry : entries) {
        listed.emplace_back(entry.id, inOrder.size());
        inOrder.push_back(&entry);
    }
    std::sort(listed.begin(), listed.end());

    std::vector<bool> missing(inOrder.size(), false);
    auto next = stored.begin();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // A list naming one entry twice stores it once: its first place in the list counts.
        if (i > 0 && listed[i].first == listed[i - 1].first) continue;
        next = std::lower_bound(next, stored.end(), listed[i].first);
        if (next == stored.end() || *next != listed[i].first) missing[listed[i].second] = true;
    }
    std::vector<const JournalEntry*> notStored;
    for (std::size_t i = 0; i < inOrder.size(); ++i)
        if (missing[i]) notStored.push_back(inOrder[i]);
    return notStored;
}

// The chain's last link as the file holds it now (count 0 before the first link).
LedgerIntegrity::ChainHead chainHeadNow(SqliteConnection& db) {
    // Through the seq index, once per save; the recordings keep their own tip (ChainTip).
    auto query = db.prepare("SELECT seq, hash FROM journal_chain WHERE seq = (SELECT max(seq) FROM journal_chain)");
    if (!query.step()) return {};
    const auto hash = query.columnBlobView(1);
    return {query.columnInt(0), LedgerIntegrity::Hash(hash.begin(), hash.end())};
}

// The hash of link `seq`, when the chain has it.
std::optional<LedgerIntegrity::Hash> linkHash(SqliteConnection& db, std::int64_t seq) {
    auto query = db.prepare("SELECT hash FROM journal_chain WHERE seq = ?");
    query.bind(1, seq);
    if (!query.step()) return std::nullopt;
    const auto hash = query.columnBlobView(0);
    return LedgerIntegrity::Hash(hash.begin(), hash.end());
}

// The generation of the seal the state row holds; 0 for a row without one (or none at all).
std::uint64_t sealedGeneration(SqliteConnection& db) {
    try {
        const auto list = storedList(db);
        return list && list->seal ? list->seal->generation : 0;
    } catch (const LedgerFailure&) {
        return 0;  // a list that does not add up seals nothing
    }
}

// The listed pieces as the seal covers them, from the bytes the file holds now (never from their
// stored digests, which anyone could write beside altered bytes). A missing piece is a damaged row.
std::vector<SavedRecordsSeal::Piece> piecesAsStored(SqliteConnection& db, const SnapshotPieceList& list) {
    auto bytesOf = db.prepare("SELECT bytes FROM app_state_pieces WHERE id = ?");
    std::vector<SavedRecordsSeal::Piece> pieces;
    pieces.reserve(list.entries.size());
    for (const auto& entry : list.entries) {
        bytesOf.bind(1, entry.row);
        if (!bytesOf.step())
            throw LedgerFailure(LedgerStorageError::corruptRow("app_state_pieces id " + std::to_string(entry.row)));
        const auto bytes = bytesOf.columnBlobView(0);
        pieces.push_back(
            {static_cast<std::uint32_t>(bytes.size()),
             crypto::sha256(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))});
        bytesOf.reset();
    }
    return pieces;
}

}  // namespace

std::optional<std::vector<const JournalEntry*>> AccountingDatabase::entriesNotStored(
    const NewestFirst<JournalEntry>& entries) {
    if (isInMemory()) return std::nullopt;
    std::lock_guard lock(saveMutex_);
    try {
        SqliteConnection& db = saveConnection();
        // One read transaction, so the ids come from one committed state.
        SqliteSavepoint reading(db, "save_finds_new_entries");
        auto notStored = entriesNotIn(db, entries);
        reading.release();
        return notStored;
    } catch (const LedgerFailure& failure) {
        log::warning("[AccountingDatabase]", "The save looks for its new entries under the writer: {}", failure.what());
        saveConnection_.reset();
        return std::nullopt;
    }
}

AccountingDatabase::CommitsBySave::CommitsBySave(AccountingDatabase& books, CommitSync sync) : books_(books) {
    SqliteConnection& writer = *books.writer_;
    if (books.commitsUnsynced_) {
        // An earlier save's write left the writer unsynced: nothing commits until it syncs again.
        writer.execute("PRAGMA synchronous = FULL");
        books.commitsUnsynced_ = false;
    }
    if (sync != CommitSync::bySave || books.isInMemory() || books.normalSynchronous_) return;
    writer.execute("PRAGMA synchronous = NORMAL");
    active_ = true;
    books.commitsUnsynced_ = true;
    if (books.logFrameBytes_ != 0 && !BatchedLogVfs::gatherLogWrites(writer.handle(), false))
        throw LedgerFailure(
            LedgerStorageError::database("the log's gathered writes could not be written", SQLITE_IOERR_WRITE));
}

AccountingDatabase::CommitsBySave::~CommitsBySave() {
    if (!active_) return;
    SqliteConnection& writer = *books_.writer_;
    try {
        writer.execute("PRAGMA synchronous = FULL");
        books_.commitsUnsynced_ = false;
    } catch (const LedgerFailure& failure) {
        log::error("[AccountingDatabase]",
                   "The writer was left without syncing its commits; the next write tries again: {}", failure.what());
    }
    // Gathering needs a sync after every commit, which the next commit, durable, makes.
    if (books_.logFrameBytes_ != 0) BatchedLogVfs::gatherLogWrites(writer.handle(), true);
}

std::optional<LedgerStorageError> AccountingDatabase::syncSavedLog() {
    if (isInMemory() || normalSynchronous_) return std::nullopt;
    std::optional<std::string> failed = beforeSaveSync_ ? beforeSaveSync_() : std::nullopt;
    if (!failed) failed = BatchedLogVfs::syncLog(writer_->path().string() + "-wal");
    if (!failed) return std::nullopt;
    log::error("[AccountingDatabase]", "The save's writes were not made durable: {}", *failed);
    return LedgerStorageError::database(*failed, SQLITE_IOERR_FSYNC);
}

SqliteConnection& AccountingDatabase::saveConnection() {
    if (!saveConnection_) {
        saveConnection_ = SqliteConnection::openFile(writer_->path());
        saveConnection_->execute(normalSynchronous_ ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
        if (!normalSynchronous_) BatchedLogVfs::paceBooksWrites(saveConnection_->handle(), kCheckpointBytesPerSync);
    }
    return *saveConnection_;
}

Result<void, LedgerStorageError> AccountingDatabase::persistState(std::string_view snapshot,
                                                                  const NewestFirst<JournalEntry>& entries) {
    if (auto refused = requireWritable()) return makeFailure(*refused);
    const auto pieces = SnapshotPieces::cut(snapshot);
    // Until this save has moved the log, no commit moves it: a recording that gets the writer
    // between the two would copy the whole save into the file itself.
    struct UnderWay {
        std::atomic<int>& saves;
        explicit UnderWay(std::atomic<int>& s) : saves(s) { ++saves; }
        ~UnderWay() { --saves; }
    } underWay(savesUnderWay_);
    // Which entries are new is found before the write, through the save's own connection, so the
    // writer is held only for those. Entries appended between that read and the write are met
    // again under the writer and skipped; a reset or replacement in between, which empties the
    // journal, sends the search under the writer.
    const std::uint64_t replacementsSeen = replacements_;
    const auto foundBefore = entriesNotStored(entries);
    // The pieces the file lacks go in first, a run of about kPieceBytesAtOnce of them in each write.
    // Until the state row lists them they are pieces no row lists, which opening never reads and
    // the next save drops, so books killed in between open as last saved.
    auto rows = piecesStored(pieces);
    for (std::size_t begin = 0; rows && begin < pieces.size();) {
        std::size_t end = begin;
        std::size_t newBytes = 0;
        for (; end < pieces.size() && newBytes < kPieceBytesAtOnce; ++end)
            if ((*rows)[end] == 0) newBytes += pieces[end].bytes.size();
        if (newBytes > 0) {
            auto stored = write<std::optional<std::vector<std::int64_t>>>(
                [&](SqliteConnection& db) -> std::optional<std::vector<std::int64_t>> {
                    // Replaced or reset books: their pieces are found again under the last write.
                    if (replacements_ != replacementsSeen) return std::nullopt;
                    keepChainTip(db);
                    return rowsOfPieces(db, pieces, begin, end, *rows);
                },
                CommitSync::bySave);
            if (!stored) return makeFailure(stored.error());
            // Each run on the disk before the next is written, so a recording's own sync meanwhile
            // carries at most one run of the save's.
            if (auto failed = syncSavedLog()) return makeFailure(*failed);
            if (!*stored) {
                rows.reset();
                break;
            }
            std::copy((*stored)->begin(), (*stored)->end(), rows->begin() + static_cast<std::ptrdiff_t>(begin));
        }
        begin = end;
    }
    std::optional<LedgerIntegrity::ChainHead> head;
    std::uint64_t sealed = 0;
    bool listedOnly = false;
    auto done = write<void>(
        [&](SqliteConnection& db) {
            const bool sameBooks = replacements_ == replacementsSeen;
            const bool foundStill = foundBefore && sameBooks;
            const auto notStored = foundStill ? *foundBefore : entriesNotIn(db, entries);
            auto stored = db.prepare("SELECT 1 FROM journal_entries WHERE id = ?");
            std::vector<WrittenEntry> written;
            JournalRowWriter rowWriter(db);
            for (const JournalEntry* entry : notStored) {
                std::string id = entry->id.text();
                if (foundStill) {
                    stored.bindText(1, id);
                    const bool appendedSince = stored.step();
                    stored.reset();
                    if (appendedSince) continue;
                }
                written.push_back(writeJournalEntry(rowWriter, *entry));
            }
            if (!written.empty()) head = chainPending(db, written);
            else keepChainTip(db);

            listedOnly = rows && sameBooks;
            sealed = listedOnly ? listPieces(db, pieces, *rows) : writeStateRow(db, pieces);
        },
        CommitSync::bySave);
    // Nothing of the save is vouched for outside the file, or reported saved, before it is on the disk.
    if (done)
        if (auto failed = syncSavedLog()) done = makeFailure(*failed);
    if (done) {
        stateRow_.store(StateRow::present, std::memory_order_release);
        publishHead(head);
        publishSealedRecords(sealed);
        if (listedOnly) dropPiecesNoLongerListed(replacementsSeen);
    }
    checkpointLog();
    return done;
}

bool AccountingDatabase::holdsStateRow() const {
    const StateRow known = stateRow_.load(std::memory_order_acquire);
    if (known != StateRow::unknown) return known == StateRow::present;
    auto present =
        read<bool>([](SqliteConnection& db) { return db.prepare("SELECT 1 FROM app_state WHERE id = 1").step(); });
    // A file that cannot be read now is taken as holding its row: the reads of opening judge it.
    if (!present) return true;
    StateRow found = *present ? StateRow::present : StateRow::absent;
    StateRow expected = StateRow::unknown;
    // A save or reset that ended meanwhile knows better than this read.
    if (!stateRow_.compare_exchange_strong(expected, found, std::memory_order_acq_rel)) found = expected;
    return found == StateRow::present;
}

void AccountingDatabase::checkpointLog() {
    if (isInMemory()) return;
    // The file's structure is being checked, or was found damaged: the log stays out of the file.
    if (checkpointsHeld()) {
        log::info(
            "[AccountingDatabase]",
            "The write-ahead log is kept out of the books while their file is checked or after it was found damaged");
        return;
    }
    // Room the worker is still writing is written before the log is moved or cut.
    if (logRoomWork_) logRoomWork_->wait();
    std::lock_guard lock(saveMutex_);
    try {
        SqliteConnection& db = saveConnection();
        int frames = 0;
        int moved = 0;
        // Passive: copies what no reader still needs while writers go on, and waits for nobody.
        const int rc = sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &moved);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) db.fail(rc);
        if (rc == SQLITE_BUSY || moved < frames) {
            log::info("[AccountingDatabase]", "Part of the write-ahead log is left for the next save to move");
            return;
        }
        // All of it is in the file. A short log keeps its room: the next commit starts it again
        // from its beginning. A long one (a large import, the first save after an upgrade) is cut
        // back to nothing, so the file beside the books does not keep the size of the largest
        // write; that holds other writes up for the cut, a fraction of a second.
        if (frames >= kLongLogFrames) {
            std::lock_guard room(logRoomMutex_);
            const int cut =
                sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            if (cut != SQLITE_OK)
                log::info("[AccountingDatabase]", "The write-ahead log was not cut back: {}", sqlite3_errstr(cut));
            else logEnd_ = logRoomEnd_ = 0;
        }
    } catch (const LedgerFailure& failure) {
        log::warning("[AccountingDatabase]", "The write-ahead log was not moved into the books: {}", failure.what());
        saveConnection_.reset();  // opened again by the next save
        return;
    }
    // The next commit starts the log again from its beginning, into this room.
    keepLogRoom(kLogRoomBytes);
}

void AccountingDatabase::keepLogRoom(std::int64_t bytes) {
    if (logFrameBytes_ == 0 || closing_.load(std::memory_order_acquire) || requireWritable()) return;
    std::lock_guard lock(logRoomMutex_);
    if (logRoomEnd_ >= bytes) return;
    if (auto failed = BatchedLogVfs::extendLog(writer_->path().string() + "-wal", bytes)) {
        log::info("[AccountingDatabase]", "The write-ahead log was not given room ahead: {}", *failed);
        return;
    }
    logRoomEnd_ = bytes;
}

void AccountingDatabase::askForLogRoom() {
    if (!logRoomWork_ || closing_.load(std::memory_order_acquire) || logRoomEnd_ - logEnd_ >= kLogRoomAheadBytes)
        return;
    if (logRoomAsked_.exchange(true)) return;
    logRoomWork_->run([this] {
        // From the end the latest commit left, which may be further on than when this was asked.
        // The commits meanwhile ask for nothing more: each would add a sync of its own few pages.
        keepLogRoom(logEnd_ + kLogRoomBytes);
        logRoomAsked_ = false;
    });
}

int AccountingDatabase::afterCommit(void* books, sqlite3* db, const char* schema, int frames) {
    auto& database = *static_cast<AccountingDatabase*>(books);
    if (frames >= kLongLogFrames && database.savesUnderWay_ == 0 && !database.checkpointsHeld())
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    database.logEnd_ = kLogHeaderBytes + frames * database.logFrameBytes_;
    database.askForLogRoom();
    return SQLITE_OK;
}

std::optional<SavedRecordsSeal> AccountingDatabase::sealFor(SqliteConnection& db,
                                                            const std::vector<SnapshotPiece>& pieces) const {
    const auto key = ledgerKey();
    if (!key) return std::nullopt;
    const auto recordsKey = SavedRecordsSeal::recordsKey(*key);
    if (!recordsKey) return std::nullopt;
    std::vector<SavedRecordsSeal::Piece> covered;
    covered.reserve(pieces.size());
    for (const auto& piece : pieces) covered.push_back({static_cast<std::uint32_t>(piece.bytes.size()), piece.digest});
    // The audit log is sealed with the records, which keep how many of its rows that seal covers.
    const std::uint64_t auditRows = resealAudit(db);
    // After the generation of the row, or of the copy outside the file when that is further on
    // (a row saved without the key restarts no count).
    std::uint64_t generation = sealedGeneration(db);
    if (auto copy = chainHeadCopy()) {
        auto loaded = copy->loadCopy();
        if (loaded && loaded->has_value() && !(*loaded)->replacing)
            generation = std::max(generation, (*loaded)->savedRecords);
    }
    return SavedRecordsSeal::make(*recordsKey, generation + 1, chainHeadNow(db), auditRows, covered);
}

void AccountingDatabase::publishSealedRecords(std::uint64_t generation) {
    if (generation == 0) return;
    auto copy = chainHeadCopy();
    const auto key = ledgerKey();
    if (copy && key) copy->recordSavedRecords(generation, *key);
}

std::vector<std::int64_t> AccountingDatabase::rowsOfPieces(SqliteConnection& db,
                                                           const std::vector<SnapshotPiece>& pieces, std::size_t begin,
                                                           std::size_t end, const std::vector<std::int64_t>& known) {
    auto find = db.prepare("SELECT id FROM app_state_pieces WHERE digest = ?");
    auto insert = db.prepare("INSERT INTO app_state_pieces (digest, bytes) VALUES (?, ?)");
    std::vector<std::int64_t> rows;
    rows.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (i < known.size() && known[i] != 0) {
            rows.push_back(known[i]);
            continue;
        }
        const SnapshotPiece& piece = pieces[i];
        const std::string_view digest(reinterpret_cast<const char*>(piece.digest.data()), piece.digest.size());
        find.bindBlob(1, digest);
        if (find.step()) {
            rows.push_back(find.columnInt(0));
        } else {
            insert.bindBlob(1, digest).bindBlobInPlace(2, piece.bytes);
            insert.run();
            insert.reset();
            rows.push_back(sqlite3_last_insert_rowid(db.handle()));
        }
        find.reset();
    }
    return rows;
}

std::uint64_t AccountingDatabase::listPieces(SqliteConnection& db, const std::vector<SnapshotPiece>& pieces,
                                             const std::vector<std::int64_t>& rows) const {
    SnapshotPieceList list;
    // Sealed before the row changes: the generation follows the row's as it stands. Without the
    // ledger key the records go unsealed, as books saved before seals did.
    list.seal = sealFor(db, pieces);
    if (!list.seal) log::info("[AccountingDatabase]", "The saved records were stored without a seal: no ledger key");
    list.entries.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        list.entries.push_back({rows[i], static_cast<std::uint32_t>(pieces[i].bytes.size())});

    auto upsert = db.prepare(
        "INSERT INTO app_state (id, payload, updatedAt) VALUES (1, ?, ?)\n"
        "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, updatedAt = excluded.updatedAt");
    upsert.bindBlob(1, list.encode()).bindText(2, now());
    upsert.run();
    return list.seal ? list.seal->generation : 0;
}

std::uint64_t AccountingDatabase::writeStateRow(SqliteConnection& db, const std::vector<SnapshotPiece>& pieces) const {
    const auto rows = rowsOfPieces(db, pieces, 0, pieces.size(), {});
    const std::uint64_t generation = listPieces(db, pieces, rows);
    const std::unordered_set<std::int64_t> listed(rows.begin(), rows.end());
    std::vector<std::int64_t> unlisted;
    auto stored = db.prepare("SELECT id FROM app_state_pieces");
    while (stored.step())
        if (!listed.contains(stored.columnInt(0))) unlisted.push_back(stored.columnInt(0));
    auto drop = db.prepare("DELETE FROM app_state_pieces WHERE id = ?");
    for (const std::int64_t row : unlisted) {
        drop.bind(1, row);
        drop.run();
        drop.reset();
    }
    return generation;
}

std::optional<std::vector<std::int64_t>> AccountingDatabase::piecesStored(const std::vector<SnapshotPiece>& pieces) {
    if (isInMemory()) return std::nullopt;
    std::lock_guard lock(saveMutex_);
    try {
        SqliteConnection& db = saveConnection();
        SqliteSavepoint reading(db, "save_finds_stored_pieces");
        auto find = db.prepare("SELECT id FROM app_state_pieces WHERE digest = ?");
        std::vector<std::int64_t> rows;
        rows.reserve(pieces.size());
        for (const SnapshotPiece& piece : pieces) {
            find.bindBlob(1, std::string_view(reinterpret_cast<const char*>(piece.digest.data()), piece.digest.size()));
            rows.push_back(find.step() ? find.columnInt(0) : 0);
            find.reset();
        }
        reading.release();
        return rows;
    } catch (const LedgerFailure& failure) {
        log::warning("[AccountingDatabase]", "The save looks for its stored pieces under the writer: {}",
                     failure.what());
        saveConnection_.reset();
        return std::nullopt;
    }
}

void AccountingDatabase::dropPiecesNoLongerListed(std::uint64_t replacementsSeen) {
    std::vector<std::int64_t> unlisted;
    {
        std::lock_guard lock(saveMutex_);
        try {
            SqliteConnection& db = saveConnection();
            SqliteSavepoint reading(db, "save_finds_unlisted_pieces");
            std::unordered_set<std::int64_t> listed;
            if (const auto list = storedList(db))
                for (const auto& entry : list->entries) listed.insert(entry.row);
            auto stored = db.prepare("SELECT id FROM app_state_pieces");
            while (stored.step())
                if (!listed.contains(stored.columnInt(0))) unlisted.push_back(stored.columnInt(0));
            reading.release();
        } catch (const LedgerFailure& failure) {
            log::warning("[AccountingDatabase]", "The pieces no longer saved were left for the next save: {}",
                         failure.what());
            saveConnection_.reset();
            return;
        }
    }
    for (std::size_t begin = 0; begin < unlisted.size(); begin += kPiecesDroppedAtOnce) {
        const std::size_t end = std::min(unlisted.size(), begin + kPiecesDroppedAtOnce);
        // Unsynced: pieces dropped and lost again in a crash are dropped by the next save.
        auto dropped = write<void>(
            [&](SqliteConnection& db) {
                // Replaced or reset books number their pieces anew: these rows may be theirs.
                if (replacements_ != replacementsSeen) return;
                keepChainTip(db);
                auto drop = db.prepare("DELETE FROM app_state_pieces WHERE id = ?");
                for (std::size_t i = begin; i < end; ++i) {
                    drop.bind(1, unlisted[i]);
                    drop.run();
                    drop.reset();
                }
            },
            CommitSync::bySave);
        if (!dropped) {
            log::info("[AccountingDatabase]", "The pieces no longer saved were left for the next save: {}",
                      dropped.error().description());
            return;
        }
    }
}

std::uint64_t AccountingDatabase::writerWaitNanosecondsOnThisThread() { return writerWaitedNanoseconds; }

void AccountingDatabase::noteWriterWait(std::chrono::steady_clock::duration waited) {
    writerWaitedNanoseconds += static_cast<std::uint64_t>(std::chrono::nanoseconds(waited).count());
}

std::vector<LedgerIntegrity::Problem> AccountingDatabase::checkSavedRecords() {
    using Problem = LedgerIntegrity::Problem;
    const auto key = ledgerKey();
    // What the copy outside the file says of the records last sealed in it (0: nothing yet).
    std::uint64_t copiedGeneration = 0;
    if (auto copy = chainHeadCopy()) {
        auto loaded = copy->loadCopy();
        if (loaded && loaded->has_value() && !(*loaded)->replacing && key && (*loaded)->sealedWith(*key))
            copiedGeneration = (*loaded)->savedRecords;
    }
    auto run = [&](SqliteConnection& db) -> std::vector<Problem> {
        db.execute("BEGIN");
        struct EndRead {
            SqliteConnection& db;
            ~EndRead() {
                try {
                    db.execute("COMMIT");
                } catch (const LedgerFailure&) {
                    // Ending a read cannot lose anything.
                }
            }
        } endRead{db};
        const auto list = storedList(db);
        std::vector<Problem> found = recordsProblems(db, list, key, copiedGeneration);
        if (auto audit = auditProblem(db, key, list ? list->seal : std::nullopt)) found.push_back(*audit);
        return found;
    };
    std::vector<Problem> problems;
    try {
        if (reader_) {
            auto db = SqliteConnection::openReader(reader_->path());
            problems = run(*db);
        } else {
            std::unique_lock lock(writerMutex_);
            problems = run(*writer_);
        }
    } catch (const LedgerFailure& failure) {
        // Rows or pages that do not read are reported by the reads of the opening itself.
        log::warning("[AccountingDatabase]", "The saved records' seal could not be checked: {}", failure.what());
    }
    std::lock_guard lock(stateMutex_);
    recordsProblems_ = problems;
    return problems;
}

std::vector<LedgerIntegrity::Problem> AccountingDatabase::recordsProblems(SqliteConnection& db,
                                                                          const std::optional<SnapshotPieceList>& list,
                                                                          const std::optional<LedgerKey>& key,
                                                                          std::uint64_t copiedGeneration) const {
    using Problem = LedgerIntegrity::Problem;
    if (!list || !list->seal) {
        auto row = db.prepare("SELECT 1 FROM app_state WHERE id = 1");
        if (!row.step()) return {};  // nothing saved yet
        if (copiedGeneration > 0) {
            // A session whose keyring never answered saves its records unsealed, and nothing
            // without the key can tell that save from a seal taken off. Refusing would lock the
            // person out of their own books over a locked keyring, so they are taken, said
            // loudly, and sealed again at the next save with the key.
            log::warning("[AccountingDatabase]",
                         "The saved records carry no seal, though records sealed {} time(s) were saved "
                         "here: saved without the ledger key; accepted, and sealed at the next save",
                         copiedGeneration);
            return {};
        }
        log::info("[AccountingDatabase]",
                  "The saved records carry no seal (saved by an earlier version or without the ledger key): "
                  "accepted this once; the next save seals them");
        return {};
    }
    if (!key) {
        log::warning("[AccountingDatabase]", "The saved records' seal was not checked: no ledger key");
        return {};
    }
    const auto recordsKey = SavedRecordsSeal::recordsKey(*key);
    if (!recordsKey) return {};
    // Books whose chain was kept under another key than this device's now are not this
    // key's to judge: the chain check says the key changed.
    if (auto fingerprint = JournalChainTables::fingerprint(db);
        fingerprint && *fingerprint != LedgerIntegrity::keyFingerprint(*key)) {
        log::warning("[AccountingDatabase]", "The saved records' seal was not checked: the ledger key changed");
        return {};
    }
    std::vector<Problem> problems;
    const SavedRecordsSeal& seal = *list->seal;
    if (!seal.holdsFor(*recordsKey, piecesAsStored(db, *list))) {
        log::error("[AccountingDatabase]", "The saved records do not match their seal");
        problems.push_back(Problem::recordsAltered());
    } else if (seal.head.count > 0 && linkHash(db, seal.head.count) != std::optional(seal.head.lastHash)) {
        // Sealed genuinely, but beside another journal than this one.
        log::error("[AccountingDatabase]", "The saved records were sealed at link {}, which this journal does not have",
                   seal.head.count);
        problems.push_back(Problem::recordsAltered());
    } else if (seal.generation < copiedGeneration) {
        log::error("[AccountingDatabase]", "The saved records are save {} of this file, where save {} was made",
                   seal.generation, copiedGeneration);
        problems.push_back(Problem::recordsRolledBack());
    }
    return problems;
}

std::optional<LedgerIntegrity::Problem> AccountingDatabase::auditProblem(
    SqliteConnection& db, const std::optional<LedgerKey>& key,
    const std::optional<SavedRecordsSeal>& recordsSeal) const {
    const std::uint64_t sealedAtSave = recordsSeal ? recordsSeal->auditRows : 0;
    auto counted = db.prepare("SELECT count(*) FROM proposal_audit_log");
    const std::int64_t rows = counted.step() ? counted.columnInt(0) : 0;
    if (rows >= 0 && static_cast<std::uint64_t>(rows) < sealedAtSave) {
        // Rows only ever come: fewer than the last save sealed were taken out, seal or none.
        log::error("[AccountingDatabase]",
                   "The proposal audit log holds {} row(s), where {} were sealed at the last save", rows, sealedAtSave);
        return LedgerIntegrity::Problem::auditAltered();
    }
    const auto kept = ProposalAuditSeal::stored(db);
    if (!kept) {
        if (rows == 0) return std::nullopt;
        if (sealedAtSave > 0) {
            // As with the records: a log written while the keyring did not answer goes unsealed.
            log::warning("[AccountingDatabase]",
                         "The proposal audit log carries no seal, though {} of its rows were sealed at the last "
                         "save: written without the ledger key; accepted, and sealed at the next write with the key",
                         sealedAtSave);
            return std::nullopt;
        }
        log::info("[AccountingDatabase]",
                  "The proposal audit log carries no seal (written by an earlier version or without the ledger key): "
                  "accepted this once; the next save seals it");
        return std::nullopt;
    }
    const auto auditKey = key ? ProposalAuditSeal::auditKey(*key) : std::nullopt;
    if (!auditKey) {
        log::warning("[AccountingDatabase]", "The proposal audit log's seal was not checked: no ledger key");
        return std::nullopt;
    }
    if (auto fingerprint = JournalChainTables::fingerprint(db);
        fingerprint && *fingerprint != LedgerIntegrity::keyFingerprint(*key)) {
        log::warning("[AccountingDatabase]", "The proposal audit log's seal was not checked: the ledger key changed");
        return std::nullopt;
    }
    const ProposalAuditSeal now = ProposalAuditSeal::of(db, *auditKey);
    if (kept->rows != now.rows || !crypto::constantTimeEquals(kept->mac, now.mac)) {
        log::error("[AccountingDatabase]", "The proposal audit log does not match its seal");
        return LedgerIntegrity::Problem::auditAltered();
    }
    return std::nullopt;
}

Result<std::optional<std::string>, LedgerStorageError> AccountingDatabase::loadStateSnapshot() const {
    return read<std::optional<std::string>>([](SqliteConnection& db) -> std::optional<std::string> {
        const auto list = storedList(db);
        // A whole snapshot is read once, straight into the string.
        if (!list) return db.readValue("app_state", "payload", 1);
        std::string snapshot(list->documentLength(), '\0');
        readPieces(
            db, *list, snapshot.size(), [&](std::size_t) { return snapshot.data(); }, [](std::size_t) { return true; });
        return snapshot;
    });
}

Result<bool, LedgerStorageError> AccountingDatabase::readStateSnapshotInPieces(std::size_t window, const Room& room,
                                                                               const Took& took) const {
    return read<bool>([&](SqliteConnection& db) {
        const auto list = storedList(db);
        return list ? readPieces(db, *list, window, room, took)
                    : db.readValueInPieces("app_state", "payload", 1, window, room, took);
    });
}

Result<bool, LedgerStorageError> AccountingDatabase::readStateSnapshotInto(LedgerSnapshotReader& reader,
                                                                           std::size_t window) const {
    auto room = [&](std::size_t length) { return reader.room(length); };
    auto took = [&](std::size_t length) { return reader.took(length); };
    return read<bool>([&](SqliteConnection& db) {
        const auto list = storedList(db);
        if (!list) return db.readValueInPieces("app_state", "payload", 1, window, room, took);
        if (!reader_) return readPieces(db, *list, window, room, took);
        StoredSnapshotText text(db, listedPieces(db, *list), db.readValue("app_state", "payload", 1).value_or(""));
        return reader.readInSlices(text, LedgerSnapshotReader::Slicing{});
    });
}

void AccountingDatabase::quarantineCorruptSnapshot(std::string_view bytes, std::string_view reason) {
    // A newer version's snapshot is in a form of its own, and another program's file is not ours:
    // the bytes stay where they are, in a file left as it was.
    if (isLeftAsItIs()) return;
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
