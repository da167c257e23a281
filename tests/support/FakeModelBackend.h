#pragma once
// A language model for tests, on the manual main queue: available or not as the test sets it, and
// replying at once, when the test answers, or never. It records every prompt and whether a reply
// was asked to stop.

#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"
#include "platform/Task.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class FakeModelBackend final : public LocalModelBackend {
public:
    struct Prompt {
        std::string system;
        std::string user;
    };

    explicit FakeModelBackend(MainQueue& queue) : queue_(queue) {}

    bool available = true;
    // Set: every call replies with it at once. Unset: calls wait for answerWaiting() or a stop.
    std::optional<std::optional<std::string>> replyAtOnce;
    // When set, a waiting call does not watch its stop token.
    bool ignoresStop = false;

    std::vector<Prompt> prompts;
    int stopsSeen = 0;

    bool isAvailable() const override { return available; }

    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop) override {
        prompts.push_back({systemPrompt, userPrompt});
        if (replyAtOnce) co_return *replyAtOnce;
        auto wait = [this](Resume<std::optional<std::string>> resume) { waiting_.push_back(resume); };
        std::stop_token watched;
        if (!ignoresStop) watched = stop;
        auto reply = co_await awaitResume<std::optional<std::string>>(queue_, wait, std::nullopt, watched);
        if (stop.stop_requested()) ++stopsSeen;
        co_return reply;
    }

    // Answers every call that waits.
    void answerWaiting(std::optional<std::string> reply) {
        for (auto& resume : waiting_) resume(reply);
        waiting_.clear();
    }

private:
    MainQueue& queue_;
    std::vector<Resume<std::optional<std::string>>> waiting_;
};

}  // namespace vorstel::testing
