#include "kit/Money.h"

#include <cmath>

namespace vorstel {
namespace {

// Whole cents as a double, by the money rounding rule (std::round takes halves away from zero).
double roundedCents(double amount) { return std::round(amount * 100.0); }

}  // namespace

double roundMoney(double amount) { return roundedCents(amount) / 100.0; }

std::string description(MoneyError error) {
    switch (error) {
        case MoneyError::notFinite: return "The amount is not a number.";
        case MoneyError::outOfRange: return "The amount is too large to hold in whole cents.";
    }
    return "The amount cannot be used.";
}

Result<std::int64_t, MoneyError> toCents(double amount) {
    if (!std::isfinite(amount)) return makeFailure(MoneyError::notFinite);
    // amount × 100 may overflow to infinity; the range test below refuses that too, before any
    // conversion to an integer could be undefined.
    const double cents = roundedCents(amount);
    if (!(std::fabs(cents) <= double(kLargestExactCents))) return makeFailure(MoneyError::outOfRange);
    return static_cast<std::int64_t>(cents);
}

double fromCents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

Result<std::int64_t, MoneyError> taxOnCents(std::int64_t cents, double rate) {
    if (!std::isfinite(rate)) return makeFailure(MoneyError::notFinite);
    // The rate as whole billionths: the decimal the person set (0.1, 0.13, 0.0825) exactly.
    constexpr double kScale = 1e9;
    const double scaled = std::round(rate * kScale);
    if (!(std::fabs(scaled) <= double(kLargestExactCents))) return makeFailure(MoneyError::outOfRange);
    // Whole cents × billionths reach past 64 bits; the product is exact in 128.
    __extension__ using Wide = __int128;
    const Wide product = static_cast<Wide>(cents) * static_cast<Wide>(scaled);
    const Wide half = static_cast<Wide>(kScale) / 2;
    const Wide rounded = (product >= 0 ? product + half : product - half) / static_cast<Wide>(kScale);
    if (rounded > kLargestExactCents || rounded < -kLargestExactCents) return makeFailure(MoneyError::outOfRange);
    return static_cast<std::int64_t>(rounded);
}

}  // namespace vorstel
