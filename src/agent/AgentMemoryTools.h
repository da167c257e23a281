#pragma once
// AgentMemoryTools: the steps of the memory tools, with which the model reads, keeps and removes
// the short facts the person asked the assistant to remember (UserMemoryStore: one list per
// business, the open business's list only).
// - getMemory lists the facts oldest first, one "<title>: <text>" line each ("Goal: …", "About the
//   business: …"), or "Nothing has been saved to memory.".
// - remember asks for an empty text, refuses one over 200 user-perceived characters and proposes
//   "Remember: <text>" (kind goal, preference or context; anything else is context); the commit
//   keeps the fact with the first 200 characters of the person's messages as its source.
// - forget picks the one fact the person's words name (AgentPick, "saved note") and proposes
//   "Forget: <text>"; its commit removes the fact of the proposal's id; a fact gone meanwhile (or
//   an unreadable id) fails with "That note could not be found." and removes nothing.
//
// Thread-safety: main thread only, like both stores.

#include "agent/AgentTools.h"

#include <cstddef>
#include <string_view>

namespace vorstel {

class UserMemoryStore;

class AgentMemoryTools {
public:
    static constexpr std::size_t kLongestFact = 200;
    static constexpr std::size_t kLongestQuote = 200;
    static constexpr std::string_view kNothingSaved = "Nothing has been saved to memory.";
    static constexpr std::string_view kTooLong = "That is too long to keep. Give me a shorter version.";
    static constexpr std::string_view kNoteNotFound = "That note could not be found.";

    // Attaches getMemory and both steps of remember and forget; the store outlives the table.
    static void attach(AgentTools& tools, UserMemoryStore& memory);
};

}  // namespace vorstel
