/*
 * Turns the text of the saved conversations into an archive and back. Reading decodes the document
 * as a whole first; only if that fails does it decode the list's elements one by one, keeping the
 * problem text of the first attempt.
 */
#include "memory/ConversationArchive.h"

#include "memory/MemoryFileText.h"

#include <utility>

namespace vorstel {

ConversationArchiveReading readConversationArchive(std::string_view text) {
    ConversationArchiveReading reading;
    const json::Json parsed = json::parseText(text);
    if (parsed.is_discarded()) {
        reading.whole = false;
        reading.problem = "the text is not valid JSON";
        return reading;
    }
    auto decoded = json::decode<ConversationArchive>(parsed);
    if (decoded) {
        reading.archive = std::move(decoded.value());
        reading.found = reading.archive.conversations.size();
        return reading;
    }
    reading.whole = false;
    reading.problem = shortenedProblem(decoded.error().description());

    // Keep every conversation that reads on its own.
    if (!parsed.is_object()) return reading;
    const auto list = parsed.find("conversations");
    if (list == parsed.end() || !list->is_array()) return reading;
    // Counts every element, readable or not, so a caller can tell how many were lost: five
    // elements with two unreadable give found 5 and three conversations.
    reading.found = list->size();
    for (const auto& element : *list) {
        auto conversation = json::decode<StoredConversation>(element);
        if (conversation) reading.archive.conversations.push_back(std::move(conversation.value()));
    }
    const auto active = parsed.find("activeID");
    // The type is checked first because get_ref throws on a value that is not a string.
    if (active != parsed.end() && active->is_string())
        reading.archive.activeID = Uuid::parse(active->get_ref<const std::string&>());
    return reading;
}

Result<std::string, json::CodingError> conversationArchiveText(const ConversationArchive& archive) {
    auto encoded = json::encode(archive);
    if (!encoded) return makeFailure(encoded.error());
    return compactText(encoded.value());
}

}  // namespace vorstel
