#pragma once
// ConversationArchive: the content of "conversations.json": the saved conversations of every
// business together, in the order they were added, and the id of the active one.
//
// The file is one compact JSON object:
//   {"conversations": [conversation, …], "activeID": "UUID"}
// "conversations" is required; "activeID" is left out when no conversation is active, and a
// missing or null one reads as none. An "activeID" naming no conversation in the list reads as
// written and counts as no active conversation. Conversations and messages are in
// StoredConversation.h.
//
// Reading is strict, record by record: a conversation with a missing key, a value of the wrong
// type or an ill-formed UUID is unreadable. Where the whole
// file does not read, readConversationArchive keeps every conversation that does and says what
// it left out, so one bad record does not cost every business its history.
//
// Thread-safety: plain values and functions.

#include "kit/JsonCoding.h"
#include "kit/Uuid.h"
#include "memory/StoredConversation.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ConversationArchive {
    static constexpr std::string_view codingName = "ConversationArchive";

    std::vector<StoredConversation> conversations;
    std::optional<Uuid> activeID;

    template <class Fields>
    void coding(Fields& f) {
        f.required("conversations", conversations);
        f.optional("activeID", activeID);
    }

    bool operator==(const ConversationArchive&) const = default;
};

struct ConversationArchiveReading {
    ConversationArchive archive;  // what could be read; empty when nothing could
    bool whole = true;            // the file read in full
    std::size_t found = 0;        // conversations in the file, when its outline could be read
    std::string problem;          // why it did not read in full (shortened), empty when it did
};

// Reads the file's text; never fails (see above for what an unreadable file gives).
ConversationArchiveReading readConversationArchive(std::string_view text);

// The file's text: compact JSON. Fails only on a value JSON cannot carry (a non-finite number).
Result<std::string, json::CodingError> conversationArchiveText(const ConversationArchive& archive);

}  // namespace vorstel
