/*
 * Tasks wait in two queues, ordered by due time and then by posting order, and run one at a time
 * on the thread that drains them. The manual queue keeps its own clock, which moves only as a
 * caller advances it, while the event loop sleeps on the real clock until the next entry is due.
 * Both share cancellation through a flag held jointly by handle and entry, checked just before a
 * task is taken.
 */
#include "platform/MainQueue.h"

#include <algorithm>
#include <atomic>

namespace vorstel {

struct TimerHandle::State {
    std::atomic<bool> cancelled{false};
};

// Only sets the flag: the entry stays queued until it reaches the front and is dropped there. A
// task already taken off the queue still runs.
void TimerHandle::cancel() {
    if (state_) state_->cancelled.store(true);
}

bool TimerHandle::isCancelled() const { return state_ && state_->cancelled.load(); }

TimerHandle MainQueue::makeHandle() { return TimerHandle(std::make_shared<TimerHandle::State>()); }

// A default handle has no state and so counts as live, which is why plain posts can pass one.
bool MainQueue::isLive(const TimerHandle& handle) { return !handle.isCancelled(); }

// MARK: ManualMainQueue

void ManualMainQueue::post(std::function<void()> task) {
    enqueue(std::chrono::milliseconds(0), std::move(task), TimerHandle());
}

TimerHandle ManualMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    TimerHandle handle = makeHandle();
    enqueue(std::max(delay, std::chrono::milliseconds(0)), std::move(task), handle);
    return handle;
}

void ManualMainQueue::enqueue(std::chrono::milliseconds delay, std::function<void()> task, TimerHandle handle) {
    {
        std::lock_guard lock(mutex_);
        // The sequence number breaks ties, so tasks due at the same time run in posting order.
        entries_.emplace(Slot(now_ + delay.count(), sequence_++), Entry{std::move(task), std::move(handle)});
    }
    posted_.notify_all();
}

bool ManualMainQueue::runOneDueBy(std::int64_t limit) {
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        for (;;) {
            if (entries_.empty()) return false;
            auto first = entries_.begin();
            if (!isLive(first->second.handle)) {
                entries_.erase(first);
                continue;
            }
            if (first->first.first > limit) return false;
            // An entry may have been due before the current time; max keeps the clock from going
            // back.
            now_ = std::max(now_, first->first.first);
            entry = std::move(first->second);
            entries_.erase(first);
            break;
        }
    }
    // Called with the lock released, so the task can itself post or read the clock.
    entry.task();
    return true;
}

int ManualMainQueue::runPending() {
    const std::int64_t limit = now().count();
    int ran = 0;
    while (runOneDueBy(limit)) ++ran;
    return ran;
}

// The clock stops at each due time on the way: advancing 100 from 0 with timers at 30 and 70 runs
// them at 30 and 70, then ends at 100. A 20 ms timer posted by the first runs too, at 50.
int ManualMainQueue::advance(std::chrono::milliseconds step) {
    const std::int64_t target = now().count() + std::max<std::int64_t>(step.count(), 0);
    int ran = 0;
    while (runOneDueBy(target)) ++ran;
    std::lock_guard lock(mutex_);
    now_ = target;
    return ran;
}

std::chrono::milliseconds ManualMainQueue::now() const {
    std::lock_guard lock(mutex_);
    return std::chrono::milliseconds(now_);
}

int ManualMainQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& slot) { return isLive(slot.second.handle); }));
}

bool ManualMainQueue::waitForPosts(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A post due later than the manual clock wakes this wait but doesn't end it.
    return posted_.wait_for(lock, timeout, [&] {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const auto& slot) { return slot.first.first <= now_ && isLive(slot.second.handle); });
    });
}

// MARK: EventLoopMainQueue

void EventLoopMainQueue::post(std::function<void()> task) { enqueue(Clock::now(), std::move(task), TimerHandle()); }

TimerHandle EventLoopMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    TimerHandle handle = makeHandle();
    enqueue(Clock::now() + std::max(delay, std::chrono::milliseconds(0)), std::move(task), handle);
    return handle;
}

void EventLoopMainQueue::enqueue(Clock::time_point due, std::function<void()> task, TimerHandle handle) {
    {
        std::lock_guard lock(mutex_);
        entries_.emplace(Slot(due, sequence_++), Entry{std::move(task), std::move(handle)});
    }
    wake_.notify_all();
}

void EventLoopMainQueue::run() {
    std::unique_lock lock(mutex_);
    while (!quitRequested_) {
        if (entries_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = entries_.begin();
        if (!isLive(first->second.handle)) {
            entries_.erase(first);
            continue;
        }
        if (const Clock::time_point due = first->first.first; due > Clock::now()) {
            // Woken early by a new post or quit(), or on time; either way look again.
            wake_.wait_until(lock, due);
            continue;
        }
        Entry entry = std::move(first->second);
        entries_.erase(first);
        lock.unlock();
        entry.task();
        lock.lock();
    }
    // Cleared on the way out so run() can be called again; entries still queued are kept for then.
    quitRequested_ = false;
}

void EventLoopMainQueue::quit() {
    {
        std::lock_guard lock(mutex_);
        quitRequested_ = true;
    }
    wake_.notify_all();
}

}  // namespace vorstel
