/*
 * Judges whether a purchase fits the cash at hand and words the verdict. The price comes off the
 * cash first, then the bills, taxes and buffer together; the sign of what remains picks the badge,
 * title and advice. Figures that are not finite get a negative verdict with a text of its own.
 */
#include "finance/AffordabilityResult.h"

#include "kit/MoneyText.h"

#include <cmath>

namespace vorstel {

namespace {

constexpr const char* kSafeBadge = "Within Safe Buffer";
constexpr const char* kTightBadge = "Tight Cash Flow";
constexpr const char* kSafeTitle = "Within current estimated buffer";
constexpr const char* kTightTitle = "Exceeds estimated safe buffer";
constexpr const char* kSafeRecommendation =
    "Manageable within your current business cash reserves and planned commitments.";
constexpr const char* kTightRecommendation =
    "Consider waiting for upcoming customer payments before completing this purchase.";
constexpr const char* kUnreadableAdvice =
    "These figures could not be read, so this purchase cannot be checked against your reserved pool.";

// "$" and the whole part, fraction cut toward zero, no separators; "-$0" never appears. Works for
// any finite double, so no conversion to a fixed-width integer can overflow.
std::string affordabilityDollars(double value) { return moneytext::whole(std::trunc(value)); }

}  // namespace

AffordabilityResult evaluateAffordability(double targetAmount, double totalCash, double upcomingBills,
                                          double pendingTaxes, double safetyBuffer) {
    const double cashAfter = totalCash - targetAmount;
    // With cash 1000, a purchase of 300, bills 200, taxes 150 and a buffer of 100, 700 stays in
    // cash and 250 is left over.
    const double safeAfter = cashAfter - (upcomingBills + pendingTaxes + safetyBuffer);
    // Must come before the sign test: an infinite remainder would pass as affordable, and a NaN
    // would fall through to the shortfall text.
    if (!std::isfinite(safeAfter) || !std::isfinite(cashAfter)) {
        return AffordabilityResult{false, kTightBadge, kTightTitle, kUnreadableAdvice, kTightRecommendation};
    }
    // Exactly 0 left still counts as affordable.
    if (safeAfter >= 0) {
        return AffordabilityResult{true, kSafeBadge, kSafeTitle,
                                   "This purchase would leave about " + affordabilityDollars(safeAfter) +
                                       " in Safe to Spend after preserving " + affordabilityDollars(pendingTaxes) +
                                       " for taxes and " + affordabilityDollars(upcomingBills) + " for upcoming bills.",
                                   kSafeRecommendation};
    }
    // The remainder is below 0 here, so it is negated to read as a shortfall: -50.75 is written as
    // "$50".
    return AffordabilityResult{false, kTightBadge, kTightTitle,
                               "This purchase would leave cash at " + affordabilityDollars(cashAfter) +
                                   ", which dips " + affordabilityDollars(-safeAfter) +
                                   " below your reserved pool for taxes (" + affordabilityDollars(pendingTaxes) +
                                   ") and upcoming bills (" + affordabilityDollars(upcomingBills) + ").",
                               kTightRecommendation};
}

}  // namespace vorstel
