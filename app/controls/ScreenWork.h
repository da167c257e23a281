#pragma once
// ScreenWork: background work that a screen's model hands out and never waits for, so the screen
// may close while the work runs. The work runs on a worker that lasts to the program's end (a
// closed screen's work may still be finishing as it ends), one task at a time in the order handed
// in. Its answer comes back on the model's thread while the model is there; once the model has
// gone, taking its ScreenWork with it, the answer is dropped and the model is never touched.
//
// Thread-safety: made, used and destroyed on the model's thread; the work runs on the worker, and
// the answer runs on the model's thread.

#ifndef Q_MOC_RUN
#include "platform/SerialQueue.h"
#endif

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace vorstel {

class ScreenWork {
    struct Owner;

public:
    // `worker` must last to the program's end (made once and never destroyed); `owner` is the
    // model, whose thread the answers come back on.
    ScreenWork(QObject& owner, SerialQueue& worker);
    ~ScreenWork();
    ScreenWork(const ScreenWork&) = delete;
    ScreenWork& operator=(const ScreenWork&) = delete;

    // What the work hands the owner's thread while it runs (its progress): each step runs there
    // unless the owner is gone by then. Copies may be called from the work any number of times.
    class Progress {
    public:
        void operator()(std::function<void()> step) const { post(owner_, std::move(step)); }

    private:
        friend class ScreenWork;
        explicit Progress(std::shared_ptr<Owner> owner) : owner_(std::move(owner)) {}
        std::shared_ptr<Owner> owner_;
    };
    Progress progress() const { return Progress(owner_); }

    // Runs `work` on the worker, then `answer(result)` on the owner's thread unless it is gone.
    template <class Work, class Answer>
    void run(Work work, Answer answer) {
        using Outcome = std::invoke_result_t<Work&>;
        worker_.async([owner = owner_, work = std::move(work), answer = std::move(answer)]() mutable {
            auto outcome = std::make_shared<Outcome>(work());
            post(owner, [outcome, answer = std::move(answer)]() mutable { answer(std::move(*outcome)); });
        });
    }

    // Returns once the work handed to the worker so far has run, whoever handed it in (tests);
    // its answers then wait on the event loop.
    void waitUntilIdle() { worker_.waitUntilIdle(); }

private:
    // The model while it is there, under the mutex; shared with the work under way.
    struct Owner {
        std::mutex mutex;
        QObject* object = nullptr;
    };
    // Queues `step` to the owner's thread while the owner is there; any thread.
    static void post(const std::shared_ptr<Owner>& owner, std::function<void()> step);

    SerialQueue& worker_;
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
};

}  // namespace vorstel
