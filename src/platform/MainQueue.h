#pragma once
// MainQueue: the main thread's queue of work. The store and its services live on the main
// thread; background work hands its results back by posting here.
//
//   post(task)             runs the task on the main thread after what is already queued (FIFO)
//   postAfter(delay, task) runs it once the delay has passed; the handle can call it off
//
// Thread-safety: post and postAfter may be called from any thread. Tasks run one at a time on
// the main thread. TimerHandle::cancel may be called from any thread; a task already running
// is not interrupted.
//
// ManualMainQueue (tests) runs tasks only when the test asks and keeps virtual time;
// EventLoopMainQueue runs a real loop on the thread that calls run().

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace vorstel {

class TimerHandle {
public:
    // A handle that controls nothing.
    TimerHandle() = default;

    // Stops the task if it has not started; harmless afterwards, and on every copy.
    void cancel();
    bool isCancelled() const;

private:
    friend class MainQueue;
    struct State;
    explicit TimerHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> task) = 0;
    virtual TimerHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;

protected:
    // For implementations: a new handle, and whether a handle says its task may still run.
    static TimerHandle makeHandle();
    static bool isLive(const TimerHandle& handle);
};

// Virtual time starts at 0 and moves only through advance(). Timers due at the same moment run
// in the order they were posted; a plain post counts as a timer due now.
class ManualMainQueue final : public MainQueue {
public:
    void post(std::function<void()> task) override;
    TimerHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

    // Runs every task that is due now, including those the tasks post; returns how many ran.
    int runPending();
    // Moves virtual time forward, running each task as its time comes, in time order, including
    // tasks posted along the way that fall due within the step.
    int advance(std::chrono::milliseconds step);
    std::chrono::milliseconds now() const;
    // Tasks still to run, now or later; cancelled ones do not count.
    int pendingCount() const;
    // Waits (in real time) until a task due now is queued, for tests whose results come from
    // worker threads. False on timeout.
    bool waitForPosts(std::chrono::milliseconds timeout);

private:
    struct Entry {
        std::function<void()> task;
        TimerHandle handle;
    };
    using Slot = std::pair<std::int64_t, std::uint64_t>;  // due time in ms, posting sequence

    void enqueue(std::chrono::milliseconds delay, std::function<void()> task, TimerHandle handle);
    // Runs the earliest live task due by `limit`; false when there is none.
    bool runOneDueBy(std::int64_t limit);

    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::map<Slot, Entry> entries_;
    std::int64_t now_ = 0;
    std::uint64_t sequence_ = 0;
};

// A real loop on the steady clock.
class EventLoopMainQueue final : public MainQueue {
public:
    void post(std::function<void()> task) override;
    TimerHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

    // Runs tasks and timers on the calling thread until quit(). The thread that calls run() is
    // the main thread for as long as it runs.
    void run();
    // Makes run() return after the task in progress, or makes the next run() return at once.
    void quit();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::function<void()> task;
        TimerHandle handle;
    };
    using Slot = std::pair<Clock::time_point, std::uint64_t>;

    void enqueue(Clock::time_point due, std::function<void()> task, TimerHandle handle);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Slot, Entry> entries_;
    std::uint64_t sequence_ = 0;
    bool quitRequested_ = false;
};

}  // namespace vorstel
