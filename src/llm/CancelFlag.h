#pragma once
// CancelFlag: a stop request shared between the thread that asks for the stop and the model's own
// thread, which looks at it between prompt chunks and between reply tokens. Set once, never cleared.
//
// Thread-safety: set and isSet may be called from any thread.

#include <mutex>

namespace vorstel {

class CancelFlag {
public:
    void set() {
        std::lock_guard hold(lock_);
        cancelled_ = true;
    }
    bool isSet() const {
        std::lock_guard hold(lock_);
        return cancelled_;
    }

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
};

}  // namespace vorstel
