#pragma once
// Money in the books: amounts in records are doubles in currency units; arithmetic that must be
// exact works in integer cents. There is one rounding rule for money: multiply by 100, round to the
// nearest whole number with halves away from zero, divide by 100. Halves are judged on the double
// product, so 1.005 rounds to 1.00 (1.005 × 100 is just below 100.5 in binary) while 0.125 rounds
// to 0.13. Thread-safe: plain functions.

#include "kit/Result.h"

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

// The tax at `rate` (a fraction, read as a decimal of at most nine places) on a whole-cent amount,
// in whole cents: the exact decimal product rounded half away from zero, as tax offices round.
// Not the money rule on the double product, which misses some halves: 5,325.45 at 10 % is
// 532.55, though 5325.45 × 0.1 is a little under 532.545 in binary. Refused for a rate that is not
// finite and for a result beyond kLargestExactCents.
Result<std::int64_t, MoneyError> taxOnCents(std::int64_t cents, double rate);

}  // namespace vorstel
