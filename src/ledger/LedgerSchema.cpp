#include "ledger/LedgerSchema.h"

#include <sqlite3.h>

#include <algorithm>

namespace vorstel {

namespace {

constexpr std::string_view kV1 = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (
    version INTEGER PRIMARY KEY,
    migratedAt DATETIME NOT NULL
);
CREATE TABLE IF NOT EXISTS journal_entries (
    id TEXT PRIMARY KEY,
    transactionId TEXT,
    invoiceId TEXT,
    date DATETIME NOT NULL,
    memo TEXT NOT NULL,
    totalDebitsCents INTEGER NOT NULL,
    totalCreditsCents INTEGER NOT NULL,
    isBalanced BOOLEAN NOT NULL,
    createdAt DATETIME NOT NULL,
    CHECK (isBalanced = 1),
    CHECK (totalDebitsCents = totalCreditsCents)
);
CREATE TABLE IF NOT EXISTS journal_lines (
    id TEXT PRIMARY KEY,
    entryId TEXT NOT NULL REFERENCES journal_entries(id) ON DELETE CASCADE,
    accountId TEXT NOT NULL,
    accountName TEXT NOT NULL,
    direction TEXT NOT NULL,
    amountCents INTEGER NOT NULL,
    CHECK (direction IN ('debit', 'credit')),
    CHECK (amountCents > 0)
);
CREATE INDEX idx_journal_lines_entry ON journal_lines(entryId);
CREATE INDEX idx_journal_entries_date ON journal_entries(date);
CREATE INDEX idx_journal_entries_tx ON journal_entries(transactionId);
)sql";

constexpr std::string_view kV2 = R"sql(
CREATE TABLE IF NOT EXISTS proposal_audit_log (
    id TEXT PRIMARY KEY,
    createdAt DATETIME NOT NULL,
    decisionAt DATETIME,
    origin TEXT NOT NULL,
    rawUtterance TEXT,
    proposalType TEXT NOT NULL,
    proposalPayloadJson TEXT NOT NULL,
    status TEXT NOT NULL,
    safeToSpendDeltaCents INTEGER NOT NULL,
    CHECK (status IN ('proposed', 'confirmed', 'rejected'))
);
CREATE INDEX idx_proposal_audit_status ON proposal_audit_log(status);
CREATE INDEX idx_proposal_audit_created ON proposal_audit_log(createdAt);
)sql";

constexpr std::string_view kV3 = R"sql(
ALTER TABLE journal_entries ADD COLUMN reversesEntryId TEXT;
ALTER TABLE journal_entries ADD COLUMN isReversal BOOLEAN NOT NULL DEFAULT 0;
CREATE INDEX idx_journal_entries_reverses ON journal_entries(reversesEntryId);
CREATE TRIGGER IF NOT EXISTS prevent_journal_entries_update BEFORE UPDATE ON journal_entries FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'Journal entries are strictly append-only. UPDATE is prohibited.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_entries_delete BEFORE DELETE ON journal_entries FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'Journal entries are strictly append-only. DELETE is prohibited.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_lines_update BEFORE UPDATE ON journal_lines FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'Journal lines are strictly append-only. UPDATE is prohibited.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_lines_delete BEFORE DELETE ON journal_lines FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'Journal lines are strictly append-only. DELETE is prohibited.'); END;
)sql";

constexpr std::string_view kV4 = R"sql(
CREATE TABLE IF NOT EXISTS app_state (
    id INTEGER PRIMARY KEY,
    payload BLOB NOT NULL,
    updatedAt DATETIME NOT NULL,
    CHECK (id = 1)
);
CREATE TABLE IF NOT EXISTS app_state_corrupt (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    payload BLOB NOT NULL,
    reason TEXT NOT NULL,
    quarantinedAt DATETIME NOT NULL
);
)sql";

constexpr std::string_view kV5 = R"sql(
CREATE TABLE IF NOT EXISTS journal_chain (
    entryId TEXT NOT NULL PRIMARY KEY,
    seq INTEGER NOT NULL UNIQUE,
    prevHash BLOB NOT NULL,
    hash BLOB NOT NULL
);
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_update BEFORE UPDATE ON journal_chain FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
CREATE TRIGGER IF NOT EXISTS prevent_journal_chain_delete BEFORE DELETE ON journal_chain FOR EACH ROW
BEGIN SELECT RAISE(ABORT, 'The ledger chain is append-only.'); END;
)sql";

// The snapshot in pieces (SnapshotPieces.h): the state row then lists the pieces it is made of.
constexpr std::string_view kV6 = R"sql(
CREATE TABLE IF NOT EXISTS app_state_pieces (
    id INTEGER PRIMARY KEY,
    digest BLOB NOT NULL UNIQUE,
    bytes BLOB NOT NULL
);
)sql";

void ensureBookkeepingTable(SqliteConnection& connection) {
    connection.execute("CREATE TABLE IF NOT EXISTS ledger_migrations (identifier TEXT NOT NULL PRIMARY KEY)");
}

bool bookkeepingTableExists(SqliteConnection& connection) {
    auto query = connection.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bindText(1, LedgerMigrations::kBookkeepingTable);
    return query.step() && query.columnInt(0) > 0;
}

}  // namespace

const std::vector<LedgerMigration>& LedgerMigrations::all() {
    static const std::vector<LedgerMigration> migrations{
        {"v1_create_journal_tables", kV1}, {"v2_create_proposal_audit_log", kV2},
        {"v3_append_only_ledger", kV3},    {"v4_create_app_state", kV4},
        {"v5_journal_chain", kV5},         {"v6_app_state_pieces", kV6},
    };
    return migrations;
}

std::vector<std::string> LedgerMigrations::appliedIdentifiers(SqliteConnection& connection) {
    std::vector<std::string> applied;
    if (!bookkeepingTableExists(connection)) return applied;
    auto query = connection.prepare("SELECT identifier FROM ledger_migrations ORDER BY rowid");
    while (query.step()) applied.push_back(query.columnText(0));
    return applied;
}

void LedgerMigrations::migrate(SqliteConnection& connection, std::size_t count) {
    const auto& migrations = all();
    count = std::min(count, migrations.size());
    auto applied = appliedIdentifiers(connection);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& migration = migrations[i];
        if (std::find(applied.begin(), applied.end(), migration.identifier) != applied.end()) continue;

        SqliteSavepoint savepoint(connection, "ledger_migration");
        connection.execute("PRAGMA defer_foreign_keys = ON");
        ensureBookkeepingTable(connection);
        connection.execute(migration.sql);
        auto check = connection.prepare("PRAGMA foreign_key_check");
        if (check.step())
            throw LedgerFailure(LedgerStorageError::database("FOREIGN KEY constraint failed in " + check.columnText(0) +
                                                                 " during " + std::string(migration.identifier),
                                                             SQLITE_CONSTRAINT_FOREIGNKEY));
        auto record = connection.prepare("INSERT INTO ledger_migrations (identifier) VALUES (?)");
        record.bindText(1, migration.identifier);
        record.run();
        savepoint.release();
    }
}

}  // namespace vorstel
