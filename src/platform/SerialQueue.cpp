/*
 * Runs submitted tasks one at a time, in order, on a single worker thread. The task list and the
 * running and stopping flags are shared under one mutex, and one condition variable signals
 * changes to them. Destruction lets the tasks already queued finish before it joins the worker.
 */
#include "platform/SerialQueue.h"

#include "kit/Log.h"

#include <pthread.h>

#include <cassert>
#include <exception>

namespace vorstel {
namespace {

// Thread names hold 15 characters; the last part of the label says the most.
std::string threadName(const std::string& label) {
    // "com.vorstel.secret-requests" gives "secret-requests", exactly 15 characters; a label
    // without a dot is used from its start.
    auto dot = label.rfind('.');
    std::string name = (dot == std::string::npos) ? label : label.substr(dot + 1);
    return name.substr(0, 15);
}

}  // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), worker_([this] { workerLoop(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SerialQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        assert(!stopping_ && "work is never submitted to a queue that is being destroyed");
        tasks_.push_back(std::move(work));
    }
    // The worker and waitUntilIdle callers wait on the same condition variable, so waking just one
    // could pick a thread that has no use for the news.
    changed_.notify_all();
}

void SerialQueue::waitUntilIdle() {
    assert(std::this_thread::get_id() != worker_.get_id() && "a queue's own task would wait for itself forever");
    std::unique_lock lock(mutex_);
    // An empty list is not enough: a task leaves the list before it runs, and running_ covers that
    // time.
    changed_.wait(lock, [&] { return tasks_.empty() && !running_; });
}

void SerialQueue::workerLoop() {
    pthread_setname_np(pthread_self(), threadName(label_).c_str());
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !tasks_.empty() || stopping_; });
        if (tasks_.empty()) return;  // stopping, and everything queued has run
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        // Tasks run unlocked, so others can queue work meanwhile and a task can call async on its
        // own queue.
        lock.unlock();
        // An exception leaving the thread function would end the process; here it costs only the
        // one task.
        try {
            task();
        } catch (const std::exception& exception) {
            log::error("[SerialQueue]", "a task on {} failed: {}", label_, exception.what());
        } catch (...) {
            log::error("[SerialQueue]", "a task on {} failed", label_);
        }
        task = nullptr;  // captured state goes before the queue reports idle
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace vorstel
