#pragma once
// HeldSaveQueue: a task handed to a serial queue that does not finish until the test lets it, so
// whatever is queued behind it waits too. A passing test lets it go at once; only a failing one
// waits out the time limit.

#include "platform/SerialQueue.h"

#include <chrono>
#include <future>

namespace vorstel::testing {

struct HeldSaveQueue {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    explicit HeldSaveQueue(SerialQueue& queue) {
        queue.async([held = released] { held.wait_for(std::chrono::seconds(20)); });
    }
    ~HeldSaveQueue() {
        if (!let) release.set_value();
    }
    HeldSaveQueue(const HeldSaveQueue&) = delete;
    HeldSaveQueue& operator=(const HeldSaveQueue&) = delete;
    void letGo() {
        if (let) return;
        let = true;
        release.set_value();
    }
    bool let = false;
};

}  // namespace vorstel::testing
