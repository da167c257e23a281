#pragma once
// AgentSession: the state of one request to the agent loop. It outlives the call that made it only
// while it waits for the person: for the answer to a tool's question, or for the decision on its
// card; the next message or the decision continues it.
//
// Thread-safety: main thread only.

#include "ledger/LedgerMutationProposal.h"
#include "llm/LocalModelBackend.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorstel {

struct AgentSession {
    using Message = LocalModelBackend::Message;

    // What an answer may draw on, found once per change of its stamp: [results, person's
    // messages, characters of the shown context].
    struct Known {
        std::array<std::size_t, 3> stamp{};
        std::string text;
        std::set<double> figures;
    };

    AgentSession(std::vector<Message> messages, std::vector<std::string> userTexts)
        : messages(std::move(messages)), userTexts(std::move(userTexts)) {}

    // One "system" message, then "user" and "assistant" messages: what the model is given.
    std::vector<Message> messages;
    // The person's messages of this session: the request, then each message that continued it.
    std::vector<std::string> userTexts;
    // Tool results and failures, and the outcome texts of confirmed cards, in order.
    std::vector<std::string> results;
    int changes = 0;           // changes committed from the session's cards: what an answer may say it did
    int steps = 0;             // model steps since the session started or was last continued
    std::string lastCall;      // the raw text of the last reply whose call was run
    bool retried = false;      // a rejected answer was sent back once; never cleared
    std::string shownContext;  // the recent chat turns given with the request, whole
    std::optional<LedgerMutationProposal> openProposal;
    std::optional<Known> known;
};

}  // namespace vorstel
