#pragma once
// withModelDeadline: a time limit on one call into an on-device language model. A back end cannot
// be interrupted inside a library call, so the call and a timer race: whichever finishes first
// gives the answer. When the timer wins the caller gets nothing (what a back end gives when it has
// no text) and goes on with its rule-based path, while the model call is asked to stop through its
// stop token.
//
//   auto ask = [&](std::stop_token stop) { return qwen.respond(system, user, stop); };
//   std::optional<std::string> reply = co_await withModelDeadline(main, 30s, ask, callerStop);
//
// - The body is a named callable (see the compiler fault in platform/Task.h), called once, at once,
//   with the token the deadline stops. The task it returns must not refer to the callable (pass
//   what it needs as parameters): the task may run on after the caller has gone.
// - The body's own result, empty or not, when it finishes first; nothing when the deadline passes
//   first. Never throws and never finishes twice; a body that throws counts as one that never
//   answers.
// - The timer is the main queue's (monotonic, and virtual on a manual queue). It is never withdrawn:
//   it fires at the deadline even after the body won, finds the race decided and requests a stop
//   that no longer matters.
// - The caller may give up first (a new question, the chat closed) through `callerStop`: the body is
//   stopped as at the deadline, and the caller gets nothing at once. A caller already stopped does
//   not start the body at all.
// - Stopping is cooperative: a body that ignores its token runs on, and its late result is dropped.
//
// Thread-safety: call on the main thread; the racers meet on the main queue, and the gate makes the
// choice atomic in any case.

#include "platform/MainQueue.h"
#include "platform/Task.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace vorstel {

// The gate the two racers of one call share: exactly one claim() ever returns true.
class FirstPastThePost {
public:
    bool claim() {
        std::lock_guard hold(lock_);
        if (done_) return false;
        done_ = true;
        return true;
    }

private:
    std::mutex lock_;
    bool done_ = false;
};

namespace detail {

template <class Reply>
Task<Reply> raceModelDeadline(MainQueue& queue, std::chrono::milliseconds deadline,
                              std::shared_ptr<std::stop_source> stop, Task<Reply> body, std::stop_token callerStop) {
    if (callerStop.stop_requested()) co_return Reply();
    auto gate = std::make_shared<FirstPastThePost>();
    std::optional<std::stop_callback<std::function<void()>>> onCallerStop;
    auto race = [&queue, deadline, &stop, &gate, &body, &callerStop, &onCallerStop](Resume<Reply> resume) {
        spawn(std::move(body), [gate, resume](Reply reply) {
            if (gate->claim()) resume(std::move(reply));
        });
        std::function<void()> giveUp = [gate, resume, stop] {
            if (gate->claim()) resume(Reply());
            stop->request_stop();
        };
        onCallerStop.emplace(callerStop, std::move(giveUp));
        queue.postAfter(deadline, [gate, resume, stop] {
            if (gate->claim()) resume(Reply());
            stop->request_stop();
        });
    };
    Reply reply = co_await awaitResume<Reply>(queue, race, Reply());
    co_return reply;
}

}  // namespace detail

template <class Body, class BodyTask = std::invoke_result_t<Body&, std::stop_token>>
BodyTask withModelDeadline(MainQueue& queue, std::chrono::milliseconds deadline, Body& body,
                           std::stop_token callerStop = {}) {
    using Reply = typename BodyTask::value_type;
    static_assert(std::is_same_v<Reply, std::optional<typename Reply::value_type>>,
                  "a model call answers with an optional value");
    auto stop = std::make_shared<std::stop_source>();
    BodyTask started = body(stop->get_token());
    return detail::raceModelDeadline<Reply>(queue, deadline, std::move(stop), std::move(started),
                                            std::move(callerStop));
}
// A body written in place inside the co_await expression: see the compiler fault in Task.h.
template <class Body, class BodyTask = std::invoke_result_t<Body&, std::stop_token>>
BodyTask withModelDeadline(MainQueue& queue, std::chrono::milliseconds deadline, Body&& body,
                           std::stop_token callerStop = {}) = delete;

}  // namespace vorstel
