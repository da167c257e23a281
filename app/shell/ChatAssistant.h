#pragma once
// ChatAssistant: the assistant as the chat in the drawer drives it: one turn for a question (with
// its stages and its stop token), the going on after the person decided a card, and the cards the
// agent loop withdrew during the last turn. The window's is SessionChatAssistant, over the
// session's books, conversations, language service and agent loop; chat tests script their own.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "agent/AgentLoop.h"
#include "agent/AgentTools.h"
#include "ask/AskVorstelEngine.h"
#include "ask/TurnAgent.h"
#endif

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorstel {

class AppIntentCoordinator;
class UserMemoryStore;

class ChatAssistant {
public:
    using Stage = AskVorstelEngine::TurnStage;

    virtual ~ChatAssistant() = default;
    // One question in, one reply out (an empty reply once `stop` is requested); stages are
    // reported on the GUI thread while the turn runs.
    virtual Task<AskVorstelMessage> ask(std::string question, std::function<void(const Stage&)> onStage,
                                        std::stop_token stop) = 0;
    // The reply after a card was confirmed or dismissed; nothing when no request waits on it.
    virtual Task<std::optional<AskVorstelMessage>> afterDecision(LedgerMutationProposal proposal, bool confirmed) = 0;
    // The ids of the cards withdrawn since the last call, once.
    virtual std::vector<Uuid> drainSupersededCards() = 0;
    // Scopes the conversations and the remembered facts to the open business.
    virtual void scope(const Uuid& businessID) = 0;
    // Where the chat's messages are kept.
    virtual ConversationStore& conversations() = 0;
    // Readies the on-device model for the chat's first question, when it is the active tier.
    virtual void warmUp() {}
};

// The application's assistant: a new ask engine for every turn and every decision, the rule tier
// unless the language service makes the Qwen model the active tier, then the one agent loop over
// every tool of the table (its screen tools placing their requests with the coordinator).
class SessionChatAssistant final : public ChatAssistant {
public:
    struct Services {
        AccountingStore& store;
        ConversationStore& conversations;
        UserMemoryStore& memory;
        LanguageService& language;
        LocalModelBackend& qwen;
        const QuestionRouter& router;
        AppIntentCoordinator& coordinator;
        MainQueue& mainQueue;
        const Clock& clock;
        Calendar calendar;
        std::shared_ptr<AccountingDatabase> auditLog;
    };

    explicit SessionChatAssistant(Services services);
    ~SessionChatAssistant() override;

    Task<AskVorstelMessage> ask(std::string question, std::function<void(const Stage&)> onStage,
                                std::stop_token stop) override;
    Task<std::optional<AskVorstelMessage>> afterDecision(LedgerMutationProposal proposal, bool confirmed) override;
    std::vector<Uuid> drainSupersededCards() override { return loop_->drainSupersededCards(); }
    void scope(const Uuid& businessID) override;
    ConversationStore& conversations() override { return services_.conversations; }
    // In the Qwen tier only: the model loads and reads the agent loop's system prompt on its own
    // queue; the call returns at once.
    void warmUp() override;
    // Forgets the agent loop's waiting sessions and open cards (a new or another conversation).
    void resetLoop() { loop_->reset(); }

    AgentLoop& loop() { return *loop_; }

private:
    std::unique_ptr<AskVorstelEngine> engine();

    Services services_;
    AgentTools tools_;
    std::unique_ptr<AgentLoop> loop_;
    std::unique_ptr<LoopTurnAgent> agent_;
};

}  // namespace vorstel
