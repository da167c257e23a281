/*
 * Adapts the shared agent loop to single turns. For each question or card decision it builds a new
 * model function that carries that turn's stop token, hands it to the loop and awaits the outcome.
 */
#include "ask/TurnAgent.h"

#include "agent/AgentModel.h"

#include <utility>

namespace vorstel {

void LoopTurnAgent::setHooks(AgentLoop::Hook onActivity, AgentLoop::Hook onWriting) {
    loop_.onActivity = std::move(onActivity);
    loop_.onWriting = std::move(onWriting);
}

// Binds the loop by reference, so the partial-text callback reaches the loop itself and stays
// independent of this object's lifetime, though not of the loop's.
AgentLoop::ModelFunction LoopTurnAgent::model(std::stop_token stop) const {
    AgentLoop& loop = loop_;
    return AgentModel::make(
        qwen_, mainQueue_, [&loop](const std::string& text) { loop.partial(text); }, std::move(stop));
}

Task<AgentLoop::Outcome> LoopTurnAgent::respond(std::string question, std::vector<std::string> recentTurns,
                                                std::stop_token stop) {
    AgentLoop::ModelFunction step = model(std::move(stop));
    auto run = loop_.respond(std::move(question), std::move(recentTurns), std::move(step));
    co_return co_await std::move(run);
}

// The empty optional from the loop is passed through unchanged.
Task<std::optional<AgentLoop::Outcome>> LoopTurnAgent::afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                                     std::stop_token stop) {
    AgentLoop::ModelFunction step = model(std::move(stop));
    auto run = loop_.afterDecision(std::move(proposal), confirmed, std::move(step));
    co_return co_await std::move(run);
}

}  // namespace vorstel
