#pragma once
// RepeatFrequency: how often something recurs. Stored as its raw value text.

#include "kit/EnumRaw.h"

#include <array>

namespace vorstel {

enum class RepeatFrequency { oneTime, weekly, fortnightly, monthly, yearly };

template <>
struct EnumRaw<RepeatFrequency> {
    static constexpr std::array<EnumCase<RepeatFrequency>, 5> cases{{
        {RepeatFrequency::oneTime, "One time"},
        {RepeatFrequency::weekly, "Weekly"},
        {RepeatFrequency::fortnightly, "Fortnightly"},
        {RepeatFrequency::monthly, "Monthly"},
        {RepeatFrequency::yearly, "Yearly"},
    }};
};

}  // namespace vorstel
