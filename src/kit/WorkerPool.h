#pragma once
// WorkerPool: the program's one set of worker threads, one per processor the process may run on
// (kit/Processors.h), started when the pool is first used and kept for the life of the process.
// Every step that shares its work out (opening's reads and decoding, the chain checks, the walks
// over a whole book, a save's digests) hands its tasks to this pool instead of starting threads of
// its own, so a call costs a few queue operations however often it is made.
//
// Tasks are handed in through a Group, which waits for its own tasks together. A thread that
// waits for a group runs that group's tasks that no worker has taken yet, one after the other,
// so a task may itself share its work out and wait (a walk inside a decoding part), and a group
// finishes even when every worker is busy elsewhere or the pool has no worker at all: nothing a
// waiter waits for can be stuck in the queue behind it. A waiter runs only its own group's tasks,
// never another caller's long one.
//
// Thread-safety: every member may be called on any thread. A Group is used by the thread that
// made it (handing in and waiting), its tasks run anywhere; several threads may wait for one group
// at once (each runs what no worker took, and all return once its tasks are done).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorstel {

class WorkerPool {
public:
    class Group;

    // The program's pool: made on first use, never taken down (tasks of any object, static ones
    // included, may still be waited for while the program ends).
    static WorkerPool& shared();

    // A pool of `workers` threads (0: tasks run only where their group is waited for).
    explicit WorkerPool(std::size_t workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t workers() const { return threads_.size(); }

private:
    struct Task {
        Group* group = nullptr;
        std::function<void()> work;
    };

    void work();
    // Runs a task taken off the queue, then counts it done in its group. Called without the lock.
    void runTask(Task task);

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;  // last, so they start after everything they use exists
};

// Tasks waited for together. The destructor waits for every task handed in (without passing on a
// failure), so a task may refer to anything that lives as long as its group.
class WorkerPool::Group {
public:
    explicit Group(WorkerPool& pool = WorkerPool::shared()) : pool_(pool) {}
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // Hands `task` in; it runs on a worker, or on the waiting thread when no worker took it first.
    void run(std::function<void()> task);
    // Returns once every task handed in so far is done, running those no worker has taken; then
    // passes on the first failure a task threw (once), the other tasks having run to their end.
    void wait();
    // Runs one of this group's tasks that no worker has taken yet on this thread: false when
    // there is none (all are done or running elsewhere).
    bool runOne();
    // Whether every task handed in so far is done.
    bool done();

private:
    friend class WorkerPool;
    void waitQuietly();

    WorkerPool& pool_;
    std::size_t pending_ = 0;       // under pool_.mutex_
    std::condition_variable idle_;  // with pool_.mutex_: pending_ reached 0
    std::exception_ptr failure_;    // under pool_.mutex_
};

}  // namespace vorstel
