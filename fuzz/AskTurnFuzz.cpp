// Fuzz target for one whole assistant turn in the rule tier: what a person types goes through the
// ask engine (reading, the turns it answers itself, the router, the grounded writer) over the
// assistant's fuzz books, twice in one conversation so the second turn reads the state the first
// one left. The input holds the two questions, separated by 0x1E.
//
// What must hold: every turn ends within one drain of the main queue with a reply; the books keep
// their transactions; the stage hooks are cleared; every saved turn line is valid UTF-8 and at most
// twelve are kept; a reply's snapshot is one the conversation holds.
#include "AssistantBooks.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ask/AskVorstelEngine.h"
#include "kit/Text.h"
#include "memory/ConversationStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace vorstel;

// The agent loop is never asked in the rule tier.
class NoAgent final : public TurnAgent {
public:
    bool hooked = false;
    bool isAwaitingReply() const override { return false; }
    void setHooks(AgentLoop::Hook onActivity, AgentLoop::Hook onWriting) override {
        hooked = static_cast<bool>(onActivity) || static_cast<bool>(onWriting);
    }
    Task<AgentLoop::Outcome> respond(std::string, std::vector<std::string>, std::stop_token) override {
        fuzzing::fail("the agent loop was asked in the rule tier");
    }
    Task<std::optional<AgentLoop::Outcome>> afterDecision(LedgerMutationProposal, bool, std::stop_token) override {
        fuzzing::fail("the agent loop was asked in the rule tier");
    }
};

// Two questions in a new conversation over the assistant's fuzz books.
class Conversation {
public:
    explicit Conversation(fuzzing::AssistantBooks& books) : books_(books) {}

    void converse(std::string_view first, std::string_view second) {
        ConversationStore conversations(ConversationStore::Services{.clock = books_.clock,
                                                                    .mainQueue = conversationQueue_,
                                                                    .folder = std::nullopt,
                                                                    .resetAgentLoop = [] {}});
        for (std::string_view question : {first, second}) {
            AskVorstelEngine engine(AskVorstelEngine::Services{.store = books_.store(),
                                                               .conversations = conversations,
                                                               .language = books_.language(),
                                                               .router = books_.router(),
                                                               .agent = agent_,
                                                               .mainQueue = books_.queue,
                                                               .auditLog = books_.database()});
            std::optional<AskVorstelMessage> reply;
            spawn(engine.evaluateSemanticGroundedQuery(std::string(question)),
                  [&](AskVorstelMessage message) { reply = std::move(message); });
            books_.queue.runPending();
            if (!reply) fuzzing::fail("a turn did not end within one drain");
            if (engine.onStage || agent_.hooked) fuzzing::fail("a hook outlived the turn");
            const ConversationContext& context = conversations.context();
            if (context.recentTurns.size() > AskVorstelEngine::kRecentTurnLimit) fuzzing::fail("too many turn lines");
            for (const auto& line : context.recentTurns)
                if (!text::isValidUtf8(line)) fuzzing::fail("a turn line that is not UTF-8");
            if (reply->snapshot && !conversations.result(reply->snapshot->id))
                fuzzing::fail("a snapshot the conversation does not hold");
        }
        conversationQueue_.runPending();
    }

private:
    fuzzing::AssistantBooks& books_;
    ManualMainQueue conversationQueue_;
    NoAgent agent_;
};

}  // namespace

VORSTEL_FUZZ_TARGET(AskTurnFuzz) {
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    static fuzzing::AssistantBooks books;
    static Conversation conversation(books);
    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 2);
    const std::size_t before = books.transactionCount();
    conversation.converse(parts[0], parts[1]);
    if (books.transactionCount() != before) fuzzing::fail("a turn changed the books");
    return 0;
}
