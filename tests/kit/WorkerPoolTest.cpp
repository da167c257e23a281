#include "kit/WorkerPool.h"

#include "kit/JsonCoding.h"
#include "kit/ThreadParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace vorstel {
namespace {

// The threads of this process as the kernel counts them.
std::size_t threadsOfProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Every part of every step runs on a thread that was already there when the steps began: the
// count of the process's threads seen from inside the parts never rises above it.
TEST(WorkerPool, RepeatedParallelStepsStartNoThread) {
    std::vector<int> numbers(20'000);
    std::iota(numbers.rbegin(), numbers.rend(), 0);
    runInParts(8, [](std::size_t) {});  // the pool is made by the first step
    const std::size_t before = threadsOfProcess();
    std::atomic<std::size_t> most = 0;
    const auto look = [&] {
        const std::size_t now = threadsOfProcess();
        for (std::size_t seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
    };
    for (int round = 0; round < 50; ++round) {
        runInParts(8, [&](std::size_t) { look(); });
        forEachInParts(numbers.size(), 8, [&](std::size_t, std::size_t index) {
            if (index % 5'000 == 0) look();
        });
        auto sorted = numbers;
        sortInParts(sorted, std::less<>{}, 8);
        ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        ASSERT_TRUE(json::runInParallel(numbers.size(), 8, 100, [&](std::size_t, std::size_t) {
            look();
            return true;
        }));
    }
    EXPECT_GT(most.load(), 0u);
    EXPECT_LE(most.load(), before);
    EXPECT_LE(threadsOfProcess(), before);
}

// A task that shares its own work out and waits for it finishes however few workers there are,
// none at all included: a waiter runs its group's tasks that no worker has taken.
TEST(WorkerPool, NestedGroupsFinishWithFewOrNoWorkers) {
    for (const std::size_t workers : {0u, 1u, 3u}) {
        WorkerPool pool(workers);
        std::atomic<int> leaves = 0;
        {
            WorkerPool::Group outer(pool);
            for (int i = 0; i < 6; ++i)
                outer.run([&] {
                    WorkerPool::Group inner(pool);
                    for (int j = 0; j < 5; ++j) inner.run([&] { ++leaves; });
                    inner.wait();
                });
            outer.wait();
        }
        EXPECT_EQ(leaves.load(), 30) << workers << " workers";
    }
}

TEST(WorkerPool, AWaiterRunsOnlyItsOwnGroupsTasks) {
    WorkerPool pool(0);
    WorkerPool::Group first(pool);
    WorkerPool::Group second(pool);
    bool firstRan = false;
    bool secondRan = false;
    first.run([&] { firstRan = true; });
    second.run([&] { secondRan = true; });
    second.wait();
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(firstRan) << "another caller's task ran in this wait";
    EXPECT_FALSE(first.done());
    first.wait();
    EXPECT_TRUE(firstRan);
}

TEST(WorkerPool, AFailureIsPassedOnOnceAfterTheOtherTasksRan) {
    WorkerPool pool(2);
    WorkerPool::Group group(pool);
    std::atomic<int> finished = 0;
    for (int i = 0; i < 8; ++i)
        group.run([&, i] {
            if (i == 3) throw std::runtime_error("task 3 failed");
            ++finished;
        });
    EXPECT_THROW(group.wait(), std::runtime_error);
    EXPECT_EQ(finished.load(), 7);
    group.run([&] { ++finished; });
    EXPECT_NO_THROW(group.wait()) << "the failure was passed on already";
    EXPECT_EQ(finished.load(), 8);
}

}  // namespace
}  // namespace vorstel
