#include "kit/WorkerPool.h"

#include "kit/Processors.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vorstel {

WorkerPool& WorkerPool::shared() {
    // Never destroyed: a worker may still be finishing a task of a static object at exit.
    static WorkerPool* const pool = new WorkerPool(processorsAvailable());
    return *pool;
}

WorkerPool::WorkerPool(std::size_t workers) {
    threads_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers: the waiters run what is left
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and nothing left that a group waits for
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        runTask(std::move(task));
        lock.lock();
    }
}

void WorkerPool::runTask(Task task) {
    std::exception_ptr failure;
    try {
        task.work();
    } catch (...) {
        failure = std::current_exception();
    }
    task.work = nullptr;  // what the task held goes before its group hears it is done
    std::lock_guard lock(mutex_);
    Group& group = *task.group;
    if (failure && !group.failure_) group.failure_ = std::move(failure);
    // Told under the lock: the waiter cannot see the count reach 0, return and take the group
    // down before this is done with it.
    if (--group.pending_ == 0) group.idle_.notify_all();
}

WorkerPool::Group::~Group() { waitQuietly(); }

void WorkerPool::Group::run(std::function<void()> task) {
    {
        std::lock_guard lock(pool_.mutex_);
        ++pending_;
        pool_.tasks_.push_back(Task{this, std::move(task)});
    }
    pool_.queued_.notify_one();
}

bool WorkerPool::Group::runOne() {
    Task task;
    {
        std::lock_guard lock(pool_.mutex_);
        auto mine = std::find_if(pool_.tasks_.begin(), pool_.tasks_.end(),
                                 [this](const Task& queued) { return queued.group == this; });
        if (mine == pool_.tasks_.end()) return false;
        task = std::move(*mine);
        pool_.tasks_.erase(mine);
    }
    pool_.runTask(std::move(task));
    return true;
}

bool WorkerPool::Group::done() {
    std::lock_guard lock(pool_.mutex_);
    return pending_ == 0;
}

void WorkerPool::Group::waitQuietly() {
    while (runOne()) {}
    // What is left runs on workers; none of it can come back to the queue.
    std::unique_lock lock(pool_.mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
}

void WorkerPool::Group::wait() {
    waitQuietly();
    std::exception_ptr failure;
    {
        std::lock_guard lock(pool_.mutex_);
        failure = std::exchange(failure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace vorstel
