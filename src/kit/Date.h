#pragma once
// Date: a moment in time, as seconds since 2001-01-01 00:00:00 UTC (the reference date).
// This is the number the records' JSON carries, so a decoded date round-trips exactly.
// A Date has no time zone; calendar questions go through Calendar with its zone injected.

#include <compare>
#include <cstdint>

namespace vorstel {

struct Date {
    // Seconds from the Unix epoch (1970-01-01) to the reference date (2001-01-01).
    static constexpr double kUnixToReference = 978307200.0;

    double secondsSinceReference = 0;

    static constexpr Date fromReferenceSeconds(double seconds) { return Date{seconds}; }
    static constexpr Date fromUnixSeconds(double seconds) { return Date{seconds - kUnixToReference}; }
    constexpr double unixSeconds() const { return secondsSinceReference + kUnixToReference; }

    constexpr Date addingSeconds(double seconds) const { return Date{secondsSinceReference + seconds}; }
    // Seconds from `other` to this date (positive when this is later).
    constexpr double secondsSince(Date other) const { return secondsSinceReference - other.secondsSinceReference; }

    friend constexpr auto operator<=>(Date, Date) = default;
    friend constexpr bool operator==(Date, Date) = default;
};

}  // namespace vorstel
