/*
 * Computes one keyed MAC over the whole proposal_audit_log table and keeps it in a one-row table
 * of the same database. A key from auditKey goes to seal, which sets up the triggers, computes the
 * MAC through of and stores it; comparing what stored returns with a fresh of shows whether the
 * log still matches. Nothing here opens a transaction, so a log write and its seal stay together
 * only inside the caller's.
 */
#include "ledger/ProposalAuditSeal.h"

#include <string>

namespace vorstel {

namespace {

void putAuditSealNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// stored asks this first because SQLite fails to prepare a SELECT on a table that does not exist.
bool auditSealTableExists(SqliteConnection& db) {
    auto query = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bindText(1, ProposalAuditSeal::kTable);
    return query.step();
}

}  // namespace

std::optional<crypto::SymmetricKey> ProposalAuditSeal::auditKey(const LedgerIntegrity::Key& ledgerKey) {
    auto key = crypto::hkdfSha256Key(ledgerKey, {}, crypto::bytesOf(kKeyText));
    if (!key) return std::nullopt;
    return *key;
}

ProposalAuditSeal ProposalAuditSeal::of(SqliteConnection& db, const crypto::SymmetricKey& auditKey) {
    // Must equal the number of columns selected below: a column beyond it would be read but not
    // sealed.
    constexpr int kColumns = 9;
    auto query = db.prepare(
        "SELECT id, createdAt, decisionAt, origin, rawUtterance, proposalType, proposalPayloadJson, status, "
        "safeToSpendDeltaCents FROM proposal_audit_log ORDER BY id");
    std::string covered;
    std::uint64_t rows = 0;
    while (query.step()) {
        ++rows;
        for (int column = 0; column < kColumns; ++column) {
            // NULL and empty text must differ: NULL gives the byte 00, empty text gives 01 00 00
            // 00 00.
            if (query.isNull(column)) {
                covered.push_back('\0');
                continue;
            }
            const std::string_view text = query.columnTextView(column);
            covered.push_back('\1');
            // The length keeps neighbouring columns apart: "ab", "c" and "a", "bc" would otherwise
            // give the same bytes.
            putAuditSealNumber(covered, text.size(), 4);
            covered.append(text);
        }
    }
    // The count precedes the rows but is known only after the last one, hence the separate buffer.
    // An empty log still gets a seal, over the text and eight zero bytes.
    std::string message(kSealText);
    putAuditSealNumber(message, rows, 8);
    message += covered;
    const auto mac = crypto::hmacSha256(auditKey, crypto::bytesOf(message));
    return ProposalAuditSeal{rows, LedgerIntegrity::Hash(mac.begin(), mac.end())};
}

std::optional<ProposalAuditSeal> ProposalAuditSeal::stored(SqliteConnection& db) {
    if (!auditSealTableExists(db)) return std::nullopt;
    auto query = db.prepare("SELECT rows, mac FROM proposal_audit_seal WHERE id = 1");
    if (!query.step()) return std::nullopt;
    ProposalAuditSeal kept;
    const std::int64_t rows = query.columnInt(0);
    // A negative count becomes 0; cast directly, -1 would read as 18446744073709551615 rows.
    kept.rows = rows < 0 ? 0 : static_cast<std::uint64_t>(rows);
    const std::string_view mac = query.columnBlobView(1);
    kept.mac.assign(mac.begin(), mac.end());
    return kept;
}

void ProposalAuditSeal::guard(SqliteConnection& db) {
    db.execute(
        "CREATE TRIGGER IF NOT EXISTS prevent_proposal_audit_delete BEFORE DELETE ON proposal_audit_log "
        "FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'The proposal audit log is append-only. DELETE is prohibited.'); "
        "END");
    // IS NOT also compares NULLs: with <>, a rawUtterance changed from NULL to text would give
    // NULL, and the trigger would not fire. decisionAt is left out because the decision sets it.
    db.execute(
        "CREATE TRIGGER IF NOT EXISTS prevent_proposal_audit_rewrite BEFORE UPDATE ON proposal_audit_log "
        "FOR EACH ROW WHEN OLD.status <> 'proposed' OR NEW.status = 'proposed' OR NEW.id IS NOT OLD.id "
        "OR NEW.createdAt IS NOT OLD.createdAt OR NEW.origin IS NOT OLD.origin "
        "OR NEW.rawUtterance IS NOT OLD.rawUtterance OR NEW.proposalType IS NOT OLD.proposalType "
        "OR NEW.proposalPayloadJson IS NOT OLD.proposalPayloadJson "
        "OR NEW.safeToSpendDeltaCents IS NOT OLD.safeToSpendDeltaCents "
        "BEGIN SELECT RAISE(ABORT, 'A proposal is decided once: only a proposed row takes its decision.'); END");
}

ProposalAuditSeal ProposalAuditSeal::seal(SqliteConnection& db, const crypto::SymmetricKey& auditKey) {
    guard(db);
    // Reads through the same connection, so the caller's uncommitted log changes are covered; call
    // this after them.
    const ProposalAuditSeal made = of(db, auditKey);
    db.execute(
        "CREATE TABLE IF NOT EXISTS proposal_audit_seal (id INTEGER PRIMARY KEY CHECK (id = 1), "
        "rows INTEGER NOT NULL, mac BLOB NOT NULL)");
    auto upsert = db.prepare(
        "INSERT INTO proposal_audit_seal (id, rows, mac) VALUES (1, ?, ?)\n"
        "ON CONFLICT(id) DO UPDATE SET rows = excluded.rows, mac = excluded.mac");
    const std::string_view mac(reinterpret_cast<const char*>(made.mac.data()), made.mac.size());
    upsert.bind(1, static_cast<std::int64_t>(made.rows)).bindBlob(2, mac);
    upsert.run();
    return made;
}

void ProposalAuditSeal::remove(SqliteConnection& db) { db.execute("DROP TABLE IF EXISTS proposal_audit_seal"); }

}  // namespace vorstel
