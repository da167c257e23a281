#pragma once
// Whether a set of books serves personal and household money or a small business. The business
// profile holds the mode of the open books; a transaction may carry the mode it belongs to.
// The raw value is both the stored text and the text shown for the mode.

#include "kit/EnumRaw.h"

#include <array>
#include <cstdint>

namespace vorstel {

enum class AppUsageMode : std::uint8_t { personal, business };

template <>
struct EnumRaw<AppUsageMode> {
    static constexpr std::array<EnumCase<AppUsageMode>, 2> cases{{
        {AppUsageMode::personal, "Personal & Daily Life"},
        {AppUsageMode::business, "Small Business & Freelance"},
    }};
};

}  // namespace vorstel
