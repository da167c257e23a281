#pragma once
// ConversationContext: the assistant's dialogue state of one conversation: what the last question
// was about, a calculation waiting for a figure, the what-if under discussion, the amounts the
// person stated, the confirmed figures and the latest turns. One is saved with every conversation;
// the ask engine and the router read and change it. A new conversation starts from the default
// value: every optional field absent, every list empty, `turnsSinceTopic` 0.
//
// JSON form (a stored format, inside every saved conversation), keys in field order:
//   optional fields are written only when present, and a missing or null one reads as absent;
//   "claims", "turnsSinceTopic", "facts" and "recentTurns" are always written and required.
//   Enumerations are their raw texts (an unknown text fails the whole context), "lastResultID" the
//   UUID text, nested records their own forms (StructuredToolCall, PendingToolCall, AmountClaim,
//   ConfirmedFact).
//
// Thread-safety: plain values.

#include "finance/AmountClaim.h"
#include "finance/PendingToolCall.h"
#include "finance/StructuredToolCall.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"
#include "memory/ConfirmedFact.h"
#include "memory/SemanticIntent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ConversationContext {
    static constexpr std::string_view codingName = "ConversationContext";

    std::optional<SemanticRequestType> lastRequestType;
    std::optional<SemanticIntent> lastIntent;
    std::optional<std::string> lastCategory;  // carried into follow-ups
    std::optional<std::string> lastMerchant;  // carried into follow-ups
    std::optional<std::string> lastContact;
    std::optional<std::string> lastPeriod;  // "this_month", "last_month", "near_future"
    std::optional<std::string> lastMetric;
    std::optional<std::string> lastQueryResultType;
    std::optional<PendingToolCall> pendingTool;  // a calculation waiting for a figure it asked for
    std::optional<StructuredToolCall> scenario;  // the what-if under discussion
    std::vector<AmountClaim> claims;             // amounts the person stated, oldest first
    std::optional<Uuid> lastResultID;            // the last result kept with the conversation
    std::optional<std::string> topic;            // the subject under discussion
    std::int64_t turnsSinceTopic = 0;            // turns without a subject since the topic changed
    std::optional<std::string> openQuestionText;
    std::vector<ConfirmedFact> facts;
    // Lines beginning "you: " or "vorstel: "; the ask engine keeps the latest few and folds older
    // ones into `earlierDigest`.
    std::vector<std::string> recentTurns;
    std::optional<std::string> earlierDigest;

    template <class Fields>
    void coding(Fields& f) {
        f.optional("lastRequestType", lastRequestType);
        f.optional("lastIntent", lastIntent);
        f.optional("lastCategory", lastCategory);
        f.optional("lastMerchant", lastMerchant);
        f.optional("lastContact", lastContact);
        f.optional("lastPeriod", lastPeriod);
        f.optional("lastMetric", lastMetric);
        f.optional("lastQueryResultType", lastQueryResultType);
        f.optional("pendingTool", pendingTool);
        f.optional("scenario", scenario);
        f.required("claims", claims);
        f.optional("lastResultID", lastResultID);
        f.optional("topic", topic);
        f.required("turnsSinceTopic", turnsSinceTopic);
        f.optional("openQuestionText", openQuestionText);
        f.required("facts", facts);
        f.required("recentTurns", recentTurns);
        f.optional("earlierDigest", earlierDigest);
    }

    bool operator==(const ConversationContext&) const = default;
};

}  // namespace vorstel
