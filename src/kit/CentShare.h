#pragma once
// centShare: a proportional part of a sum of whole cents, worked out exactly. Any thread.

#include <cstdint>

namespace vorstel {

// round(cents × part ÷ whole) with halves away from zero, exactly (no binary rounding of the
// product); all three are whole cents, `whole` above 0. Cents stay under 2^53, so the product
// needs the 128 bits.
inline std::int64_t centShare(std::int64_t cents, std::int64_t part, std::int64_t whole) {
    __extension__ using WideCents = __int128;
    const WideCents product = static_cast<WideCents>(cents) * part;
    const WideCents twice = 2 * product + (product >= 0 ? whole : -whole);
    return static_cast<std::int64_t>(twice / (2 * static_cast<WideCents>(whole)));
}

}  // namespace vorstel
