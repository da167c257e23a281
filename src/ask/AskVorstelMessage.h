#pragma once
// AskVorstelMessage: one chat entry as the assistant chat shows it: a question of the person, an
// answer of the assistant or a notice of the screen, with what an answer can carry (a link to
// another screen, the records behind a figure, a proposed change to the books, the calculation
// text and the calculated result behind it). A new message gets a new random id; a copy keeps it.
// Only `isProposalDecided` changes after a message is made. Never saved as it stands: the
// conversation store keeps a StoredMessage of it.
//
// Thread-safety: plain values.

#include "figures/CalculationEvidence.h"
#include "finance/ResultSnapshot.h"
#include "kit/Uuid.h"
#include "ledger/LedgerMutationProposal.h"

#include <optional>
#include <string>

namespace vorstel {

struct AskVorstelMessage {
    Uuid id = Uuid::random();
    bool isUser = false;
    std::string text;
    std::optional<std::string> actionLabel;
    std::optional<std::string> actionTarget;  // the linked screen ("activity", "tax")
    std::optional<CalculationEvidence> evidence;
    std::optional<LedgerMutationProposal> proposal;
    std::optional<std::string> calculation;
    std::optional<ResultSnapshot> snapshot;
    bool isProposalDecided = false;

    // An answer of the assistant with this text and nothing else set.
    static AskVorstelMessage answer(std::string text) {
        AskVorstelMessage message;
        message.text = std::move(text);
        return message;
    }

    bool operator==(const AskVorstelMessage&) const = default;
};

}  // namespace vorstel
