#pragma once
// Clock: where the time of day comes from. Code that needs "now" takes a Clock so tests can
// hold time still or move it on; nothing else reads the wall clock.
//
// Thread-safety: every Clock may be read from any thread. FakeClock may also be set from any
// thread; a read sees either the old or the new time, never a torn value.

#include "kit/Date.h"

#include <mutex>

namespace vorstel {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

// The real wall clock.
class SystemClock final : public Clock {
public:
    Date now() const override;
};

// A clock that only moves when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Date start = Date{}) : now_(start) {}

    Date now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void set(Date date) {
        std::lock_guard lock(mutex_);
        now_ = date;
    }
    void advance(double seconds) {
        std::lock_guard lock(mutex_);
        now_ = now_.addingSeconds(seconds);
    }

private:
    mutable std::mutex mutex_;
    Date now_;
};

}  // namespace vorstel
