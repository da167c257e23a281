#pragma once
// OptionalBox<T>: a std::optional<T> kept in a heap block of its own, so a record holds one pointer
// (8 bytes) for it whether it is set or not. For members that a record held by the million seldom
// sets (a journal entry's chain links). It reads as the optional would: tested as a bool, read with
// * and ->, compared by value, set from a T or std::nullopt and taken as a std::optional. A copy
// copies the value.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorstel {

template <class T>
class OptionalBox {
public:
    using value_type = T;

    OptionalBox() noexcept = default;
    OptionalBox(std::nullopt_t) noexcept {}  // NOLINT(google-explicit-constructor): reads as an optional
    OptionalBox(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT(google-explicit-constructor)
    OptionalBox(const std::optional<T>& value) {                             // NOLINT(google-explicit-constructor)
        if (value) value_ = std::make_unique<T>(*value);
    }
    OptionalBox(const OptionalBox& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    OptionalBox(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(const OptionalBox& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    OptionalBox& operator=(OptionalBox&&) noexcept = default;
    OptionalBox& operator=(std::nullopt_t) noexcept {
        value_.reset();
        return *this;
    }
    OptionalBox& operator=(T value) {
        emplace(std::move(value));
        return *this;
    }

    bool has_value() const noexcept { return value_ != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    T& operator*() noexcept { return *value_; }
    const T& operator*() const noexcept { return *value_; }
    T* operator->() noexcept { return value_.get(); }
    const T* operator->() const noexcept { return value_.get(); }
    const T& value() const {
        if (!value_) throw std::bad_optional_access();
        return *value_;
    }
    template <class U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
    }
    template <class... Args>
    T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() noexcept { value_.reset(); }
    std::optional<T> optional() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }
    operator std::optional<T>() const { return optional(); }  // NOLINT(google-explicit-constructor)

    friend bool operator==(const OptionalBox& a, const OptionalBox& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const OptionalBox& a, std::nullopt_t) noexcept { return !a.has_value(); }
    // Spelled out, so that the standard optional's comparison with any value is not taken instead.
    friend bool operator==(const OptionalBox& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    // A value compared with what the box holds (a std::string box with a text literal, say).
    template <class U>
    requires(!std::is_same_v<U, OptionalBox> && !std::is_same_v<U, std::optional<T>> &&
             !std::is_same_v<U, std::nullopt_t>) friend bool
    operator==(const OptionalBox& a, const U& b) {
        return a.has_value() && *a == b;
    }

private:
    std::unique_ptr<T> value_;
};

}  // namespace vorstel
