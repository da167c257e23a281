#pragma once
// SerialQueue: background work on one worker thread of its own, one task at a time, in the order
// submitted. The label names the queue in logs and names the thread ("com.vorstel.ledger-save").
//
// The result-returning async runs the work on the worker and posts the completion, with the
// result, to a MainQueue; completions therefore arrive on the main thread in submission order.
//
// Thread-safety: async may be called from any thread, including from a task on this queue.
// waitUntilIdle must not be called from the queue's own tasks. The destructor runs everything
// already queued, then joins the worker; nothing may be submitted once it has begun.
// A task that throws is logged and dropped (its completion, if any, is never posted).

#include "platform/MainQueue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace vorstel {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    void async(std::function<void()> work);

    // Runs `work` here, then posts `completion(result)` to `main`. `main` must outlive the work.
    template <class Work, class Completion>
    void async(Work work, MainQueue& main, Completion completion) {
        using R = std::invoke_result_t<Work&>;
        async([work = std::move(work), &main, completion = std::move(completion)]() mutable {
            if constexpr (std::is_void_v<R>) {
                work();
                main.post(std::move(completion));
            } else {
                // Held by a shared pointer so move-only results can travel inside std::function.
                auto result = std::make_shared<R>(work());
                main.post([completion = std::move(completion), result]() mutable { completion(std::move(*result)); });
            }
        });
    }

    // Returns once every task submitted so far has finished.
    void waitUntilIdle();

private:
    void workerLoop();

    const std::string label_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last, so it starts after everything it uses exists
};

}  // namespace vorstel
