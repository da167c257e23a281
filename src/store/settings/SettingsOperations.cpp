// The changes to the book's use, its money settings, budgets, saved reports and feature switches.
#include "store/settings/SettingsOperations.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "model/ChartOfAccounts.h"
#include "model/OwnerEquityEntry.h"
#include "store/BookInvariants.h"
#include "store/closing/PeriodCloseOperations.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

std::optional<StoreRefusal> refusalForRate(const std::optional<double>& rate) {
    if (!rate) return std::nullopt;
    if (!std::isfinite(*rate)) return StoreRefusal::notFinite;
    if (*rate < 0 || *rate > 1) return StoreRefusal::rateOutOfRange;
    return std::nullopt;
}

bool finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

// Every number of the profile can be written to the books.
bool hasOnlyFiniteNumbers(const Business& business) {
    if (!finite(business.customTaxRate) || !finite(business.incomeTaxReserveRate) || !finite(business.safetyBuffer) ||
        !finite(business.openingBalance))
        return false;
    return std::all_of(business.categoryBudgets.begin(), business.categoryBudgets.end(),
                       [](const auto& budget) { return std::isfinite(budget.second); });
}

// What an opening balance adds to the cash, in cents: one of 0 or below counts as none.
std::int64_t openingCents(const std::optional<double>& balance) {
    if (!balance || !(*balance > 0)) return 0;
    return toCents(*balance).valueOr(0);
}

// The cash the journal's opening-balance entries hold, in cents.
// Which side of the opening balance entries to total: the cash (debit less credit on Cash & Bank)
// or the tax owed (credit less debit on Tax Payable).
enum class TaxOpening { cash, taxOwed };

std::int64_t journalOpeningCents(const AccountingStore& books, TaxOpening side = TaxOpening::cash) {
    const std::string_view account = side == TaxOpening::cash ? CanonicalCOA::cash().id : CanonicalCOA::taxPayable().id;
    const BalanceDirection adds = side == TaxOpening::cash ? BalanceDirection::debit : BalanceDirection::credit;
    std::int64_t cents = 0;
    for (const JournalEntry& entry : books.journalEntries()) {
        if (entry.memo != SettingsOperations::kOpeningBalanceMemo) continue;
        for (const JournalPosting& line : entry.postings) {
            if (line.accountId() != account) continue;
            const std::int64_t amount = toCents(line.amount).valueOr(0);
            cents += line.direction == adds ? amount : -amount;
        }
    }
    return cents;
}

}  // namespace

Result<std::optional<JournalEntry>, StoreRefusal> SettingsOperations::openingBalanceEntry(
    const Business& business) const {
    // Only a change of the opening balance walks the journal: budgets, reports and switches post
    // nothing and stay as cheap as they were.
    const std::int64_t target = openingCents(business.openingBalance);
    if (target == openingCents(store_.currentBusiness().openingBalance)) return std::optional<JournalEntry>();
    // Books with accounts hold the cash the accounts do (store/banking/JournalCash.h): the opening
    // balance moves neither.
    if (!store_.financialAccounts().empty()) return std::optional<JournalEntry>();
    const std::int64_t moved = target - journalOpeningCents(store_);
    if (moved == 0) return std::optional<JournalEntry>();
    // The cash the books started with.
    const auto date = openingDate();
    if (!date) return makeFailure(date.error());
    return std::optional<JournalEntry>(
        makeOwnerEquityEntry(CanonicalCOA::cash(), moved, *date, kOpeningBalanceMemo, store_.currencyCode()));
}

Result<Date, StoreRefusal> SettingsOperations::openingDate() const {
    const Calendar& calendar = store_.calendar();
    Date first = store_.clock().now();
    for (const JournalEntry& entry : store_.journalEntries())
        if (entry.memo != kOpeningBalanceMemo) first = std::min(first, entry.date);
    Date date = calendar.addingDays(calendar.startOfDay(first), -1);
    if (store_.isLocked(date)) date = correctionDate(store_);
    if (auto refused = refuseRecordDate(store_, date)) return makeFailure(*refused);
    return date;
}

double SettingsOperations::openingTaxOwed() const {
    return fromCents(journalOpeningCents(store_, TaxOpening::taxOwed));
}

StoreResult SettingsOperations::setOpeningTaxOwed(double amount) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    if (amount < 0) return makeFailure(StoreRefusal::notPositive);
    const auto target = toCents(amount);
    if (!target) return makeFailure(StoreRefusal::outOfRange);
    const std::int64_t moved = target.value() - journalOpeningCents(store_, TaxOpening::taxOwed);
    if (moved == 0) return StoreResult::success();
    const auto date = openingDate();
    if (!date) return makeFailure(date.error());
    // Tax owed is a credit of Tax Payable: more of it owed moves equity down.
    BookChange change;
    change.journal = {
        makeOwnerEquityEntry(CanonicalCOA::taxPayable(), -moved, *date, kOpeningBalanceMemo, store_.currencyCode())};
    change.journalWrite = JournalWrite::nowOrRefuse;
    change.journalFailureLog = "opening tax owed";
    return store_.applyChange(std::move(change));
}

StoreResult SettingsOperations::store(Business business, bool mirrorSavedReports) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    BookChange change;
    // The opening balance is cash the books hold from their start: the journal holds it too, so the
    // balance sheet's Cash & Bank is the cash every other screen shows.
    auto opening = openingBalanceEntry(business);
    if (!opening) return makeFailure(opening.error());
    if (*opening) {
        change.journal = {std::move(**opening)};
        change.journalWrite = JournalWrite::nowOrRefuse;
        change.journalFailureLog = "opening balance";
    }
    change.business = std::move(business);
    change.mirrorSavedReports = mirrorSavedReports;
    return store_.applyChange(std::move(change));
}

StoreResult SettingsOperations::setUsageMode(AppUsageMode mode) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    Business business = store_.currentBusiness();
    business.usageMode = mode;
    return store(std::move(business));
}

std::optional<StoreRefusal> SettingsOperations::refuseMoneySettings(const std::optional<double>& safetyBuffer,
                                                                    const std::optional<double>& openingBalance,
                                                                    const std::optional<double>& customTaxRate,
                                                                    const std::optional<double>& incomeTaxReserveRate) {
    if (safetyBuffer) {
        if (!std::isfinite(*safetyBuffer)) return StoreRefusal::notFinite;
        if (*safetyBuffer < 0) return StoreRefusal::negativeSafetyBuffer;
        if (!toCents(*safetyBuffer)) return StoreRefusal::outOfRange;
    }
    if (openingBalance) {
        if (!std::isfinite(*openingBalance)) return StoreRefusal::notFinite;
        if (!toCents(*openingBalance)) return StoreRefusal::outOfRange;
    }
    if (auto refused = refusalForRate(customTaxRate)) return refused;
    if (auto refused = refusalForRate(incomeTaxReserveRate)) return refused;
    return std::nullopt;
}

StoreResult SettingsOperations::updateFinancialSettings(const FinancialSettingsChange& change) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = refuseMoneySettings(change.safetyBuffer, change.openingBalance, change.customTaxRate,
                                           change.incomeTaxReserveRate))
        return makeFailure(*refused);

    Business business = store_.currentBusiness();
    auto apply = [](std::optional<double>& field, const std::optional<double>& value, bool clear, bool money) {
        if (clear) field.reset();
        else if (value) field = money ? roundMoney(*value) : *value;
    };
    apply(business.safetyBuffer, change.safetyBuffer, change.clearSafetyBuffer, true);
    apply(business.openingBalance, change.openingBalance, change.clearOpeningBalance, true);
    apply(business.customTaxRate, change.customTaxRate, change.clearCustomTaxRate, false);
    apply(business.incomeTaxReserveRate, change.incomeTaxReserveRate, change.clearIncomeTaxReserveRate, false);
    return store(std::move(business));
}

StoreResult SettingsOperations::setBudget(std::optional<double> limit, std::string_view category) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    // A figure that is no amount is refused, never read as "no budget": the budget stays.
    if (limit) {
        if (!std::isfinite(*limit)) return makeFailure(StoreRefusal::notFinite);
        if (*limit < 0) return makeFailure(StoreRefusal::notPositive);
        if (!toCents(*limit)) return makeFailure(StoreRefusal::outOfRange);
    }
    Business business = store_.currentBusiness();
    // Stored under the lower-cased name, rounded to cents; none or 0 removes it.
    business.setCategoryBudget(category, limit);
    return store(std::move(business));
}

StoreResult SettingsOperations::saveReport(const SavedReport& report) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    Business business = store_.currentBusiness();
    std::erase_if(business.savedReports,
                  [&](const SavedReport& saved) { return text::equalsIgnoringCase(saved.name, report.name); });
    business.savedReports.push_back(report);
    return store(std::move(business), true);
}

StoreResult SettingsOperations::deleteSavedReport(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    Business business = store_.currentBusiness();
    std::erase_if(business.savedReports, [&](const SavedReport& saved) { return saved.id == id; });
    return store(std::move(business), true);
}

StoreResult SettingsOperations::updateBusiness(const Business& business) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (!hasOnlyFiniteNumbers(business)) return makeFailure(StoreRefusal::notFinite);
    // The same limits as updateFinancialSettings: a profile handed in whole cannot get round them.
    if (auto refused = refuseMoneySettings(business.safetyBuffer, business.openingBalance, business.customTaxRate,
                                           business.incomeTaxReserveRate))
        return makeFailure(*refused);
    for (const auto& entry : business.taxRateHistory) {
        if (!std::isfinite(entry.rate)) return makeFailure(StoreRefusal::notFinite);
        if (entry.rate < 0 || entry.rate > 1) return makeFailure(StoreRefusal::rateOutOfRange);
    }
    if (AccountingStore::anyTooLong({business.name, business.country, business.businessType}))
        return makeFailure(StoreRefusal::textTooLong);
    return store(business);
}

StoreResult SettingsOperations::switchFeature(bool Business::*feature, bool enabled) {
    Business business = store_.currentBusiness();
    business.*feature = enabled;
    return store(std::move(business));
}

StoreResult SettingsOperations::toggleStockCapability(bool enabled) {
    return switchFeature(&Business::hasStockEnabled, enabled);
}

StoreResult SettingsOperations::toggleInvoicesCapability(bool enabled) {
    return switchFeature(&Business::hasInvoicesEnabled, enabled);
}

StoreResult SettingsOperations::toggleBillsCapability(bool enabled) {
    return switchFeature(&Business::hasBillsEnabled, enabled);
}

StoreResult SettingsOperations::toggleBankingCapability(bool enabled) {
    return switchFeature(&Business::hasBankingEnabled, enabled);
}

}  // namespace vorstel
