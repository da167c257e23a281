/*
 * Works out the profile figures that fall back to a fixed value when unset, and reads and writes
 * the category budgets under lower-case keys, so "Rent" and "rent" reach the same entry.
 */
#include "model/Business.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <cmath>

namespace vorstel {

double Business::effectiveIncomeTaxReserveRate() const {
    // NaN fails this comparison too and falls through to the default.
    if (incomeTaxReserveRate && *incomeTaxReserveRate > 0) return *incomeTaxReserveRate;
    return usageMode == AppUsageMode::business ? kDefaultBusinessIncomeTaxReserveRate : 0.0;
}

double Business::effectiveSafetyBuffer() const { return safetyBuffer.value_or(0.0); }

bool Business::hasConfirmedOpeningBalance() const { return openingBalance && *openingBalance > 0; }

std::optional<double> Business::categoryBudget(std::string_view category) const {
    auto it = categoryBudgets.find(text::lowercased(category));
    if (it == categoryBudgets.end()) return std::nullopt;
    return it->second;
}

void Business::setCategoryBudget(std::string_view category, std::optional<double> amount) {
    const std::string key = text::lowercased(category);
    // Rounding comes before the test below: 0.004 becomes 0 and removes the entry instead of being
    // stored as a budget.
    const double rounded = amount ? roundMoney(*amount) : 0.0;
    // `!(rounded > 0)` also removes NaN; an infinite budget is no budget the books can carry.
    if (!(rounded > 0) || !std::isfinite(rounded)) {
        categoryBudgets.erase(key);
        return;
    }
    categoryBudgets[key] = rounded;
}

}  // namespace vorstel
