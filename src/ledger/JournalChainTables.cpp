/*
 * Writes and reads the chain's side tables on the caller's connection. The writing functions run
 * the create statements before they insert, except appendHead, which relies on its caller for
 * that. The reading functions ask exists first, so an absent table gives an empty answer. Heads
 * and checkpoints grow by rows, and the row with the largest count is the current one. Seals are
 * worked out here when a row is written, but on reading only disownedIds compares them; a
 * StoredHead goes back with its mac for the caller to judge.
 */
#include "ledger/JournalChainTables.h"

#include "platform/Crypto.h"

#include <sqlite3.h>

namespace vorstel::JournalChainTables {

namespace {

// Every statement is IF NOT EXISTS, so running the batch again changes nothing that is there and
// adds just what is absent. The CHECK together with the primary key holds journal_chain_key to a
// single row.
constexpr std::string_view kCreate = R"sql(
CREATE TABLE IF NOT EXISTS journal_chain_key (id INTEGER PRIMARY KEY CHECK (id = 1), fingerprint BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS journal_chain_head (count INTEGER PRIMARY KEY, lastHash BLOB NOT NULL, mac BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS journal_keyless_appends (entryId TEXT NOT NULL PRIMARY KEY);
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_key_update BEFORE UPDATE ON journal_chain_key FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_key_delete BEFORE DELETE ON journal_chain_key FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_head_update BEFORE UPDATE ON journal_chain_head FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_head_delete BEFORE DELETE ON journal_chain_head FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_keyless_update BEFORE UPDATE ON journal_keyless_appends FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_keyless_delete BEFORE DELETE ON journal_keyless_appends FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
)sql";

// Kept apart from kCreate so that ensure does not make this table; insertCheckpoint runs it.
constexpr std::string_view kCreateCheckpoints = R"sql(
CREATE TABLE IF NOT EXISTS journal_chain_verified (count INTEGER PRIMARY KEY, lastHash BLOB NOT NULL, mac BLOB NOT NULL);
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_verified_update BEFORE UPDATE ON journal_chain_verified FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_verified_delete BEFORE DELETE ON journal_chain_verified FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
)sql";

// The text primary key allows one answer per entry. The table still has SQLite's implicit rowid,
// which disownedIds sorts by, so it must not become WITHOUT ROWID.
constexpr std::string_view kCreateDisowned = R"sql(
CREATE TABLE IF NOT EXISTS journal_disowned_entries (entryId TEXT NOT NULL PRIMARY KEY, mac BLOB NOT NULL);
CREATE TRIGGER IF NOT EXISTS prevent_journal_disowned_update BEFORE UPDATE ON journal_disowned_entries FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_disowned_delete BEFORE DELETE ON journal_disowned_entries FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
)sql";

// Copies the bytes, because a column view lasts only until its statement steps, resets or ends.
// The length is taken as stored, so an empty blob gives an empty hash.
LedgerIntegrity::Hash hashOf(std::string_view blob) { return LedgerIntegrity::Hash(blob.begin(), blob.end()); }

// Borrows the hash's bytes: the hash must outlive the statement's run, which is why each mac below
// is a named local and not a temporary.
std::string_view blobText(const LedgerIntegrity::Hash& hash) {
    return {reinterpret_cast<const char*>(hash.data()), hash.size()};
}

}  // namespace

void ensure(SqliteConnection& db) { db.execute(kCreate); }

// DROP TABLE does not fire DELETE triggers, so the append-only guards do not stop it. IF EXISTS
// covers books that have only some of the tables. Afterwards a head has to go through insertHead,
// as appendHead makes no tables.
void drop(SqliteConnection& db) {
    db.execute("DROP TABLE IF EXISTS journal_chain_key");
    db.execute("DROP TABLE IF EXISTS journal_chain_head");
    db.execute("DROP TABLE IF EXISTS journal_keyless_appends");
    db.execute("DROP TABLE IF EXISTS journal_chain_verified");
    db.execute("DROP TABLE IF EXISTS journal_disowned_entries");
}

bool exists(SqliteConnection& db, std::string_view table) {
    // Looked up in the schema the connection holds (its own transaction's tables included): every
    // commit asks, and reading the schema table for it would walk every row of it. A statement
    // that reads nothing runs first, so that schema is the one this transaction sees (a table
    // another connection made or dropped since is known by then).
    db.prepare("SELECT 1 FROM sqlite_master WHERE 0").step();
    // The C interface needs a terminating zero, which a string_view does not promise.
    const std::string name(table);
    // With no column named, SQLite only reports whether the table exists. Naming "main" keeps a
    // temporary table of the same name from counting, and any result other than SQLITE_OK reads as
    // absent.
    return sqlite3_table_column_metadata(db.handle(), "main", name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr) == SQLITE_OK;
}

std::optional<LedgerIntegrity::Hash> fingerprint(SqliteConnection& db) {
    if (!exists(db, "journal_chain_key")) return std::nullopt;
    auto query = db.prepare("SELECT fingerprint FROM journal_chain_key WHERE id = 1");
    if (!query.step() || query.isNull(0)) return std::nullopt;
    return hashOf(query.columnBlobView(0));
}

void insertFingerprint(SqliteConnection& db, const LedgerIntegrity::Hash& fingerprint) {
    ensure(db);
    // The id is fixed at 1 and the insert is plain, so a second fingerprint conflicts with the
    // first instead of replacing it; another key needs drop first.
    auto insert = db.prepare("INSERT INTO journal_chain_key (id, fingerprint) VALUES (1, ?)");
    insert.bindBlob(1, blobText(fingerprint));
    insert.run();
}

std::optional<StoredHead> latestHead(SqliteConnection& db) {
    if (!exists(db, "journal_chain_head")) return std::nullopt;
    // `count` is an INTEGER PRIMARY KEY and so the rowid itself: the largest is read from the end
    // of the table without sorting. With rows 3, 10 and 12 this gives 12.
    auto query = db.prepare("SELECT count, lastHash, mac FROM journal_chain_head ORDER BY count DESC LIMIT 1");
    if (!query.step()) return std::nullopt;
    return StoredHead{{query.columnInt(0), hashOf(query.columnBlobView(1))}, hashOf(query.columnBlobView(2))};
}

void insertHead(SqliteConnection& db, const LedgerIntegrity::ChainHead& head, const LedgerIntegrity::Key& key) {
    ensure(db);
    appendHead(db, head, key);
}

// Leaves out ensure to spare each append its nine create statements. The count is the primary key,
// so a second head for the same count is a conflict, not an update.
void appendHead(SqliteConnection& db, const LedgerIntegrity::ChainHead& head, const LedgerIntegrity::Key& key) {
    const auto mac = LedgerIntegrity::headMac(head, key);
    auto insert = db.prepare("INSERT INTO journal_chain_head (count, lastHash, mac) VALUES (?, ?, ?)");
    insert.bind(1, head.count).bindBlob(2, blobText(head.lastHash)).bindBlob(3, blobText(mac));
    insert.run();
}

std::optional<StoredHead> latestCheckpoint(SqliteConnection& db) {
    if (!exists(db, "journal_chain_verified")) return std::nullopt;
    auto query = db.prepare("SELECT count, lastHash, mac FROM journal_chain_verified ORDER BY count DESC LIMIT 1");
    if (!query.step()) return std::nullopt;
    return StoredHead{{query.columnInt(0), hashOf(query.columnBlobView(1))}, hashOf(query.columnBlobView(2))};
}

void insertCheckpoint(SqliteConnection& db, const LedgerIntegrity::ChainHead& checkpoint,
                      const LedgerIntegrity::Key& key) {
    db.execute(kCreateCheckpoints);
    // With 120 as the latest, a checkpoint at 90 or 120 is dropped and one at 121 is added.
    // Without this test an equal count would hit the primary key. The table is created above even
    // when nothing is then added.
    if (auto latest = latestCheckpoint(db); latest && latest->head.count >= checkpoint.count) return;
    const auto mac = LedgerIntegrity::checkpointMac(checkpoint, key);
    auto insert = db.prepare("INSERT INTO journal_chain_verified (count, lastHash, mac) VALUES (?, ?, ?)");
    insert.bind(1, checkpoint.count).bindBlob(2, blobText(checkpoint.lastHash)).bindBlob(3, blobText(mac));
    insert.run();
}

void markKeyless(SqliteConnection& db, const std::vector<std::string>& entryIds) {
    // Returns before ensure, so an empty list does not create tables in a file that has none.
    if (entryIds.empty()) return;
    ensure(db);
    auto insert = db.prepare("INSERT OR IGNORE INTO journal_keyless_appends (entryId) VALUES (?)");
    for (const auto& id : entryIds) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset comes before the bind.
        insert.reset();
        insert.bindText(1, id);
        insert.run();
    }
}

std::vector<std::string> keylessIds(SqliteConnection& db) {
    std::vector<std::string> ids;
    if (!exists(db, "journal_keyless_appends")) return ids;
    // No order is asked for, so callers must not rely on one.
    auto query = db.prepare("SELECT entryId FROM journal_keyless_appends");
    while (query.step()) ids.emplace_back(query.columnTextView(0));
    return ids;
}

bool isKeyless(SqliteConnection& db, const std::string& entryId) {
    if (!exists(db, "journal_keyless_appends")) return false;
    auto query = db.prepare("SELECT 1 FROM journal_keyless_appends WHERE entryId = ?");
    query.bindText(1, entryId);
    return query.step();
}

void insertDisowned(SqliteConnection& db, const std::vector<std::string>& entryIds, const LedgerIntegrity::Key& key) {
    if (entryIds.empty()) return;
    db.execute(kCreateDisowned);
    // An id answered before, or twice in one list, keeps its first row and with it its place in
    // the order disownedIds returns.
    auto insert = db.prepare("INSERT OR IGNORE INTO journal_disowned_entries (entryId, mac) VALUES (?, ?)");
    for (const auto& id : entryIds) {
        const auto mac = LedgerIntegrity::disownedMac(id, key);
        insert.reset();
        insert.bindText(1, id).bindBlob(2, blobText(mac));
        insert.run();
    }
}

std::vector<std::string> disownedIds(SqliteConnection& db, const LedgerIntegrity::Key& key) {
    std::vector<std::string> ids;
    if (!exists(db, "journal_disowned_entries")) return ids;
    // Rowids follow the order of insertion, since the trigger refuses deletes and new rows take
    // the next higher number.
    auto query = db.prepare("SELECT entryId, mac FROM journal_disowned_entries ORDER BY rowid");
    while (query.step()) {
        std::string id(query.columnTextView(0));
        // The seal is worked out again from the id and `key`, so a row sealed under another key,
        // or whose id was changed, is passed over without an error.
        if (crypto::constantTimeEquals(hashOf(query.columnBlobView(1)), LedgerIntegrity::disownedMac(id, key)))
            ids.push_back(std::move(id));
    }
    return ids;
}

}  // namespace vorstel::JournalChainTables
