#pragma once
// A language model for tests, on the manual main queue: available or not as the test sets it, and
// replying at once, when the test answers, or never. It records every prompt, every generation,
// warm-up, unload and shutdown, and whether a reply was asked to stop.

#include "llm/LocalModelBackend.h"
#include "platform/MainQueue.h"
#include "platform/Task.h"

#include <optional>
#include <stop_token>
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

    struct Generation {
        std::vector<Message> messages;
        float temperature = 0;
        int maxTokens = 0;
        std::optional<std::string> grammar;
    };

    std::vector<Prompt> prompts;
    std::vector<Generation> generations;
    std::vector<std::optional<std::string>> warmUps;
    int unloads = 0;
    int shutdowns = 0;
    int stopsSeen = 0;

    bool isAvailable() const override { return available; }

    Task<std::optional<std::string>> respond(std::string systemPrompt, std::string userPrompt,
                                             std::stop_token stop) override {
        prompts.push_back({systemPrompt, userPrompt});
        std::optional<std::string> reply = co_await answer(stop);
        co_return reply;
    }

    Task<std::optional<std::string>> generate(std::vector<Message> messages, float temperature, int maxTokens,
                                              std::optional<std::string> grammar, PartialText,
                                              std::stop_token stop) override {
        generations.push_back({messages, temperature, maxTokens, grammar});
        std::optional<std::string> reply = co_await answer(stop);
        co_return reply;
    }

    void warmUp(std::optional<std::string> head) override { warmUps.push_back(head); }
    void unload() override { ++unloads; }
    void shutdown() override { ++shutdowns; }

    // Answers every call that waits.
    void answerWaiting(std::optional<std::string> reply) {
        for (auto& resume : waiting_) resume(reply);
        waiting_.clear();
    }

private:
    Task<std::optional<std::string>> answer(std::stop_token stop) {
        if (replyAtOnce) co_return *replyAtOnce;
        auto wait = [this](Resume<std::optional<std::string>> resume) { waiting_.push_back(resume); };
        std::stop_token watched;
        if (!ignoresStop) watched = stop;
        auto reply = co_await awaitResume<std::optional<std::string>>(queue_, wait, std::nullopt, watched);
        if (stop.stop_requested()) ++stopsSeen;
        co_return reply;
    }

    MainQueue& queue_;
    std::vector<Resume<std::optional<std::string>>> waiting_;
};

}  // namespace vorstel::testing
