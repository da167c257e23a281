#pragma once
// AgentExecutionResult: one answer of the rule-based question router: the markdown shown to the
// person, what kind of answer it is, the financial calculations it used, the one button it offers
// (a caption and the destination the chat screen opens: "home", "invoices", "proposal:<ID>", ...),
// the calculation lines its figure was worked out from, and the evidence or proposal it carries. Every answer gets a new random id, so two answers with
// the same text still differ.
//
// AgentOperationKind is stored as its raw text (the case name); reading is exact and any other text
// names no kind.
//
// Thread-safety: plain values.

#include "figures/CalculationEvidence.h"
#include "finance/CalculationLine.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"
#include "ledger/LedgerMutationProposal.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

enum class AgentOperationKind {
    readOnly,             // read from the books
    hypothetical,         // a what-if projection; nothing changed
    mutating,             // a change to the books
    mutatingProposal,     // carries a proposal waiting for confirmation
    conversational,       // greeting or small talk
    clarificationNeeded,  // the router needs more from the person
};

template <>
struct EnumRaw<AgentOperationKind> {
    static constexpr std::array<EnumCase<AgentOperationKind>, 6> cases{{
        {AgentOperationKind::readOnly, "readOnly"},
        {AgentOperationKind::hypothetical, "hypothetical"},
        {AgentOperationKind::mutating, "mutating"},
        {AgentOperationKind::mutatingProposal, "mutatingProposal"},
        {AgentOperationKind::conversational, "conversational"},
        {AgentOperationKind::clarificationNeeded, "clarificationNeeded"},
    }};
};

struct AgentExecutionResult {
    Uuid id = Uuid::random();
    std::string text;
    AgentOperationKind operationKind = AgentOperationKind::readOnly;
    std::vector<std::string> toolCallsMade;  // names of the calculations used, e.g. "simulateScenario"
    bool isSimulated = false;
    std::optional<std::string> actionLabel;   // the button's caption
    std::optional<std::string> actionTarget;  // the destination the button opens
    std::vector<CalculationLine> lines;       // the rows "View calculation" shows; none for most answers
    std::optional<CalculationEvidence> evidence;
    std::optional<LedgerMutationProposal> proposal;
    double confidence = 0;  // 0 to 1: how sure the router is of its reading
};

}  // namespace vorstel
