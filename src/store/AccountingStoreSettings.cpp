// The changes to the book's use, its money settings and its category budgets. The figures they
// bend are worked out by the read side (figures/).
#include "store/AccountingStore.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <cmath>

namespace vorstel {

// Works on a copy of the business and hands it back whole, as the other setters here do. An empty
// result means the change is held in memory and a save was requested; the write itself runs later
// on the save queue, and a failure there reaches noteSave, not this caller.
StoreResult AccountingStore::setUsageMode(AppUsageMode mode) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    Business business = currentBusiness();
    business.usageMode = mode;
    // Setting the business drops the view caches: which transactions count depends on the mode.
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

namespace {

// Rates are fractions of one, both ends included: 0.3 passes, while 30 is refused as
// rateOutOfRange. No rate at all passes, since it asks for no change.
std::optional<StoreRefusal> refusalForRate(const std::optional<double>& rate) {
    if (!rate) return std::nullopt;
    // Must come before the range test: NaN compares false with both bounds and would slip through
    // it.
    if (!std::isfinite(*rate)) return StoreRefusal::notFinite;
    if (*rate < 0 || *rate > 1) return StoreRefusal::rateOutOfRange;
    return std::nullopt;
}

}  // namespace

// Checks the figures in parameter order and returns the first refusal, so a call with several bad
// values reports just one. Absent figures are skipped.
std::optional<StoreRefusal> AccountingStore::refuseMoneySettings(const std::optional<double>& safetyBuffer,
                                                                 const std::optional<double>& openingBalance,
                                                                 const std::optional<double>& customTaxRate,
                                                                 const std::optional<double>& incomeTaxReserveRate) {
    if (safetyBuffer) {
        if (!std::isfinite(*safetyBuffer)) return StoreRefusal::notFinite;
        if (*safetyBuffer < 0) return StoreRefusal::negativeSafetyBuffer;
        if (!toCents(*safetyBuffer)) return StoreRefusal::outOfRange;
    }
    // Unlike the safety buffer, an opening balance may be negative: -250 has no sign test to fail.
    if (openingBalance) {
        if (!std::isfinite(*openingBalance)) return StoreRefusal::notFinite;
        if (!toCents(*openingBalance)) return StoreRefusal::outOfRange;
    }
    if (auto refused = refusalForRate(customTaxRate)) return refused;
    if (auto refused = refusalForRate(incomeTaxReserveRate)) return refused;
    return std::nullopt;
}

StoreResult AccountingStore::updateFinancialSettings(const FinancialSettingsChange& change) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // All four figures are checked before anything is changed, so one bad value leaves the other
    // settings as they were too. A figure is checked even when its clear flag is set.
    if (auto refused = refuseMoneySettings(change.safetyBuffer, change.openingBalance, change.customTaxRate,
                                           change.incomeTaxReserveRate))
        return makeFailure(*refused);

    Business business = currentBusiness();
    // Clearing wins over a value given with it, and with neither the field keeps what it had. A
    // buffer of 500 sent with clearSafetyBuffer ends up unset.
    auto apply = [](std::optional<double>& field, const std::optional<double>& value, bool clear, bool money) {
        if (clear) field.reset();
        else if (value) field = money ? roundMoney(*value) : *value;
    };
    apply(business.safetyBuffer, change.safetyBuffer, change.clearSafetyBuffer, true);
    apply(business.openingBalance, change.openingBalance, change.clearOpeningBalance, true);
    // Rates skip the money rounding, which would cost a rate such as 0.125 its third decimal.
    apply(business.customTaxRate, change.customTaxRate, change.clearCustomTaxRate, false);
    apply(business.incomeTaxReserveRate, change.incomeTaxReserveRate, change.clearIncomeTaxReserveRate, false);
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

// ---- Budgets -----------------------------------------------------------------------------------

StoreResult AccountingStore::setBudget(std::optional<double> limit, std::string_view category) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // A figure that is no amount is refused, never read as "no budget": the budget stays.
    if (limit) {
        if (!std::isfinite(*limit)) return makeFailure(StoreRefusal::notFinite);
        if (*limit < 0) return makeFailure(StoreRefusal::notPositive);
        if (!toCents(*limit)) return makeFailure(StoreRefusal::outOfRange);
    }
    Business business = currentBusiness();
    // Stored under the lower-cased name, rounded to cents; none or 0 removes it.
    business.setCategoryBudget(category, limit);
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

// Names are unique regardless of case: saving "Monthly" drops an existing "monthly" and puts the
// new report at the end of the list.
StoreResult AccountingStore::saveReport(const SavedReport& report) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    std::vector<SavedReport> reports;
    for (const auto& saved : currentBusiness().savedReports)
        if (!text::equalsIgnoringCase(saved.name, report.name)) reports.push_back(saved);
    reports.push_back(report);
    storeSavedReports(std::move(reports));
    return {};
}

// An id that matches nothing still succeeds; the unchanged list is stored and saved again.
StoreResult AccountingStore::deleteSavedReport(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    std::vector<SavedReport> reports;
    for (const auto& saved : currentBusiness().savedReports)
        if (saved.id != id) reports.push_back(saved);
    storeSavedReports(std::move(reports));
    return {};
}

// Replaces the whole list. It makes no read-only check itself, so callers must refuse first.
void AccountingStore::storeSavedReports(std::vector<SavedReport> reports) {
    Business business = currentBusiness();
    business.savedReports = std::move(reports);
    setCurrentBusiness(std::move(business));
    // Runs after setCurrentBusiness because the mirror is given the list read back from the store;
    // `reports` has been moved from by now.
    if (services_.accounts) services_.accounts->mirrorSavedReports(currentBusiness().savedReports);
    saveData();
}

}  // namespace vorstel
