#pragma once
// Money in the books: amounts in records are doubles in currency units; arithmetic that must be
// exact works in integer cents. There is one rounding rule for money: multiply by 100, round to the
// nearest whole number with halves away from zero, divide by 100. Halves are judged on the double
// product, so 1.005 rounds to 1.00 (1.005 × 100 is just below 100.5 in binary) while 0.125 rounds
// to 0.13. Thread-safe: plain functions.

#include "platform/Result.h"

#include <cstdint>
#include <string>

namespace vorstel {

// The amount rounded to cents. Not-a-number and infinities come back as they went in.
double roundMoney(double amount);

// The same rule under the name the rest of the system uses for any double value.
inline double currencyRounded(double amount) { return roundMoney(amount); }

enum class MoneyError {
    notFinite,   // not a number, or infinite
    outOfRange,  // more whole cents than a double holds exactly (beyond ±2^53 cents)
};

std::string description(MoneyError error);

// The largest cent count, either side of zero, that a double amount holds exactly.
inline constexpr std::int64_t kLargestExactCents = std::int64_t{1} << 53;

// round(amount × 100) as whole cents, by the money rounding rule.
Result<std::int64_t, MoneyError> toCents(double amount);

// Cents back to currency units. Exact up to kLargestExactCents either side of zero.
double fromCents(std::int64_t cents);

}  // namespace vorstel
