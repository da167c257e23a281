// The business profile with its feature switches.
#include "store/AccountingStore.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

// An absent value passes, since an unset field holds no number to check; only a set NaN or
// infinity fails.
bool finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

// Every number of the profile can be written to the books.
bool hasOnlyFiniteNumbers(const Business& business) {
    if (!finite(business.customTaxRate) || !finite(business.incomeTaxReserveRate) || !finite(business.safetyBuffer) ||
        !finite(business.openingBalance))
        return false;
    // Only the amounts are tested, not the category keys, and a profile without budgets passes.
    return std::all_of(business.categoryBudgets.begin(), business.categoryBudgets.end(),
                       [](const auto& budget) { return std::isfinite(budget.second); });
}

}  // namespace

// The shared last step of updateBusiness and the four switches. It does not check the profile's
// numbers or texts, so a caller bringing in new values must do that first.
StoreResult AccountingStore::storeBusiness(Business business) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

StoreResult AccountingStore::updateBusiness(const Business& business) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // This comes first because it also covers the category budgets, which refuseMoneySettings is
    // not given.
    if (!hasOnlyFiniteNumbers(business)) return makeFailure(StoreRefusal::notFinite);
    // The same limits as updateFinancialSettings: a profile handed in whole cannot get round them.
    if (auto refused = refuseMoneySettings(business.safetyBuffer, business.openingBalance, business.customTaxRate,
                                           business.incomeTaxReserveRate))
        return makeFailure(*refused);
    for (const auto& entry : business.taxRateHistory) {
        // NaN has to be caught here: both comparisons below are false for it, so it would pass as
        // a valid rate. Rates are fractions, so 0.21 is accepted and 21 is refused.
        if (!std::isfinite(entry.rate)) return makeFailure(StoreRefusal::notFinite);
        if (entry.rate < 0 || entry.rate > 1) return makeFailure(StoreRefusal::rateOutOfRange);
    }
    if (anyTooLong({business.name, business.country, business.businessType}))
        return makeFailure(StoreRefusal::textTooLong);
    return storeBusiness(business);
}

// Takes the profile into memory even when the books are read-only, unlike storeBusiness, and then
// skips only the save.
void AccountingStore::adoptOpenedBusiness(Business business) {
    setCurrentBusiness(std::move(business));
    if (!readOnlyReason()) saveData();
}

// Each switch copies the whole profile, changes one flag and hands it to storeBusiness, which
// makes the read-only check. A refusal therefore discards the copy and leaves the current profile
// as it was.
StoreResult AccountingStore::toggleStockCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasStockEnabled = enabled;
    return storeBusiness(std::move(business));
}

StoreResult AccountingStore::toggleInvoicesCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasInvoicesEnabled = enabled;
    return storeBusiness(std::move(business));
}

StoreResult AccountingStore::toggleBillsCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasBillsEnabled = enabled;
    return storeBusiness(std::move(business));
}

StoreResult AccountingStore::toggleBankingCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasBankingEnabled = enabled;
    return storeBusiness(std::move(business));
}

}  // namespace vorstel
