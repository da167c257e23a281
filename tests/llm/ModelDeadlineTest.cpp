#include "llm/ModelDeadline.h"

#include "support/FakeModelBackend.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using Reply = std::optional<std::string>;
using testing::FakeModelBackend;

// The outcome of one race as the caller sees it: not finished yet, or finished with a reply.
struct Outcome {
    bool finished = false;
    Reply reply;
};

Task<Reply> race(MainQueue& queue, std::chrono::milliseconds deadline, FakeModelBackend& model) {
    auto ask = [&model](std::stop_token stop) { return model.respond("s", "u", stop); };
    co_return co_await withModelDeadline(queue, deadline, ask);
}

void start(Task<Reply> task, Outcome& outcome) {
    spawn(std::move(task), [&outcome](Reply reply) {
        EXPECT_FALSE(outcome.finished) << "a race finishes once";
        outcome = {true, std::move(reply)};
    });
}

TEST(ModelDeadline, ABodyThatAnswersFirstGivesItsAnswerAtOnce) {
    ManualMainQueue queue;
    struct Case {
        const char* name;
        Reply reply;
    };
    for (const Case& c : {Case{"a reply", "Cash is $500."}, Case{"no reply", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        FakeModelBackend model(queue);
        model.replyAtOnce = c.reply;
        Outcome outcome;
        start(race(queue, 30s, model), outcome);
        queue.runPending();
        EXPECT_TRUE(outcome.finished) << "no waiting for the deadline";
        EXPECT_EQ(outcome.reply, c.reply);
        // The timer still fires later; its stop reaches a body that has already finished.
        queue.advance(30s);
        EXPECT_EQ(model.stopsSeen, 0);
        EXPECT_EQ(queue.pendingCount(), 0);
    }
}

TEST(ModelDeadline, ABodyThatNeverAnswersGivesNothingAtTheDeadlineAndIsStopped) {
    ManualMainQueue queue;
    FakeModelBackend model(queue);
    Outcome outcome;
    start(race(queue, 30s, model), outcome);
    queue.advance(29'999ms);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(model.stopsSeen, 0);

    queue.advance(1ms);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.reply, std::nullopt);
    EXPECT_EQ(model.stopsSeen, 1) << "the body was asked to stop";
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(ModelDeadline, ALateAnswerIsDroppedAndTheCallerResumedOnce) {
    ManualMainQueue queue;
    FakeModelBackend model(queue);
    model.ignoresStop = true;
    Outcome outcome;
    start(race(queue, 8s, model), outcome);
    queue.advance(8s);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.reply, std::nullopt);

    model.answerWaiting("too late");
    queue.runPending();
    EXPECT_EQ(outcome.reply, std::nullopt);
    EXPECT_EQ(model.stopsSeen, 1) << "the body ran on to its end with its token stopped";
}

TEST(ModelDeadline, AnAnswerJustBeforeTheDeadlineWins) {
    ManualMainQueue queue;
    FakeModelBackend model(queue);
    Outcome outcome;
    start(race(queue, 30s, model), outcome);
    queue.advance(29s);
    model.answerWaiting("in time");
    queue.runPending();
    EXPECT_EQ(outcome.reply, "in time");
    queue.advance(1s);
    EXPECT_EQ(outcome.reply, "in time");
}

TEST(ModelDeadline, AZeroDeadlineGivesNothingUnlessTheBodyAnsweredFirst) {
    ManualMainQueue queue;
    FakeModelBackend waiting(queue);
    Outcome late;
    start(race(queue, 0ms, waiting), late);
    queue.runPending();
    EXPECT_TRUE(late.finished);
    EXPECT_EQ(late.reply, std::nullopt);

    FakeModelBackend atOnce(queue);
    atOnce.replyAtOnce = Reply("instant");
    Outcome first;
    start(race(queue, 0ms, atOnce), first);
    queue.runPending();
    EXPECT_EQ(first.reply, "instant");
}

TEST(ModelDeadline, ABodyThatThrowsCountsAsNoAnswer) {
    ManualMainQueue queue;
    Outcome outcome;
    auto task = [](MainQueue& queue) -> Task<Reply> {
        auto crash = [](std::stop_token) -> Task<Reply> {
            throw std::runtime_error("model crashed");
            co_return std::nullopt;
        };
        co_return co_await withModelDeadline(queue, 5s, crash);
    };
    testing::LogCapture log;
    start(task(queue), outcome);
    queue.runPending();
    EXPECT_FALSE(outcome.finished);
    queue.advance(5s);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.reply, std::nullopt);
    EXPECT_TRUE(log.contains("model crashed"));
}

TEST(FirstPastThePost, OnlyTheFirstClaimWins) {
    FirstPastThePost gate;
    EXPECT_TRUE(gate.claim());
    EXPECT_FALSE(gate.claim());
    EXPECT_FALSE(gate.claim());
}

}  // namespace
}  // namespace vorstel
