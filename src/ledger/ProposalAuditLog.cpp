/*
 * Turns a proposed change into the record kept for audit and decides which status changes such a
 * record allows.
 */
#include "ledger/ProposalAuditLog.h"

#include "kit/Money.h"

namespace vorstel {

std::string proposalType(const ProposedMutation& mutation) {
    switch (mutation.kind()) {
        case ProposedMutation::Kind::addTransaction: return "add_transaction";
        case ProposedMutation::Kind::correctCategory: return "correct_category";
        case ProposedMutation::Kind::agentAction:
            // The tool name becomes part of the type: a tool called "transfer" gives
            // "agent_transfer".
            return "agent_" + std::get<ProposedMutation::AgentAction>(mutation.value).tool;
    }
    return "add_transaction";
}

Result<ProposalAuditRecord, ProposalAuditProblem> makeProposalAuditRecord(const LedgerMutationProposal& proposal) {
    auto cents = toCents(proposal.safeToSpendDelta);
    if (!cents) return makeFailure(ProposalAuditProblem::unusableDelta);
    // A payload that cannot be turned into text leaves its field empty and the record is still
    // made, whereas an unusable delta refuses the whole record.
    auto payload = auditPayloadText(proposal.mutation);
    return ProposalAuditRecord{
        .id = proposal.id.text(),
        .createdAt = proposal.createdAt,
        .decisionAt = std::nullopt,
        .origin = std::string(rawValue(proposal.origin)),
        .rawUtterance = proposal.rawUtterance,
        .proposalType = proposalType(proposal.mutation),
        .proposalPayloadJson = payload ? std::move(payload).value() : std::string(),
        .status = std::string(rawValue(ProposalStatus::proposed)),
        .safeToSpendDeltaCents = *cents,
    };
}

// A decision is final: a proposed record may move to another status once, and a decided one moves
// nowhere, not even back.
bool mayMoveProposalStatus(std::string_view current, ProposalStatus next) {
    return current == rawValue(ProposalStatus::proposed) && next != ProposalStatus::proposed;
}

}  // namespace vorstel
