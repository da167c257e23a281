#pragma once
// Task<T>: one awaited chain of steps on the main queue (an assistant turn, a model reply, a
// download), written as a C++20 coroutine instead of nested callbacks.
//
//   Task<std::optional<std::string>> reply(MainQueue& main, std::string prompt, std::stop_token stop) {
//       if (!co_await sleepFor(main, 200ms, stop)) co_return std::nullopt;  // stopped
//       auto generateText = [prompt] { return generate(prompt); };  // owns its copy: it may outlive the wait
//       co_return co_await runOn(worker, main, generateText, std::optional<std::string>(), stop);
//   }
//
// The rules every task keeps:
// - Lazy. Calling a coroutine that returns a Task runs none of it. It runs when another task awaits
//   it (at once, inside the awaiting task) or when `spawn` starts it (at once, on the calling thread),
//   up to its first suspension.
// - Resumed on the main queue. A task waits for something outside itself only through
//   `awaitResume` (or `sleepFor` and `runOn`, built on it), and those always continue the task by
//   posting to a MainQueue, even when the event came from a worker thread or happened at once. So a
//   task's own code runs only on the main thread, one step at a time, like any other posted work.
//   Awaiting another Task does not hop: the inner task runs straight away and the outer one carries
//   on the moment it finishes. The stack grows with how deeply tasks await each other, never with
//   how many awaits a task makes in turn.
// - Cancelled through std::stop_token. A task that can be stopped takes a std::stop_token parameter
//   and hands it to what it awaits; `awaitResume` and `sleepFor` finish early, with their fallback,
//   once stop is requested. Cancellation is cooperative: nothing is torn down from outside, a task
//   that ignores its token runs to its end.
// - Owned. A Task owns its coroutine: destroying a Task that never ran frees it unrun, and an
//   awaited task is freed when the awaiting expression ends. `spawn` hands the task to itself; it
//   frees itself when it finishes. A task waiting on a Resume that is dropped uncalled still
//   finishes (with the fallback); a task whose Resume is kept but never called waits for ever.
// - Exceptions. An exception that leaves a task is rethrown to whoever awaits it; `spawn` logs it
//   ("[Task] ...") and drops it, and the completion is not called.
//
// Thread-safety: tasks run on the main thread. A Resume may be called, copied and dropped on any
// thread; the MainQueue it posts to must outlive it.
//
// A compiler fault to write around: g++ 12 destroys twice a temporary made with braces inside a
// co_await expression (a lambda that captures by copy, a struct written as `Point{x, y}`) and the
// result of `a ? b : c` there, which frees memory still in use. Make such values named variables
// before the co_await. The functions below that take a callable (awaitResume, runOn, and
// withModelDeadline in llm/) accept only a named one, so that slip does not compile. Temporaries
// made by a constructor call (`std::string("x")`, `std::optional<int>()`) are safe.

#include "kit/Log.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace vorstel {

template <class T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;  // the task awaiting this one, if any
    // True while the awaiting task is still starting this one: a task that finishes then leaves
    // its awaiter to carry on by itself, so a loop of awaits that finish at once never nests.
    bool startingInline = false;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }

    // A task that finishes after a wait hands the thread to the awaiting task; a task nobody
    // awaits, or one still being started, just stops here.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> finished) noexcept {
            TaskPromiseBase& promise = finished.promise();
            if (promise.startingInline || !promise.continuation) return std::noop_coroutine();
            return promise.continuation;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    template <class U>
    requires std::is_constructible_v<T, U&&>
    void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
    T take() {
        if (exception) std::rethrow_exception(exception);
        assert(value && "a finished task holds its value");
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (exception) std::rethrow_exception(exception);
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    // False for a task that was moved from.
    bool isValid() const { return static_cast<bool>(handle_); }

    // `co_await makeTask()` or `co_await std::move(task)` runs the task to its end and gives its value.
    auto operator co_await() && noexcept {
        assert(handle_ && "a task is awaited once, and not after it was moved from");
        struct Awaiter {
            std::coroutine_handle<promise_type> task;
            bool await_ready() noexcept { return task.done(); }
            // Runs the task up to its first wait. Finished already: the awaiting task goes on at
            // once (false). Waiting: the awaiting task stays suspended until the task finishes.
            bool await_suspend(std::coroutine_handle<> awaiting) noexcept {
                promise_type& promise = task.promise();
                promise.continuation = awaiting;
                promise.startingInline = true;
                task.resume();
                promise.startingInline = false;
                return !task.done();
            }
            T await_resume() { return task.promise().take(); }
        };
        return Awaiter{handle_};
    }

private:
    friend struct detail::TaskPromise<T>;
    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}

    void release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    std::coroutine_handle<promise_type> handle_;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// The frame `spawn` runs a task in: starts at once and frees itself at the end.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { log::error("[Task]", "a task's completion failed"); }
    };
};

template <class T, class Done>
Detached runDetached(Task<T> task, Done done) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            done();
        } else {
            done(co_await std::move(task));
        }
    } catch (const std::exception& error) {
        log::error("[Task]", "a task ended with an error: {}", error.what());
    } catch (...) {
        log::error("[Task]", "a task ended with an error");
    }
}

// What one wait shares with the Resume copies that can finish it.
template <class T>
struct ResumeState {
    ResumeState(MainQueue& queue, std::coroutine_handle<> waiter, std::optional<T>* slot, T fallback)
        : queue(queue), waiter(waiter), slot(slot), fallback(std::move(fallback)) {}
    ResumeState(const ResumeState&) = delete;
    ResumeState& operator=(const ResumeState&) = delete;

    // The last copy went uncalled: the wait still ends, with the fallback.
    ~ResumeState() { finish(std::move(fallback)); }

    // True for the one call that wins; it posts the continuation with the value.
    bool finish(T value) {
        if (done.exchange(true)) return false;
        queue.post([waiter = waiter, slot = slot, value = std::move(value)]() mutable {
            slot->emplace(std::move(value));
            waiter.resume();
        });
        return true;
    }

    MainQueue& queue;
    std::coroutine_handle<> waiter;
    std::optional<T>* slot;  // in the waiting task's frame; written only on the main thread
    T fallback;
    std::atomic<bool> done{false};
};

}  // namespace detail

// Finishes one wait started by `awaitResume`. Copies share the wait: the first call wins and
// later calls do nothing. Any thread may call it; the waiting task continues on its main queue.
template <class T>
class Resume {
public:
    // Ends the wait with `value`; false when the wait had already ended.
    bool operator()(T value) const { return state_->finish(std::move(value)); }
    bool hasFinished() const { return state_->done.load(); }

private:
    template <class>
    friend struct ResumeAwaiter;
    explicit Resume(std::shared_ptr<detail::ResumeState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::ResumeState<T>> state_;
};

template <class T>
struct ResumeAwaiter {
    // Called once, at once, while the caller's named callable is alive, so it is not copied.
    using Start = std::function<void(Resume<T>)>;

    ResumeAwaiter(MainQueue& queue, Start start, T fallback, std::stop_token stop)
        : queue(queue), start(std::move(start)), fallback(std::move(fallback)), stop(std::move(stop)) {}
    ResumeAwaiter(const ResumeAwaiter&) = delete;
    ResumeAwaiter& operator=(const ResumeAwaiter&) = delete;

    // Already stopped: no wait at all, the fallback at once.
    bool await_ready() const noexcept { return stop.stop_requested(); }

    void await_suspend(std::coroutine_handle<> waiter) {
        auto state = std::make_shared<detail::ResumeState<T>>(queue, waiter, &result, fallback);
        if (stop.stop_possible()) {
            // A weak link, so a wait whose Resume copies are all dropped still ends with the fallback.
            std::weak_ptr<detail::ResumeState<T>> weak = state;
            onStop.emplace(stop, StopCall{weak});
        }
        try {
            start(Resume<T>(state));
        } catch (...) {
            // The exception goes to the task itself; no posted continuation may follow it.
            state->done = true;
            throw;
        }
    }

    T await_resume() {
        onStop.reset();
        if (!result) return std::move(fallback);
        return std::move(*result);
    }

    struct StopCall {
        std::weak_ptr<detail::ResumeState<T>> state;
        void operator()() const {
            if (auto live = state.lock()) live->finish(live->fallback);
        }
    };

    MainQueue& queue;
    Start start;
    T fallback;
    std::stop_token stop;
    std::optional<T> result;
    std::optional<std::stop_callback<StopCall>> onStop;
};

// Suspends the task and calls `start(resume)` at once, on the main thread; the task continues on
// `queue` with the value given to `resume`, from whichever thread calls it. It continues with
// `fallback` when every copy of `resume` is dropped uncalled, or when `stop` is requested first
// (then `start` may not even be called: a task already stopped does not wait).
template <class T, class Start>
ResumeAwaiter<T> awaitResume(MainQueue& queue, Start& start, T fallback, std::stop_token stop = {}) {
    return ResumeAwaiter<T>(queue, std::ref(start), std::move(fallback), std::move(stop));
}
// A callable written in place inside the co_await expression: see the compiler fault above.
template <class T, class Start>
ResumeAwaiter<T> awaitResume(MainQueue& queue, Start&& start, T fallback, std::stop_token stop = {}) = delete;

// Waits `delay` on the main queue's timer; true when the time passed, false when `stop` ended the
// wait first.
inline ResumeAwaiter<bool> sleepFor(MainQueue& queue, std::chrono::milliseconds delay, std::stop_token stop = {}) {
    return ResumeAwaiter<bool>(
        queue, [&queue, delay](Resume<bool> resume) { queue.postAfter(delay, [resume] { resume(true); }); }, false,
        std::move(stop));
}

// Runs a copy of `work` on the serial queue and continues the task on `main` with its result;
// `fallback` when the work threw (the serial queue logs it) or `stop` came first (the work still
// runs to its end, so it must own what it uses).
template <class Work, class R = std::invoke_result_t<Work&>>
ResumeAwaiter<R> runOn(SerialQueue& worker, MainQueue& main, Work& work, R fallback, std::stop_token stop = {}) {
    return ResumeAwaiter<R>(
        main,
        [&worker, work](Resume<R> resume) mutable {
            worker.async([work = std::move(work), resume]() mutable { resume(work()); });
        },
        std::move(fallback), std::move(stop));
}
template <class Work, class R = std::invoke_result_t<Work&>>
ResumeAwaiter<R> runOn(SerialQueue& worker, MainQueue& main, Work&& work, R fallback,
                       std::stop_token stop = {}) = delete;

// Starts the task now, on the calling (main) thread, and lets it run on by itself; `done` is called
// with its value when it finishes. Nothing is called when it ends with an exception (logged).
template <class T, class Done>
void spawn(Task<T> task, Done done) {
    detail::runDetached(std::move(task), std::move(done));
}

template <class T>
void spawn(Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        detail::runDetached(std::move(task), [] {});
    } else {
        detail::runDetached(std::move(task), [](T) {});
    }
}

}  // namespace vorstel
