#pragma once
// The proposal audit log's rules: how a proposal becomes a `proposal_audit_log` row
// (ProposalAuditRecord, LedgerRecords.h) and which status changes a row may take. The database
// writes and reads the rows (AccountingDatabaseAudit.cpp).
//
// A row from a proposal:
//   id                     the proposal's id, upper-case UUID text
//   createdAt              the proposal's createdAt;  decisionAt  NULL until decided
//   origin                 "voice" | "conversational_ai" | "tool_call"
//   rawUtterance           the person's words, or NULL
//   proposalType           "add_transaction" | "correct_category" | "agent_" + the tool's name
//   proposalPayloadJson    the mutation as compact JSON with ISO 8601 dates; "" when it cannot be
//                          coded (a number that is not finite)
//   status                 "proposed", later "confirmed" or "rejected"
//   safeToSpendDeltaCents  round(safeToSpendDelta × 100), halves away from zero
//
// Decisions are final: only a "proposed" row moves, and only to "confirmed" or "rejected". A
// confirmed change has been carried out, so a later rejection must not hide it (and a rejected one
// must not read as carried out).
//
// Thread-safety: plain values and functions.

#include "kit/Date.h"
#include "kit/Uuid.h"
#include "ledger/LedgerMutationProposal.h"
#include "ledger/LedgerRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorstel {

// "add_transaction", "correct_category" or "agent_" + tool.
std::string proposalType(const ProposedMutation& mutation);

// Why a proposal cannot be recorded. The builders never make one like this.
enum class ProposalAuditProblem {
    unusableDelta,  // safeToSpendDelta is not finite or beyond 64-bit whole cents
};

// The row for a newly made proposal, status "proposed".
Result<ProposalAuditRecord, ProposalAuditProblem> makeProposalAuditRecord(const LedgerMutationProposal& proposal);

// What a status update did.
enum class ProposalStatusChange {
    updated,          // the row now holds the decision
    unknownProposal,  // no row has that id; nothing changed
    refused,          // the row was already decided, or the new status is not a decision; nothing changed
};

// Whether a row holding `current` (a status text) may take `next`.
bool mayMoveProposalStatus(std::string_view current, ProposalStatus next);

// A decision written in the same database transaction as the journal entries of the change it
// decides (AccountingDatabase::saveJournalEntries), so a crash keeps both or neither. `outcome` is
// what the status update did, set once that transaction has committed.
struct ProposalDecision {
    Uuid proposalId;
    ProposalStatus status = ProposalStatus::confirmed;
    Date decisionAt;
    std::optional<ProposalStatusChange> outcome;
};

}  // namespace vorstel
