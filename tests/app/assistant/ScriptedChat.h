#pragma once
// A scripted assistant for the chat's tests.

#include "platform/MainQueue.h"
#include "shell/ChatAssistant.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

// The assistant as a script: each question takes the next answer ("ok" once the script runs
// out), at once or, with `holds`, when the test releases it; likewise the follow-ups after a card
// decision. It records the questions and reports `stages` at the start of every turn.
class ScriptedChat final : public ChatAssistant {
public:
    ScriptedChat(ConversationStore& conversations, ManualMainQueue& queue)
        : conversations_(conversations), queue_(queue) {}

    bool holds = false;
    bool fails = false;
    std::deque<AskVorstelMessage> answers;
    std::deque<std::optional<AskVorstelMessage>> followUps;
    std::vector<ChatAssistant::Stage> stages;
    std::vector<Uuid> superseded;
    std::vector<std::string> questions;
    std::vector<std::pair<Uuid, bool>> decisions;
    std::function<void(const Stage&)> lastStageHook;
    int warmUps = 0;

    Task<AskVorstelMessage> ask(std::string question, std::function<void(const Stage&)> onStage,
                                std::stop_token stop) override {
        questions.push_back(std::move(question));
        lastStageHook = onStage;
        for (const auto& stage : stages) onStage(stage);
        if (fails) throw std::runtime_error("the engine broke");
        if (!holds) co_return nextAnswer();
        auto wait = [this](Resume<AskVorstelMessage> resume) { waiting_.push_back(resume); };
        AskVorstelMessage stopped;
        co_return co_await awaitResume<AskVorstelMessage>(queue_, wait, stopped, stop);
    }
    Task<std::optional<AskVorstelMessage>> afterDecision(LedgerMutationProposal proposal, bool confirmed) override {
        decisions.emplace_back(proposal.id, confirmed);
        if (!holds) co_return nextFollowUp();
        auto wait = [this](Resume<std::optional<AskVorstelMessage>> resume) { waitingFollowUps_.push_back(resume); };
        co_return co_await awaitResume<std::optional<AskVorstelMessage>>(queue_, wait, std::nullopt);
    }
    std::vector<Uuid> drainSupersededCards() override { return std::exchange(superseded, {}); }
    void scope(const Uuid& businessID) override { conversations_.scope(businessID); }
    ConversationStore& conversations() override { return conversations_; }
    void warmUp() override { ++warmUps; }

    // Answers every waiting question with the next answers of the script.
    void release() {
        auto waiting = std::exchange(waiting_, {});
        for (auto& resume : waiting) resume(nextAnswer());
        queue_.runPending();
    }
    void releaseFollowUps() {
        auto waiting = std::exchange(waitingFollowUps_, {});
        for (auto& resume : waiting) resume(nextFollowUp());
        queue_.runPending();
    }
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    AskVorstelMessage nextAnswer() {
        if (answers.empty()) return AskVorstelMessage::answer("ok");
        AskVorstelMessage answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
    std::optional<AskVorstelMessage> nextFollowUp() {
        if (followUps.empty()) return std::nullopt;
        auto reply = std::move(followUps.front());
        followUps.pop_front();
        return reply;
    }

    ConversationStore& conversations_;
    ManualMainQueue& queue_;
    std::vector<Resume<AskVorstelMessage>> waiting_;
    std::vector<Resume<std::optional<AskVorstelMessage>>> waitingFollowUps_;
};

}  // namespace vorstel::testing
