// The agent's model step over a fake back end: how it asks the model, and its deadline.
#include "agent/AgentModel.h"
#include "platform/MainQueue.h"
#include "support/FakeModelBackend.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

// Drives the model step with a hand-run queue and a fake back end, so a test decides when work
// runs and time passes. Starting a step spawns it with a callback that fills result. The outer
// optional tells whether the step has ended, the inner one whether it brought a reply, so a
// timeout, an unavailable model or a stop shows as a result holding nothing.
struct AgentModelStep : ::testing::Test {
    ManualMainQueue queue;
    FakeModelBackend qwen{queue};
    std::vector<std::string> partials;
    AgentLoop::ModelFunction step =
        AgentModel::make(qwen, queue, [this](const std::string& text) { partials.push_back(text); });

    std::optional<std::optional<std::string>> started(std::vector<LocalModelBackend::Message> messages,
                                                      std::string grammar) {
        // emplace fills the outer optional even when the reply is empty, which marks the step as
        // ended.
        spawn(step(std::move(messages), std::move(grammar)),
              [this](std::optional<std::string> reply) { result.emplace(std::move(reply)); });
        return result;
    }
    std::optional<std::optional<std::string>> result;
};

TEST_F(AgentModelStep, GeneratesGreedilyWithinThreeHundredTokensUnderTheGrammar) {
    qwen.replyAtOnce = std::optional<std::string>(R"({"tool":"listBills","arguments":{}})");
    started({{"system", "s"}, {"user", "bills"}}, "root ::= \"x\"");
    queue.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, R"({"tool":"listBills","arguments":{}})");
    ASSERT_EQ(qwen.generations.size(), 1u);
    EXPECT_EQ(qwen.generations[0].temperature, 0.0f);
    EXPECT_EQ(qwen.generations[0].maxTokens, 300);
    EXPECT_EQ(qwen.generations[0].grammar, "root ::= \"x\"");
    EXPECT_EQ(qwen.generations[0].messages.size(), 2u);
}

TEST_F(AgentModelStep, AReplyLaterThanFortyFiveSecondsIsNothingAndTheModelIsStopped) {
    started({{"user", "bills"}}, "root ::= \"x\"");
    // One millisecond short of the deadline; the next advance reaches 45,000 exactly.
    queue.advance(std::chrono::milliseconds(44'999));
    EXPECT_FALSE(result);
    queue.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    queue.runPending();
    EXPECT_EQ(qwen.stopsSeen, 1);
}

TEST_F(AgentModelStep, AnUnavailableModelIsNotAsked) {
    qwen.available = false;
    started({{"user", "bills"}}, "root ::= \"x\"");
    queue.runPending();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(qwen.generations.empty());
}

TEST_F(AgentModelStep, TheCallersStopEndsTheRunningStepAtOnceAndStartsNoOther) {
    std::stop_source turn;
    // Built again because the fixture's step has no stop token.
    step = AgentModel::make(
        qwen, queue, [this](const std::string& text) { partials.push_back(text); }, turn.get_token());
    started({{"user", "bills"}}, "root ::= \"x\"");
    queue.runPending();
    // No reply was set up, so the generation is still running when the stop comes.
    EXPECT_FALSE(result);
    turn.request_stop();
    queue.runPending();
    ASSERT_TRUE(result) << "no waiting for the 45-second deadline";
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(qwen.stopsSeen, 1);

    // Clears the first outcome, which would otherwise pass for the second.
    result.reset();
    started({{"user", "bills"}}, "root ::= \"x\"");
    queue.runPending();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(qwen.generations.size(), 1u) << "a stopped turn starts no generation";
}

}  // namespace
}  // namespace vorstel::testing
