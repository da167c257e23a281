// The proposal audit log on the database: recording a proposal, deciding it, and reading rows.
// None of these pass the write gate: the audit trail is kept even while the books are read-only.

#include "ledger/AccountingDatabase.h"

#include "kit/Log.h"
#include "ledger/LedgerRecords.h"
#include "ledger/ProposalAuditLog.h"
#include "ledger/ProposalAuditSeal.h"

#include <sqlite3.h>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingDatabaseAuditArea = "[AccountingDatabase]";

}  // namespace

Result<void, LedgerStorageError> AccountingDatabase::recordProposalAudit(const LedgerMutationProposal& proposal) {
    auto row = makeProposalAuditRecord(proposal);
    if (!row)
        return makeFailure(LedgerStorageError::database(
            "The proposal " + proposal.id.text() +
                " has a safe-to-spend change that is not a usable number of cents, so it was not recorded.",
            SQLITE_MISMATCH));
    return write<void>([&](SqliteConnection& db) {
        keepChainTip(db);  // an audit row is no part of the chain
        LedgerRecords::insert(db, *row);
        (void)resealAudit(db);
    });
}

Result<ProposalStatusChange, LedgerStorageError> AccountingDatabase::updateProposalStatus(const Uuid& proposalId,
                                                                                          ProposalStatus status,
                                                                                          Date decisionAt) {
    return write<ProposalStatusChange>([&](SqliteConnection& db) {
        keepChainTip(db);
        return decide(db, proposalId, status, decisionAt);
    });
}

ProposalStatusChange AccountingDatabase::decide(SqliteConnection& db, const Uuid& proposalId, ProposalStatus status,
                                                Date decisionAt) const {
    auto row = LedgerRecords::fetchProposalAudit(db, proposalId.text());
    if (!row) return ProposalStatusChange::unknownProposal;
    if (!mayMoveProposalStatus(row->status, status)) {
        log::warning(kAccountingDatabaseAuditArea, "Proposal {} is already {}; it was not marked {}", row->id,
                     row->status, rawValue(status));
        return ProposalStatusChange::refused;
    }
    row->status = std::string(rawValue(status));
    row->decisionAt = decisionAt;
    LedgerRecords::update(db, *row);
    (void)resealAudit(db);
    return ProposalStatusChange::updated;
}

std::uint64_t AccountingDatabase::resealAudit(SqliteConnection& db) const {
    const auto key = ledgerKey();
    const auto auditKey = key ? ProposalAuditSeal::auditKey(*key) : std::nullopt;
    if (!auditKey) {
        // A seal left from before this write would no longer match: the log goes unsealed, as
        // an earlier version left it, until a write with the key seals it again.
        if (ProposalAuditSeal::stored(db)) {
            log::info(kAccountingDatabaseAuditArea,
                      "The proposal audit log was written without the ledger key: "
                      "its seal is taken away until the next write with the key");
            ProposalAuditSeal::remove(db);
        }
        return 0;
    }
    return ProposalAuditSeal::seal(db, *auditKey).rows;
}

Result<std::vector<ProposalAuditRecord>, LedgerStorageError> AccountingDatabase::fetchProposalAudits() const {
    return read<std::vector<ProposalAuditRecord>>(
        [](SqliteConnection& db) { return LedgerRecords::fetchProposalAudits(db); });
}

Result<std::optional<ProposalAuditRecord>, LedgerStorageError> AccountingDatabase::fetchProposalAudit(
    const Uuid& id) const {
    return read<std::optional<ProposalAuditRecord>>(
        [&](SqliteConnection& db) { return LedgerRecords::fetchProposalAudit(db, id.text()); });
}

}  // namespace vorstel
