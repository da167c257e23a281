#pragma once
// An ask engine over the question router's fixture (the financial tools' books, clock at
// 2026-05-09 06:13:20 UTC, UTC calendar, en_US, empty memories), an in-memory conversation store,
// a scripted agent loop and a language service with a fake Qwen
// model: by default unavailable, so the engine is in the rule tier and asks no model. `withQwen`
// makes Qwen the active tier and has every call reply `reply` at once.

#include "ask/AskVorstelEngine.h"
#include "language/RouterFixture.h"
#include "memory/ConversationStore.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorstel::testing {

// The agent loop as a script: each respond or afterDecision takes the next queued outcome (none
// once the script runs out), at once or, with `waits`, when answered or stopped. It records what it
// was given and the hooks it holds.
class ScriptedTurnAgent final : public TurnAgent {
public:
    explicit ScriptedTurnAgent(ManualMainQueue& queue) : queue_(queue) {}

    struct Request {
        std::string question;
        std::vector<std::string> recentTurns;
        std::optional<LedgerMutationProposal> decided;
        bool confirmed = false;
    };

    bool awaiting = false;
    bool waits = false;
    std::deque<std::optional<AgentLoop::Outcome>> script;
    std::vector<Request> requests;
    AgentLoop::Hook activity;
    AgentLoop::Hook writing;
    int stopsSeen = 0;
    // Reported through the hooks while a request runs, as the loop reports its steps.
    std::vector<std::string> activities;
    std::vector<std::string> writings;

    bool isAwaitingReply() const override { return awaiting; }
    void setHooks(AgentLoop::Hook onActivity, AgentLoop::Hook onWriting) override {
        activity = std::move(onActivity);
        writing = std::move(onWriting);
    }
    Task<AgentLoop::Outcome> respond(std::string question, std::vector<std::string> recentTurns,
                                     std::stop_token stop) override {
        requests.push_back({std::move(question), std::move(recentTurns), std::nullopt, false});
        for (const auto& text : activities)
            if (activity) activity(text);
        for (const auto& text : writings)
            if (writing) writing(text);
        auto next = take(stop);
        std::optional<AgentLoop::Outcome> outcome = co_await std::move(next);
        if (!outcome) co_return AgentLoop::None{};
        co_return std::move(*outcome);
    }
    Task<std::optional<AgentLoop::Outcome>> afterDecision(LedgerMutationProposal proposal, bool confirmed,
                                                          std::stop_token stop) override {
        requests.push_back({"", {}, std::move(proposal), confirmed});
        auto next = take(stop);
        std::optional<AgentLoop::Outcome> outcome = co_await std::move(next);
        co_return outcome;
    }
    // Answers a waiting call with the next outcome of the script.
    void answerWaiting() {
        for (auto& resume : waiting_) resume(next());
        waiting_.clear();
    }

private:
    std::optional<AgentLoop::Outcome> next() {
        if (script.empty()) return std::nullopt;
        std::optional<AgentLoop::Outcome> outcome = std::move(script.front());
        script.pop_front();
        return outcome;
    }
    Task<std::optional<AgentLoop::Outcome>> take(std::stop_token stop) {
        if (!waits) co_return next();
        auto wait = [this](Resume<std::optional<AgentLoop::Outcome>> resume) { waiting_.push_back(resume); };
        auto outcome = co_await awaitResume<std::optional<AgentLoop::Outcome>>(queue_, wait, std::nullopt, stop);
        if (stop.stop_requested()) ++stopsSeen;
        co_return outcome;
    }

    ManualMainQueue& queue_;
    std::vector<Resume<std::optional<AgentLoop::Outcome>>> waiting_;
};

class AskEngineFixture : public RouterFixture {
protected:
    AskEngineFixture() { service = language.makeService(); }

    void withQwen(std::optional<std::string> reply) {
        language.qwen.available = true;
        language.qwen.replyAtOnce = std::move(reply);
        service = language.makeService();
        engine_.reset();
        resetRouter();
    }

    // Closes the books and opens them again from what was saved, as a restart does.
    void reopenBooks() {
        engine_.reset();
        finishSaves();
        store.reset();
        store = makeStore(true);
    }

    AskVorstelEngine& engine() {
        if (!engine_) {
            engine_ = std::make_unique<AskVorstelEngine>(AskVorstelEngine::Services{.store = *store,
                                                                                    .conversations = conversations,
                                                                                    .language = *service,
                                                                                    .router = router(),
                                                                                    .agent = agent,
                                                                                    .mainQueue = language.queue,
                                                                                    .auditLog = database});
        }
        return *engine_;
    }

    // The chat screen makes a new engine for every question.
    void resetEngine() { engine_.reset(); }

    ConversationContext context() const { return conversations.context(); }
    void setContext(const std::function<void(ConversationContext&)>& change) {
        ConversationContext c = conversations.context();
        change(c);
        conversations.update(c);
    }

    // Runs a task of the engine to its end on the manual main queue; fails the test when it does not
    // end within one drain of the queue.
    template <class T>
    T run(Task<T> task) {
        std::optional<T> out;
        spawn(std::move(task), [&](T value) { out = std::move(value); });
        language.queue.runPending();
        EXPECT_TRUE(out.has_value()) << "the task did not finish within one drain";
        if (!out) return T();
        return std::move(*out);
    }

    ScriptedTurnAgent agent{language.queue};
    ManualMainQueue conversationQueue;
    ConversationStore conversations{ConversationStore::Services{
        .clock = *clock, .mainQueue = conversationQueue, .folder = std::nullopt, .resetAgentLoop = [] {}}};

private:
    std::unique_ptr<AskVorstelEngine> engine_;
};

}  // namespace vorstel::testing
