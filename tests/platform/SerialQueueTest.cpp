/*
 * Checks a queue that runs tasks one at a time on its own worker thread and can hand results to a
 * main queue. Work runs on the worker, while completions wait in a ManualMainQueue until the test
 * calls runPending on its own thread. Most tests call waitUntilIdle before looking at variables
 * the tasks wrote, since several of those are not atomic.
 */
#include "platform/SerialQueue.h"

#include "kit/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

using namespace std::chrono_literals;

TEST(SerialQueue, RunsWorkInOrderOnOneWorkerThread) {
    SerialQueue queue("com.vorstel.ledger-save");
    EXPECT_EQ(queue.label(), "com.vorstel.ledger-save");
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<int> running{0};
    bool overlapped = false;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            // fetch_add returns the count before adding, so anything but 0 means another task is
            // still inside.
            overlapped = overlapped || running.fetch_add(1) != 0;
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            // Tasks 0, 50, 100 and 150 linger, giving later ones a chance to overtake if order
            // were not kept.
            if (i % 50 == 0) std::this_thread::sleep_for(1ms);
            running.fetch_sub(1);
        });
    }
    queue.waitUntilIdle();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_FALSE(overlapped);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    for (auto id : threads) EXPECT_EQ(id, threads.front());
}

TEST(SerialQueue, HandsResultsBackToTheMainQueueInOrder) {
    ManualMainQueue main;
    SerialQueue queue("com.vorstel.test");
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> results;
    bool completionsOnMain = true;
    bool workOffMain = true;
    for (int i = 0; i < 20; ++i) {
        queue.async(
            [&, i] {
                workOffMain = workOffMain && std::this_thread::get_id() != mainThread;
                return i * i;
            },
            main,
            [&](int square) {
                completionsOnMain = completionsOnMain && std::this_thread::get_id() == mainThread;
                results.push_back(square);
            });
    }
    // Idle means the work is done, not the completions: all 20 are still waiting for runPending.
    queue.waitUntilIdle();
    EXPECT_TRUE(results.empty()) << "completions wait for the main queue";
    EXPECT_EQ(main.runPending(), 20);

    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i * i);
    EXPECT_EQ(results, expected);
    EXPECT_TRUE(completionsOnMain);
    EXPECT_TRUE(workOffMain);
}

TEST(SerialQueue, CarriesMoveOnlyResultsAndPlainCompletions) {
    ManualMainQueue main;
    SerialQueue queue("com.vorstel.test");
    std::unique_ptr<int> received;
    bool voidDone = false;
    // A unique_ptr cannot be copied, so the result has to be moved all the way to the completion.
    queue.async([] { return std::make_unique<int>(7); }, main,
                [&](std::unique_ptr<int> value) { received = std::move(value); });
    queue.async([] {}, main, [&] { voidDone = true; });

    ASSERT_TRUE(main.waitForPosts(5s));
    // Makes sure both tasks have finished, whichever of them the wait above noticed.
    queue.waitUntilIdle();
    main.runPending();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(*received, 7);
    EXPECT_TRUE(voidDone);
}

TEST(SerialQueue, DestructionFinishesQueuedWork) {
    std::atomic<int> done{0};
    std::promise<void> release;
    {
        SerialQueue queue("com.vorstel.test");
        // The first task blocks on the gate so that the 50 others pile up behind it. The
        // destructor then has to finish 1 + 50 = 51 tasks.
        queue.async([&, gate = release.get_future().share()] {
            gate.wait();
            ++done;
        });
        for (int i = 0; i < 50; ++i) queue.async([&] { ++done; });
        release.set_value();
    }
    EXPECT_EQ(done.load(), 51);
}

TEST(SerialQueue, ATaskThatThrowsIsReportedAndTheQueueGoesOn) {
    ManualMainQueue main;
    std::vector<std::string> lines;
    log::setSink([&](log::Level, const std::string& line) { lines.push_back(line); });
    bool completed = false;
    bool later = false;
    {
        SerialQueue queue("com.vorstel.test");
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a completion taking an int.
        queue.async([]() -> int { throw std::runtime_error("disk on fire"); }, main, [&](int) { completed = true; });
        queue.async([&] { later = true; });
        queue.waitUntilIdle();
    }
    log::setSink({});
    // Run after the failure to show that no completion was posted for it.
    main.runPending();
    EXPECT_TRUE(later);
    EXPECT_FALSE(completed) << "a failed task never reports success";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[SerialQueue] a task on com.vorstel.test failed: disk on fire");
}

}  // namespace
}  // namespace vorstel
