#pragma once
// Result<T, E>: the value of an operation that can fail, or the reason it failed.
// Exceptions never cross an area's boundary; fallible operations return this instead.
// Modelled on std::expected (which g++ 12 lacks in C++20 mode), reduced to what we use.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorstel {

template <class E>
struct Failure {
    E error;
};

// makeFailure(e) converts to any Result<T, E>.
template <class E>
Failure<std::decay_t<E>> makeFailure(E&& error) {
    return Failure<std::decay_t<E>>{std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(const T& value) : state_(std::in_place_index<0>, value) {}
    Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <class F, class = std::enable_if_t<std::is_convertible_v<F, E>>>
    Result(Failure<F> failure) : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok() && "value() read from a failed Result");
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok() && "value() read from a failed Result");
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok() && "value() read from a failed Result");
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const {
        assert(!ok() && "error() read from a successful Result");
        return std::get<1>(state_);
    }

    T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

private:
    std::variant<T, E> state_;
};

// Result<void, E>: success carries nothing.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <class F, class = std::enable_if_t<std::is_convertible_v<F, E>>>
    Result(Failure<F> failure) : error_(E(std::move(failure.error))), failed_(true) {}

    static Result success() { return Result(); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& error() const {
        assert(failed_ && "error() read from a successful Result");
        return error_;
    }

private:
    E error_{};
    bool failed_ = false;
};

}  // namespace vorstel
