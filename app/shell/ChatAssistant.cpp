/*
 * Builds the assistant once from the session's services and runs each question through it. The
 * constructor fills the tool table, then makes the agent loop over it and the turn agent over the
 * loop; ask() and afterDecision() each make a fresh engine around that shared agent. What has to
 * outlast a turn therefore lives in the loop, the conversations and the memory, not in the engine.
 */
#include "shell/ChatAssistant.h"

#include "accounts/AppIntentCoordinator.h"
#include "agent/AgentToolSteps.h"
#include "memory/UserMemoryStore.h"

#include <cstdlib>
#include <random>

namespace vorstel {

namespace {

// An unset variable gives nothing, while one set to empty gives an empty string. The name is
// copied because getenv needs a terminated string, which a string_view does not promise.
std::optional<std::string> processEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

SessionChatAssistant::SessionChatAssistant(Services services)
    : services_(std::move(services)), tools_(processEnvironment) {
    // The navigation lambdas keep a reference to the coordinator itself, so it must outlive the
    // tool table.
    AppIntentCoordinator& coordinator = services_.coordinator;
    AgentToolSteps::attachAll(
        tools_,
        AgentToolSteps::Services{
            .auditLog = services_.auditLog,
            .memory = services_.memory,
            .navigation = AgentScreenTools::Navigation{
                .requestPage = [&coordinator](std::string page) { coordinator.setRequestedPage(std::move(page)); },
                .requestReport =
                    [&coordinator](SavedReport report) { coordinator.setRequestedReport(std::move(report)); }}});
    loop_ = std::make_unique<AgentLoop>(AgentLoop::Services{
        .clock = services_.clock,
        .calendar = services_.calendar,
        .random = [] { return unsigned(std::random_device{}()); },
        .environment = processEnvironment,
        .tools = tools_,
        .store = services_.store,
        .auditLog = services_.auditLog,
        .amounts = services_.language,
        .memory = &services_.memory,
    });
    agent_ = std::make_unique<LoopTurnAgent>(*loop_, services_.qwen, services_.mainQueue);
    services_.store.setAgentTools(&tools_);
}

// The store was given a plain pointer to tools_, which dies with this object, so it is taken back
// first.
SessionChatAssistant::~SessionChatAssistant() { services_.store.setAgentTools(nullptr); }

std::unique_ptr<AskVorstelEngine> SessionChatAssistant::engine() {
    return std::make_unique<AskVorstelEngine>(AskVorstelEngine::Services{.store = services_.store,
                                                                         .conversations = services_.conversations,
                                                                         .language = services_.language,
                                                                         .router = services_.router,
                                                                         .agent = *agent_,
                                                                         .mainQueue = services_.mainQueue,
                                                                         .auditLog = services_.auditLog});
}

Task<AskVorstelMessage> SessionChatAssistant::ask(std::string question, std::function<void(const Stage&)> onStage,
                                                  std::stop_token stop) {
    // Held in the coroutine's frame, so the engine stays alive until the awaited turn has
    // finished.
    std::unique_ptr<AskVorstelEngine> turn = engine();
    co_return co_await turn->evaluateSemanticGroundedQuery(std::move(question), std::move(onStage), stop);
}

Task<std::optional<AskVorstelMessage>> SessionChatAssistant::afterDecision(LedgerMutationProposal proposal,
                                                                           bool confirmed) {
    std::unique_ptr<AskVorstelEngine> turn = engine();
    co_return co_await turn->afterDecision(std::move(proposal), confirmed);
}

void SessionChatAssistant::warmUp() {
    if (services_.language.activeModelTier() == ActiveModelTier::qwen) services_.qwen.warmUp(loop_->systemPrompt());
}

// Both are switched in one call so that the conversations and the remembered facts belong to the
// same business.
void SessionChatAssistant::scope(const Uuid& businessID) {
    services_.conversations.scope(businessID);
    services_.memory.scope(businessID);
}

}  // namespace vorstel
