#pragma once
// OptionalNumber: a std::optional<double> in the eight bytes of the double, for records held by
// the million (a transaction's tax amount and rate). "No value" is one signalling NaN with a
// payload of its own, told apart by its bits: arithmetic only ever yields quiet NaNs and the JSON
// reader yields no NaN at all, so no number a program computes or reads stands for it. Any other
// NaN, quiet or signalling, is a value, held and compared as the optional holds and compares it
// (a NaN equals nothing, not even itself). It reads as the optional would: tested as a bool, read
// with * and value(), set from a double, a std::optional<double> or std::nullopt, compared with
// either, and taken as a std::optional<double>.

#include <bit>
#include <cstdint>
#include <optional>

namespace vorstel {

class OptionalNumber {
public:
    using value_type = double;

    // The bits that stand for "no value": exponent all ones, the quiet bit clear, a payload of ours.
    static constexpr std::uint64_t kAbsentBits = 0x7FF5'7A1C'E0D0'0B0EULL;

    constexpr OptionalNumber() noexcept = default;
    constexpr OptionalNumber(std::nullopt_t) noexcept {}  // NOLINT(google-explicit-constructor): reads as an optional
    constexpr OptionalNumber(double value) noexcept : value_(value) {}     // NOLINT(google-explicit-constructor)
    constexpr OptionalNumber(const std::optional<double>& value) noexcept  // NOLINT(google-explicit-constructor)
        : value_(value ? *value : absent()) {}

    constexpr OptionalNumber& operator=(std::nullopt_t) noexcept {
        reset();
        return *this;
    }
    constexpr OptionalNumber& operator=(double value) noexcept {
        value_ = value;
        return *this;
    }
    constexpr OptionalNumber& operator=(const std::optional<double>& value) noexcept {
        value_ = value ? *value : absent();
        return *this;
    }

    constexpr bool has_value() const noexcept { return std::bit_cast<std::uint64_t>(value_) != kAbsentBits; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    constexpr double& operator*() noexcept { return value_; }
    constexpr const double& operator*() const noexcept { return value_; }
    constexpr double value() const {
        if (!has_value()) throw std::bad_optional_access();
        return value_;
    }
    constexpr double value_or(double fallback) const noexcept { return has_value() ? value_ : fallback; }
    constexpr double& emplace(double value) noexcept {
        value_ = value;
        return value_;
    }
    constexpr void reset() noexcept { value_ = absent(); }
    constexpr std::optional<double> optional() const noexcept {
        return has_value() ? std::optional<double>(value_) : std::nullopt;
    }
    // NOLINTNEXTLINE(google-explicit-constructor): reads as an optional
    constexpr operator std::optional<double>() const noexcept { return optional(); }

    // As the optional compares: both without a value, or both with one and the numbers equal.
    friend constexpr bool operator==(const OptionalNumber& a, const OptionalNumber& b) noexcept {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == b.value_);
    }
    friend constexpr bool operator==(const OptionalNumber& a, std::nullopt_t) noexcept { return !a.has_value(); }
    // Spelled out, so that the standard optional's comparison with any value is not taken instead.
    friend constexpr bool operator==(const OptionalNumber& a, const std::optional<double>& b) noexcept {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == *b);
    }
    friend constexpr bool operator==(const OptionalNumber& a, double b) noexcept {
        return a.has_value() && a.value_ == b;
    }

private:
    static constexpr double absent() noexcept { return std::bit_cast<double>(kAbsentBits); }

    double value_ = absent();
};

static_assert(sizeof(OptionalNumber) == sizeof(double));

}  // namespace vorstel
