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
        case MoneyError::notFinite:
            return "The amount is not a number.";
        case MoneyError::outOfRange:
            return "The amount is too large to hold in whole cents.";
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

}  // namespace vorstel
