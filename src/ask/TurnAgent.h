#pragma once
// TurnAgent: the agent loop as one turn of the ask engine sees it: whether it waits for the
// person's reply, its activity and writing hooks, a question with the recent lines, and the going
// on after a card decision. Every call carries the turn's stop token: once it is requested no model
// step starts and the one running is stopped at once, so the model is free for the next question.
// LoopTurnAgent is the application's, over its one AgentLoop and the Qwen back end; tests script
// their own.
//
// Thread-safety: main thread only.

#include "agent/AgentLoop.h"
#include "ledger/LedgerMutationProposal.h"
#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"
#include "platform/Task.h"

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vorstel {

class TurnAgent {
public:
    virtual ~TurnAgent() = default;

    virtual bool isAwaitingReply() const = 0;
    // Sets both hooks of the loop; empty hooks clear them.
    virtual void setHooks(AgentLoop::Hook onActivity, AgentLoop::Hook onWriting) = 0;
    virtual Task<AgentLoop::Outcome> respond(std::string question, std::vector<std::string> recentTurns,
                                             std::stop_token stop) = 0;
    // Nothing when no request waits on that card.
    virtual Task<std::optional<AgentLoop::Outcome>> afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                                  std::stop_token stop) = 0;
};

// The loop's model steps run on `qwen` (AgentModel: temperature 0, 300 tokens, the step grammar,
// 45 seconds), each partial reply posted to the main queue for the loop's partial(). The loop, the
// back end and the queue must outlive this.
class LoopTurnAgent final : public TurnAgent {
public:
    LoopTurnAgent(AgentLoop& loop, LocalModelBackend& qwen, MainQueue& mainQueue)
        : loop_(loop), qwen_(qwen), mainQueue_(mainQueue) {}

    bool isAwaitingReply() const override { return loop_.isAwaitingReply(); }
    void setHooks(AgentLoop::Hook onActivity, AgentLoop::Hook onWriting) override;
    Task<AgentLoop::Outcome> respond(std::string question, std::vector<std::string> recentTurns,
                                     std::stop_token stop) override;
    Task<std::optional<AgentLoop::Outcome>> afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                          std::stop_token stop) override;

    // The model function of one turn.
    AgentLoop::ModelFunction model(std::stop_token stop) const;

private:
    AgentLoop& loop_;
    LocalModelBackend& qwen_;
    MainQueue& mainQueue_;
};

}  // namespace vorstel
