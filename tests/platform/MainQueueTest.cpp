/*
 * Exercises two queues that run tasks on one thread while other threads may post to them.
 * ManualMainQueue has a clock of its own and runs tasks only when the test calls runPending or
 * advance, so its timers can be checked to the millisecond without waiting. EventLoopMainQueue
 * uses real time and blocks in run() until a task or an earlier call asks it to quit. In both,
 * postAfter gives a TimerHandle through which the timer can be called off.
 */
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

TEST(ManualMainQueue, RunsPostsInOrderIncludingThoseTheyPost) {
    ManualMainQueue queue;
    Log ran;
    queue.post([&] {
        ran.push_back("a");
        queue.post([&] { ran.push_back("a.child"); });
    });
    queue.post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty()) << "nothing runs until the test drains the queue";
    EXPECT_EQ(queue.pendingCount(), 2);

    // The child is posted while the queue is being drained and lands behind "b". Draining goes on
    // until nothing is due, so it is run and counted in the same call.
    EXPECT_EQ(queue.runPending(), 3);
    EXPECT_EQ(ran, (Log{"a", "b", "a.child"}));
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_EQ(queue.runPending(), 0);
}

TEST(ManualMainQueue, TimersRunInTimeOrderWithTiesInPostingOrder) {
    ManualMainQueue queue;
    Log ran;
    auto record = [&](std::string name) {
        // The name is copied into the task because the parameter is gone by the time the task
        // runs. The time is read when the task runs, so the log shows what the clock said at that
        // moment.
        return [&, name] { ran.push_back(name + "@" + std::to_string(queue.now().count())); };
    };
    queue.postAfter(30ms, record("d"));
    queue.postAfter(10ms, [&] {
        record("a")();
        queue.post(record("a.post"));             // due now, after "b" which was posted earlier
        queue.postAfter(5ms, record("a.timer"));  // due within this advance
        queue.postAfter(95ms, record("a.late"));  // due after it
    });
    queue.postAfter(20ms, record("c"));
    queue.postAfter(10ms, record("b"));
    queue.postAfter(-5ms, record("negative"));  // a delay below zero means now

    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_EQ(queue.advance(9ms), 0);
    // The clock goes from 9 to 100 but stops at each due time on the way, so tasks see 10, 15, 20
    // and 30 and not 100. The timer set for 95 ms is counted from 10, falls due at 105 and stays
    // pending.
    EXPECT_EQ(queue.advance(91ms), 6);
    EXPECT_EQ(ran, (Log{"negative@0", "a@10", "b@10", "a.post@10", "a.timer@15", "c@20", "d@30"}));
    EXPECT_EQ(queue.now(), 100ms);
    EXPECT_EQ(queue.pendingCount(), 1);

    EXPECT_EQ(queue.advance(4ms), 0);
    EXPECT_EQ(queue.advance(1ms), 1);
    EXPECT_EQ(ran.back(), "a.late@105");
}

TEST(ManualMainQueue, CancelledTimersNeverRun) {
    ManualMainQueue queue;
    Log ran;
    TimerHandle cancelled = queue.postAfter(10ms, [&] { ran.push_back("cancelled"); });
    TimerHandle viaCopy = queue.postAfter(10ms, [&] { ran.push_back("via copy"); });
    TimerHandle kept = queue.postAfter(10ms, [&] { ran.push_back("kept"); });
    // Copies of a handle control the same timer, so cancelling through one shows in the other.
    TimerHandle copy = viaCopy;

    cancelled.cancel();
    copy.cancel();
    EXPECT_TRUE(viaCopy.isCancelled());
    // Cancelled timers leave the count at once, without waiting for their due time: three were
    // posted and one remains.
    EXPECT_EQ(queue.pendingCount(), 1);
    queue.advance(10ms);
    EXPECT_EQ(ran, (Log{"kept"}));

    // After the task has run, or on a handle that controls nothing, cancel does nothing harmful.
    kept.cancel();
    TimerHandle().cancel();
    cancelled.cancel();
    EXPECT_EQ(queue.pendingCount(), 0);

    // A timer may call itself off while an earlier task at the same moment runs.
    TimerHandle later;
    // The first task reads the handle only when it runs, after the line below has assigned it.
    // Both timers are due together, so the queue has to check for cancellation right before each
    // task and not when it collects those that are due.
    queue.postAfter(5ms, [&] { later.cancel(); });
    later = queue.postAfter(5ms, [&] { ran.push_back("later"); });
    queue.advance(5ms);
    EXPECT_EQ(ran, (Log{"kept"}));
}

TEST(ManualMainQueue, PostsFromManyThreadsAllArriveInEachThreadsOrder) {
    ManualMainQueue queue;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The vectors need no lock because the posted tasks append to them later, on the
            // test's thread, inside runPending.
            for (int i = 0; i < kEach; ++i) queue.post([&seen, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
        });
    }
    // All threads must be finished before draining, or the count of 2000 could fall short.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(queue.runPending(), kThreads * kEach);
    std::vector<int> expected(kEach);
    for (int i = 0; i < kEach; ++i) expected[static_cast<size_t>(i)] = i;
    for (const auto& perThread : seen) EXPECT_EQ(perThread, expected);
}

TEST(ManualMainQueue, WaitForPostsWakesWhenAWorkerPosts) {
    ManualMainQueue queue;
    queue.postAfter(10ms, [] {});
    // The wait takes real time, but the manual clock stands still, so the 10 ms timer doesn't fall
    // due during these 20 ms.
    EXPECT_FALSE(queue.waitForPosts(20ms)) << "a future timer is not a post due now";

    bool ran = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(10ms);
        queue.post([&] { ran = true; });
    });
    // The five seconds are only an upper limit, as the post ends the wait. Waiting doesn't run the
    // task; runPending below does.
    EXPECT_TRUE(queue.waitForPosts(5s));
    worker.join();
    EXPECT_EQ(queue.runPending(), 1);
    EXPECT_TRUE(ran);
}

TEST(EventLoopMainQueue, RunsPostsAndTimersUntilQuit) {
    EventLoopMainQueue queue;
    Log ran;  // only touched on the loop's thread
    const auto loopThread = std::this_thread::get_id();
    bool allOnLoopThread = true;
    auto record = [&](std::string name) {
        return [&, name] {
            // The loop runs on whichever thread calls run(), here the test's own, whose id was
            // taken above.
            allOnLoopThread = allOnLoopThread && std::this_thread::get_id() == loopThread;
            ran.push_back(name);
        };
    };
    // The timers are far enough off that starting a thread on a loaded machine never outlasts them:
    // a post made after a timer fell due rightly runs after it.
    queue.postAfter(400ms, [&] {
        record("timer 400")();
        queue.quit();
    });
    queue.postAfter(200ms, record("timer 200"));
    TimerHandle cancelled = queue.postAfter(100ms, record("cancelled"));
    cancelled.cancel();
    queue.post(record("post"));
    std::thread other([&] { queue.post(record("from another thread")); });
    // Joining before run() fixes the order of the two posts, so the log can be compared exactly.
    other.join();

    queue.run();
    EXPECT_EQ(ran, (Log{"post", "from another thread", "timer 200", "timer 400"}));
    EXPECT_TRUE(allOnLoopThread);
}

TEST(EventLoopMainQueue, WakesForAPostFromAnotherThreadWhileIdle) {
    EventLoopMainQueue queue;
    std::atomic<bool> ran{false};
    std::thread other([&] {
        std::this_thread::sleep_for(20ms);
        queue.post([&] {
            ran = true;
            queue.quit();
        });
    });
    queue.run();  // would block forever if the post did not wake the loop
    other.join();
    EXPECT_TRUE(ran);
}

TEST(EventLoopMainQueue, QuitBeforeRunReturnsAtOnceLeavingTasksQueued) {
    EventLoopMainQueue queue;
    int ran = 0;
    // A quit made before run() is remembered and used up by the next run(), which returns without
    // touching the queue. The run() after that works normally.
    queue.quit();
    queue.post([&] { ++ran; });
    queue.run();
    EXPECT_EQ(ran, 0);

    // This goes behind the increment left from before, so the increment runs first and the count
    // reaches 1 before the loop ends.
    queue.post([&] { queue.quit(); });
    queue.run();
    EXPECT_EQ(ran, 1) << "the task left behind runs with the next run()";
}

}  // namespace
}  // namespace vorstel
