/*
 * These tests check the coroutine tasks by running them on the test's own thread against a
 * hand-driven main queue. A task is made, passed to `spawn`, and runs there until its first real
 * wait; its end value reaches the callback given to `spawn`. Waits end by posting to the queue, so
 * a test calls `runPending` or `advance` before it looks at the result. Shared locals such as step
 * lists, optionals and live counts are passed by reference and outlive the tasks that write to
 * them.
 */
#include "platform/Task.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using Steps = std::vector<std::string>;

// Counts its own copies that are alive, to see when a coroutine frame holding one is freed.
struct Tracker {
    explicit Tracker(int& alive) : alive(&alive) { ++*this->alive; }
    // Declaring this copy constructor leaves the type without a move constructor, so moving a
    // parameter into a coroutine frame counts as a copy too.
    Tracker(const Tracker& other) : alive(other.alive) { ++*alive; }
    ~Tracker() { --*alive; }
    int* alive;
};

// The step is recorded by the body, not by the call, so the list shows when the task really ran.
Task<int> answer(Steps& steps, int value) {
    steps.push_back("answer " + std::to_string(value));
    co_return value;
}

Task<void> noteDone(Steps& steps) {
    steps.push_back("void task");
    co_return;
}

// Each await finishes before the next task is made, which fixes the order of the steps; the result
// is 2 + 40 = 42.
Task<int> sumOfAnswers(Steps& steps) {
    const int a = co_await answer(steps, 2);
    co_await noteDone(steps);
    const int b = co_await answer(steps, 40);
    co_return a + b;
}

TEST(Task, RunsOnlyWhenStartedAndHandsValuesUpThroughAwaits) {
    Steps steps;
    Task<int> task = sumOfAnswers(steps);
    EXPECT_TRUE(steps.empty()) << "making a task runs none of it";

    std::optional<int> result;
    spawn(std::move(task), [&](int value) { result = value; });
    // Nothing here waits on the queue, so the whole chain ran inside spawn.
    EXPECT_EQ(result, 42);
    EXPECT_EQ(steps, (Steps{"answer 2", "void task", "answer 40"}));
}

TEST(Task, ATaskNeverStartedIsFreedWithItsParameters) {
    int alive = 0;
    {
        auto holds = [](Tracker) -> Task<int> { co_return 1; };
        // The temporary tracker is gone at the end of this statement, so the count of 1 that
        // follows is the frame's own copy.
        Task<int> task = holds(Tracker(alive));
        EXPECT_EQ(alive, 1) << "the parameter lives in the task's frame";
    }
    EXPECT_EQ(alive, 0);
}

// The references must outlive the wait, while the unnamed tracker is held by value so that its
// count falls when the frame is freed. -1 is the fallback value of the wait.
Task<int> waitForResume(MainQueue& queue, std::vector<Resume<int>>& kept, Tracker) {
    auto keep = [&](Resume<int> resume) { kept.push_back(resume); };
    co_return co_await awaitResume<int>(queue, keep, -1);
}

TEST(Task, AWaitContinuesOnTheMainQueueWithTheFirstValueGiven) {
    ManualMainQueue queue;
    int alive = 0;
    std::vector<Resume<int>> kept;
    std::optional<int> result;
    spawn(waitForResume(queue, kept, Tracker(alive)), [&](int value) { result = value; });
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(alive, 1);

    // The first call settles the value as 7 but only queues the continuation, so `result` stays
    // empty until `runPending`.
    EXPECT_TRUE(kept[0](7));
    EXPECT_FALSE(kept[0](8)) << "a wait ends once";
    EXPECT_FALSE(result) << "the task goes on only when the main queue runs it";
    queue.runPending();
    EXPECT_EQ(result, 7);
    EXPECT_EQ(alive, 0) << "a spawned task frees itself when it ends";
    EXPECT_TRUE(kept[0].hasFinished());
}

TEST(Task, AResumeDroppedUncalledEndsTheWaitWithItsFallback) {
    ManualMainQueue queue;
    int alive = 0;
    std::vector<Resume<int>> kept;
    std::optional<int> result;
    spawn(waitForResume(queue, kept, Tracker(alive)), [&](int value) { result = value; });
    // This destroys the last copies of the resume without a call; the fallback still arrives
    // through the queue.
    kept.clear();
    queue.runPending();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(alive, 0);
}

TEST(Task, AResumeFromAWorkerThreadContinuesOnTheThreadThatRunsTheQueue) {
    ManualMainQueue queue;
    std::optional<std::thread::id> continuedOn;
    // The references are parameters, not captures, because a coroutine frame keeps its parameters
    // while captures stay in the lambda object.
    auto task = [](MainQueue& queue, std::optional<std::thread::id>& continuedOn) -> Task<void> {
        auto fromAThread = [](Resume<int> resume) { std::thread([resume] { resume(1); }).detach(); };
        co_await awaitResume<int>(queue, fromAThread, 0);
        continuedOn = std::this_thread::get_id();
    };
    spawn(task(queue, continuedOn));
    // This blocks in real time, for at most five seconds, since the detached thread may not have
    // posted yet.
    ASSERT_TRUE(queue.waitForPosts(5s));
    queue.runPending();
    EXPECT_EQ(continuedOn, std::this_thread::get_id());
}

TEST(Task, RunOnDoesTheWorkOnTheWorkerAndComesBackToTheMainQueue) {
    ManualMainQueue queue;
    SerialQueue worker("com.vorstel.test-worker");
    std::thread::id workedOn;
    std::optional<std::string> result;
    auto task = [](SerialQueue& worker, MainQueue& queue, std::thread::id& workedOn) -> Task<std::string> {
        auto work = [&workedOn] {
            workedOn = std::this_thread::get_id();
            return std::string("worked");
        };
        co_return co_await runOn(worker, queue, work, std::string("fallback"));
    };
    spawn(task(worker, queue, workedOn), [&](std::string value) { result = value; });
    ASSERT_TRUE(queue.waitForPosts(5s));
    queue.runPending();
    EXPECT_EQ(result, "worked");
    EXPECT_NE(workedOn, std::this_thread::get_id());
}

Task<std::string> sleepThenSay(MainQueue& queue, std::chrono::milliseconds delay, std::stop_token stop) {
    const bool slept = co_await sleepFor(queue, delay, stop);
    co_return slept ? "woke" : "stopped";
}

TEST(Task, SleepEndsWhenTheTimeHasPassedOrWhenStopIsRequested) {
    ManualMainQueue queue;
    std::stop_source stop;
    std::vector<std::string> results;
    // Each result carries the queue's manual time, so "stopped@40" shows both how the sleep ended
    // and when.
    const auto record = [&](std::string value) {
        results.push_back(value + "@" + std::to_string(queue.now().count()));
    };

    spawn(sleepThenSay(queue, 100ms, stop.get_token()), record);
    // An empty stop token can never be stopped, so this sleep runs its full 100 ms: 40 from the
    // first advance and 60 from the second.
    spawn(sleepThenSay(queue, 100ms, {}), record);
    queue.advance(40ms);
    stop.request_stop();
    queue.runPending();
    EXPECT_EQ(results, (std::vector<std::string>{"stopped@40"}));
    queue.advance(60ms);
    EXPECT_EQ(results, (std::vector<std::string>{"stopped@40", "woke@100"}));

    // A task already stopped does not wait at all.
    spawn(sleepThenSay(queue, 100ms, stop.get_token()), record);
    // No queue run comes between, so the answer was given inside `spawn`, with the clock still at
    // 100.
    EXPECT_EQ(results.back(), "stopped@100");
}

Task<int> throwsAfter(Steps& steps) {
    co_await noteDone(steps);
    throw std::runtime_error("books unreadable");
}

Task<int> catchesInner(Steps& steps) {
    try {
        // The await rethrows the inner task's exception here, so an ordinary catch handles it and
        // the task ends with -1.
        co_return co_await throwsAfter(steps);
    } catch (const std::runtime_error& error) {
        steps.push_back(std::string("caught ") + error.what());
    }
    co_return -1;
}

TEST(Task, AnExceptionReachesTheAwaitingTaskAndSpawnLogsAnUncaughtOne) {
    Steps steps;
    std::optional<int> result;
    spawn(catchesInner(steps), [&](int value) { result = value; });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(steps, (Steps{"void task", "caught books unreadable"}));

    // The capture must exist before `spawn`, because the task fails and is logged within that
    // call.
    testing::LogCapture log;
    bool called = false;
    spawn(throwsAfter(steps), [&](int) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("[Task] a task ended with an error: books unreadable"));
}

Task<long> countUp(int times) {
    long total = 0;
    for (int i = 0; i < times; ++i) total += co_await [](int v) -> Task<int> { co_return v; }(1);
    co_return total;
}

// g++ 12 destroys a lambda written inside a co_await expression twice; the awaiting functions
// refuse one, so the mistake cannot compile.
template <class Start>
concept AcceptedAsStart = requires(MainQueue& queue, Start&& start) {
    // A named callable deduces `Start` as an lvalue reference and is forwarded as one; a temporary
    // is forwarded as an rvalue, which must make this expression invalid.
    awaitResume<int>(queue, std::forward<Start>(start), 0);
};
template <class Work>
concept AcceptedAsWork = requires(SerialQueue& worker, MainQueue& queue, Work&& work) {
    runOn(worker, queue, std::forward<Work>(work), 0);
};

TEST(Task, CallablesMustBeNamedBeforeTheyAreAwaited) {
    auto start = [](Resume<int>) {};
    static_assert(AcceptedAsStart<decltype(start)&>);
    static_assert(!AcceptedAsStart<decltype(start)>);
    auto work = [] { return 1; };
    static_assert(AcceptedAsWork<decltype(work)&>);
    static_assert(!AcceptedAsWork<decltype(work)>);
}

TEST(Task, LongChainsOfAwaitsDoNotGrowTheStack) {
    std::optional<long> result;
    // Each of the 200,000 awaits ends at once and adds 1. If every completion left a nested call
    // behind, the stack would grow with the count.
    spawn(countUp(200'000), [&](long value) { result = value; });
    EXPECT_EQ(result, 200'000);
}

}  // namespace
}  // namespace vorstel
