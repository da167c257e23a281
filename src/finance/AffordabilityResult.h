#pragma once
// AffordabilityResult and evaluateAffordability: a fixed-text verdict on whether a purchase fits
// within the cash left after taxes, upcoming bills and a safety buffer. No model is involved.
// Thread-safety: a pure function.

#include <string>

namespace vorstel {

struct AffordabilityResult {
    bool isSafe = false;
    std::string badge;
    std::string title;
    std::string advice;
    std::string recommendation;

    bool operator==(const AffordabilityResult&) const = default;
};

// Safe when what is left after the purchase, the bills, the taxes and the buffer is 0 or more.
// Amounts in the advice are whole numbers with their fraction cut toward zero. The buffer is
// subtracted but never named. An amount that is not a finite number gives the tight verdict with
// a sentence saying the figures could not be read: a purchase is never called safe on figures that
// do not add up.
AffordabilityResult evaluateAffordability(double targetAmount, double totalCash, double upcomingBills,
                                          double pendingTaxes, double safetyBuffer);

}  // namespace vorstel
