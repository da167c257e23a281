/*
 * Races a model body against a deadline and a caller's stop in virtual time, and checks what ends
 * the race, when, and with which reply. race builds the coroutine over a fake model, and start
 * spawns it on the manual queue and records its end in an Outcome. Time stands still unless a test
 * moves the queue on, so a race must be driven with runPending or advance before its outcome is
 * read. A last test checks the one-shot gate by itself, without a queue.
 */
#include "llm/ModelDeadline.h"

#include "support/FakeModelBackend.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using Reply = std::optional<std::string>;
using testing::FakeModelBackend;

// The outcome of one race as the caller sees it: not finished yet, or finished at a moment of
// virtual time with a reply.
struct Outcome {
    bool finished = false;
    // No case expects -1 ms, so a race that never ended cannot pass for one that ended at 0 ms.
    std::chrono::milliseconds at{-1};
    Reply reply;
};

// The queue and the model are held by reference across the suspension, so both must outlive the
// task.
Task<Reply> race(MainQueue& queue, std::chrono::milliseconds deadline, FakeModelBackend& model,
                 std::stop_token callerStop) {
    // The body gets the token that withModelDeadline hands it, not callerStop, so the deadline can
    // stop it as well as the caller.
    auto ask = [&model](std::stop_token stop) { return model.respond("s", "u", stop); };
    co_return co_await withModelDeadline(queue, deadline, ask, callerStop);
}

void start(ManualMainQueue& queue, Task<Reply> task, Outcome& outcome) {
    spawn(std::move(task), [&queue, &outcome](Reply reply) {
        // A reply at 31 s after a deadline at 8 s would fail here if it resumed the caller a
        // second time.
        EXPECT_FALSE(outcome.finished) << "a race finishes once";
        outcome = {true, queue.now(), std::move(reply)};
    });
}

struct RaceCase {
    const char* name;
    std::chrono::milliseconds deadline;
    // Set: the body replies with it at once. Unset: the body waits for an answer or a stop.
    std::optional<Reply> replyAtOnce;
    bool bodyIgnoresStop = false;
    // When the waiting body answers, and with what.
    std::optional<std::chrono::milliseconds> answerAt;
    Reply answer;
    // When the caller gives up; a negative time means before the race starts.
    std::optional<std::chrono::milliseconds> callerStopAt;
    // What the caller sees, and when.
    std::chrono::milliseconds finishedAt;
    Reply expected;
    int stopsSeen = 0;
    bool bodyStarted = true;
};

TEST(ModelDeadline, TheFirstOfBodyDeadlineAndCallerDecides) {
    const RaceCase cases[] = {
        {"a reply before the deadline comes at once",
         30s,
         Reply("Cash is $500."),
         false,
         {},
         {},
         {},
         0ms,
         "Cash is $500.",
         0},
        {"no reply, quickly, comes at once", 30s, Reply(), false, {}, {}, {}, 0ms, std::nullopt, 0},
        {"a reply just before the deadline wins", 30s, {}, false, 29s, "in time", {}, 29s, "in time", 0},
        {"a body that never answers gives nothing at the deadline and is stopped",
         30s,
         {},
         false,
         {},
         {},
         {},
         30s,
         std::nullopt,
         1},
        {"a late reply is dropped and the caller resumed once", 8s, {}, true, 31s, "too late", {}, 8s, std::nullopt, 1},
        {"a deadline of 0 gives nothing to a body still waiting", 0ms, {}, false, {}, {}, {}, 0ms, std::nullopt, 1},
        {"a deadline of 0 gives the reply of a body that answered at once",
         0ms,
         Reply("instant"),
         false,
         {},
         {},
         {},
         0ms,
         "instant",
         0},
        {"a caller that gives up gets nothing at once and the body is stopped",
         30s,
         {},
         false,
         {},
         {},
         5s,
         5s,
         std::nullopt,
         1},
        {"a caller that gave up before does not start the body",
         30s,
         {},
         false,
         {},
         {},
         -1ms,
         0ms,
         std::nullopt,
         0,
         false},
        {"giving up after the reply changes nothing", 30s, Reply("kept"), false, {}, {}, 1s, 0ms, "kept", 0},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ManualMainQueue queue;
        FakeModelBackend model(queue);
        model.replyAtOnce = c.replyAtOnce;
        model.ignoresStop = c.bodyIgnoresStop;
        std::stop_source caller;
        // The stop is requested before the race is spawned, so the token is already stopped when
        // withModelDeadline first sees it.
        if (c.callerStopAt && c.callerStopAt->count() < 0) caller.request_stop();

        Outcome outcome;
        start(queue, race(queue, c.deadline, model, caller.get_token()), outcome);
        queue.runPending();

        // The events in time order, each followed by what it lets run.
        std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> events;
        if (c.answerAt) events.push_back({*c.answerAt, [&] { model.answerWaiting(c.answer); }});
        if (c.callerStopAt && c.callerStopAt->count() >= 0)
            events.push_back({*c.callerStopAt, [&] { caller.request_stop(); }});
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [at, event] : events) {
            // advance takes a distance, not a moment, which is why the events must be in ascending
            // order. It also passes timers due on the way: with a deadline of 8 s and an answer at
            // 31 s, the race has ended at 8 s before the answer is given.
            queue.advance(at - queue.now());
            event();
            queue.runPending();
        }
        // Runs past the deadline even when something else ended the race, so that the timer is
        // gone before pendingCount is read. With a deadline of 30 s and a caller's stop at 5 s,
        // this advances 85 s.
        queue.advance(c.deadline + 60s - queue.now());

        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.at, c.finishedAt);
        EXPECT_EQ(outcome.reply, c.expected);
        EXPECT_EQ(model.stopsSeen, c.stopsSeen) << "whether the body was asked to stop while it waited";
        EXPECT_EQ(model.prompts.size(), c.bodyStarted ? 1u : 0u);
        EXPECT_EQ(queue.pendingCount(), 0) << "the timer fired, nothing is left behind";
    }
}

TEST(ModelDeadline, ABodyThatThrowsCountsAsNoAnswer) {
    ManualMainQueue queue;
    Outcome outcome;
    // The queue is a parameter and not a capture, because a coroutine frame keeps its parameters
    // but not the captures of its lambda.
    auto task = [](MainQueue& queue) -> Task<Reply> {
        auto crash = [](std::stop_token) -> Task<Reply> {
            throw std::runtime_error("model crashed");
            // Never reached, but it makes the lambda a coroutine, so the exception is thrown
            // inside the task and not by the call that creates it.
            co_return std::nullopt;
        };
        co_return co_await withModelDeadline(queue, 5s, crash);
    };
    testing::LogCapture log;
    start(queue, task(queue), outcome);
    queue.runPending();
    // The exception does not end the race: the caller still waits the full 5 s and then gets
    // nothing.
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
