#pragma once
// Raw values of enumerations. Enumerations of the books are stored as their raw value, often a
// display text ("Receipt Scan", "View only"). Reading accepts only the exact raw value: case-sensitive,
// untrimmed, never the case name.
//
// An enumeration opts in by specialising EnumRaw with its cases in declaration order:
//
//   template <> struct EnumRaw<RepeatFrequency> {
//       static constexpr std::array<EnumCase<RepeatFrequency>, 5> cases{{
//           {RepeatFrequency::oneTime, "One time"}, ...}};
//   };

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

template <class E>
struct EnumCase {
    E value;
    std::string_view raw;
};

template <class E>
struct EnumRaw;  // specialised per enumeration

template <class E>
concept RawEnum = requires {
    EnumRaw<E>::cases;
};

template <RawEnum E>
constexpr std::string_view rawValue(E value) {
    for (const auto& c : EnumRaw<E>::cases)
        if (c.value == value) return c.raw;
    return {};
}

// The case whose raw value is exactly `raw`, or nothing.
template <RawEnum E>
constexpr std::optional<E> enumFromRaw(std::string_view raw) {
    for (const auto& c : EnumRaw<E>::cases)
        if (c.raw == raw) return c.value;
    return std::nullopt;
}

// Every case, in declaration order.
template <RawEnum E>
constexpr const auto& allCases() {
    return EnumRaw<E>::cases;
}

}  // namespace vorstel
