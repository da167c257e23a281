#pragma once
// The saved chat history's records: StoredMessage (one chat entry as saved), StoredConversation
// (one conversation of one business with its messages, calculated results and dialogue state) and
// ConversationSummary (one row of a business's conversation list, never saved).
//
// A stored message keeps only what is needed to show the chat again: who spoke, the text, the link
// under an answer, the calculation text and the id of the result behind it. Evidence sheets and
// proposal cards are not kept.
//
// JSON forms (stored in "conversations.json"; see ConversationArchive.h for the file):
//   message:      "id" UUID, "isUser" boolean, "text" string, "actionLabel", "actionTarget",
//                 "calculation" strings and "resultID" UUID (these four left out when absent,
//                 missing or null read as absent), "createdAt" date.
//   conversation: "id" UUID, "businessID" UUID, "messages" array of messages, "results" array of
//                 ResultSnapshot, "context" ConversationContext, "revision" integer, "updatedAt"
//                 date. Every key is always written and required.
// Dates are seconds since 2001-01-01 00:00:00 UTC with fraction; UUIDs are written upper-case and
// read in either case; unknown keys are ignored and not written back.
//
// Thread-safety: plain values.

#include "finance/ResultSnapshot.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"
#include "memory/ConversationContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

struct StoredMessage {
    static constexpr std::string_view codingName = "StoredMessage";

    Uuid id;
    bool isUser = false;  // the person typed it; false for the assistant's answer
    std::string text;
    std::optional<std::string> actionLabel;   // caption of the link under an answer
    std::optional<std::string> actionTarget;  // the destination that link opens
    std::optional<std::string> calculation;   // the calculation text shown with an answer
    std::optional<Uuid> resultID;             // the result behind the answer (it may since be dropped)
    Date createdAt;                           // when the message was stored

    StoredMessage() = default;
    StoredMessage(Uuid id, bool isUser, std::string text, std::optional<std::string> actionLabel,
                  std::optional<std::string> actionTarget, std::optional<std::string> calculation,
                  std::optional<Uuid> resultID, Date createdAt)
        : id(id),
          isUser(isUser),
          text(std::move(text)),
          actionLabel(std::move(actionLabel)),
          actionTarget(std::move(actionTarget)),
          calculation(std::move(calculation)),
          resultID(resultID),
          createdAt(createdAt) {}

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("isUser", isUser);
        f.required("text", text);
        f.optional("actionLabel", actionLabel);
        f.optional("actionTarget", actionTarget);
        f.optional("calculation", calculation);
        f.optional("resultID", resultID);
        f.required("createdAt", createdAt);
    }

    bool operator==(const StoredMessage&) const = default;
};

struct StoredConversation {
    static constexpr std::string_view codingName = "StoredConversation";

    Uuid id;                              // fixed at creation
    Uuid businessID;                      // the business it belongs to; never changes
    std::vector<StoredMessage> messages;  // oldest first, no limit
    std::vector<ResultSnapshot> results;  // oldest first; the store keeps the newest 20
    ConversationContext context;
    std::int64_t revision = 0;  // commits since creation
    Date updatedAt;             // the last commit, or the creation before the first

    // A new, empty conversation of `businessID` with a random id, made at `now`.
    static StoredConversation make(Uuid businessID, Date now) {
        StoredConversation conversation;
        conversation.id = Uuid::random();
        conversation.businessID = businessID;
        conversation.updatedAt = now;
        return conversation;
    }

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("businessID", businessID);
        f.required("messages", messages);
        f.required("results", results);
        f.required("context", context);
        f.required("revision", revision);
        f.required("updatedAt", updatedAt);
    }

    bool operator==(const StoredConversation&) const = default;
};

// One row of a business's conversation list.
struct ConversationSummary {
    Uuid id;
    std::string title;
    Date updatedAt;
    std::size_t messageCount = 0;
    bool isActive = false;

    bool operator==(const ConversationSummary&) const = default;
};

}  // namespace vorstel
