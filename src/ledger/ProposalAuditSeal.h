#pragma once
// ProposalAuditSeal: the authentication of the proposal audit log, kept in the books file beside
// it (table proposal_audit_seal, one row: the rows covered and the seal).
//
//   audit key  HKDF-SHA256(ledger key, empty salt, info = kKeyText), 32 bytes
//   seal       HMAC-SHA256(audit key, kSealText || row count (8 bytes, big-endian)
//              || for each row in id order, each of its nine columns in the table's order:
//                 0x00 when NULL, else 0x01 || length (4, big-endian) || the column as text)
//
// The database seals the log again in the same transaction as every write of it (a new row, a
// decision) and at each save of the records, whose own seal keeps how many rows this one covered
// then (SavedRecordsSeal::auditRows): rows only come and statuses only move once, so a log with
// fewer rows than that was cut back, whatever seal it carries. A row changed, added or removed
// outside Vorstel no longer matches. Written without the ledger key, the log's seal is taken away,
// as an earlier version left the file, and made again at the next write with the key. Sealing
// also guards the log with triggers of its own, as the journal is guarded (AppendOnlyGuards.h).
//
// Thread-safety: plain functions on the connection they are given; the caller serialises.

#include "ledger/LedgerIntegrity.h"
#include "ledger/SqliteConnection.h"
#include "platform/Crypto.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorstel {

struct ProposalAuditSeal {
    static constexpr std::string_view kKeyText = "vorstel.proposal-audit.key.v1";
    static constexpr std::string_view kSealText = "vorstel.proposal-audit.seal.v1";
    static constexpr std::string_view kTable = "proposal_audit_seal";

    std::uint64_t rows = 0;
    LedgerIntegrity::Hash mac;

    // The audit key of a ledger key.
    static std::optional<crypto::SymmetricKey> auditKey(const LedgerIntegrity::Key& ledgerKey);
    // The seal of the log as `db` holds it now.
    static ProposalAuditSeal of(SqliteConnection& db, const crypto::SymmetricKey& auditKey);
    // The seal the file keeps; nothing when it keeps none (a file of an earlier version, or a log
    // last written without the key). A row that is not a seal reads as a seal that matches nothing.
    static std::optional<ProposalAuditSeal> stored(SqliteConnection& db);
    // Seals the log as it stands now and keeps the seal (making its table and the log's guards when
    // the file has none).
    static ProposalAuditSeal seal(SqliteConnection& db, const crypto::SymmetricKey& auditKey);
    // The log's two triggers, made when missing: no row is deleted, and a row changes only from
    // "proposed" to a decision, with its decision moment, every other column as it was. They are
    // dropped with the log's table; the seal, not they, tells an edit from outside.
    static void guard(SqliteConnection& db);
    // Takes the kept seal away, table and all.
    static void remove(SqliteConnection& db);

    bool operator==(const ProposalAuditSeal&) const = default;
};

}  // namespace vorstel
