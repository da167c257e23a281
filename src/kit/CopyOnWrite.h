#pragma once
// CopyOnWrite<T>: a value that its owner edits in place and can hand to another thread as an
// immutable share without copying it. Handing out a share costs one reference count; the owner's
// next edit copies the value only while some share of it is still held, so a background writer
// that encodes a share and lets it go costs the owner nothing.
//
// Thread-safety: the owner (one thread) calls every member. Other threads only read and release
// the shares they were given. Only the owner makes new shares, so once the owner sees itself as the
// only holder no other thread can still be reading; the acquire fence orders those readers' last
// reads before the owner's writes.

#include <atomic>
#include <memory>
#include <utility>

namespace vorstel {

template <class T>
class CopyOnWrite {
public:
    CopyOnWrite() : value_(std::make_shared<T>()) {}
    explicit CopyOnWrite(T value) : value_(std::make_shared<T>(std::move(value))) {}

    const T& get() const { return *value_; }
    const T* operator->() const { return value_.get(); }
    const T& operator*() const { return *value_; }

    // An immutable share of the current value, for another thread to read.
    std::shared_ptr<const T> share() const { return value_; }

    // The value to change, copied first when a share of it is still held.
    T& edit() {
        if (value_.use_count() != 1) {
            value_ = std::make_shared<T>(*value_);
        } else {
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *value_;
    }

    void replace(T value) { value_ = std::make_shared<T>(std::move(value)); }

private:
    std::shared_ptr<T> value_;
};

}  // namespace vorstel
