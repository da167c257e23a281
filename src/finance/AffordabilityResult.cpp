#include "finance/AffordabilityResult.h"

#include <fmt/format.h>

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

// The whole part, fraction cut toward zero, no separators; "-0" never appears. Works for any finite
// double, so no conversion to a fixed-width integer can overflow.
std::string whole(double value) {
    double cut = std::trunc(value);
    if (cut == 0) cut = 0;  // folds -0.0
    return fmt::format("{:.0f}", cut);
}

}  // namespace

AffordabilityResult evaluateAffordability(double targetAmount, double totalCash, double upcomingBills,
                                          double pendingTaxes, double safetyBuffer) {
    const double cashAfter = totalCash - targetAmount;
    const double safeAfter = cashAfter - (upcomingBills + pendingTaxes + safetyBuffer);
    if (!std::isfinite(safeAfter) || !std::isfinite(cashAfter)) {
        return AffordabilityResult{false, kTightBadge, kTightTitle, kUnreadableAdvice, kTightRecommendation};
    }
    if (safeAfter >= 0) {
        return AffordabilityResult{true, kSafeBadge, kSafeTitle,
                                   "This purchase would leave about $" + whole(safeAfter) +
                                       " in Safe to Spend after preserving $" + whole(pendingTaxes) +
                                       " for taxes and $" + whole(upcomingBills) + " for upcoming bills.",
                                   kSafeRecommendation};
    }
    return AffordabilityResult{false, kTightBadge, kTightTitle,
                               "This purchase would leave cash at $" + whole(cashAfter) + ", which dips $" +
                                   whole(-safeAfter) + " below your reserved pool for taxes ($" + whole(pendingTaxes) +
                                   ") and upcoming bills ($" + whole(upcomingBills) + ").",
                               kTightRecommendation};
}

}  // namespace vorstel
