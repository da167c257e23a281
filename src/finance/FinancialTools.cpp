// The tools object itself, and its cash, tax-reserve and safe-to-spend calculations.
#include "finance/FinancialTools.h"

#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorstel {

FinancialTools::FinancialTools(AccountingStore& store, Environment environment)
    : store_(store), env_(std::move(environment)) {}

std::string FinancialTools::dollars(double amount) const { return moneytext::whole(amount, store_.moneySign()); }

AccountingDatabase* FinancialTools::auditLog() const {
    if (env_.auditLog) return env_.auditLog.get();
    return AccountingDatabase::shared().get();
}

std::string FinancialTools::recordedNote(std::optional<Date> latest) const {
    if (!latest) return "nothing recorded yet";
    return "as at " + formatDate(*latest, FormatStyle::shortStyle, env_.localeId, env_.calendar.timeZoneId());
}

SafeToSpendBreakdown FinancialTools::getSafeToSpend(int horizonDays) const {
    return BookFigures(store_).safeToSpendBreakdown(horizonDays);
}

CashPosition FinancialTools::usableCashPosition(std::int64_t* activeAccounts, BookFigures::Totals* totals) const {
    const auto& accounts = store_.financialAccounts();
    const auto active = std::count_if(accounts.begin(), accounts.end(),
                                      [](const FinancialAccount& account) { return !account.archivedAt; });
    if (activeAccounts) *activeAccounts = static_cast<std::int64_t>(active);
    const BookFigures figures(store_);
    const BookFigures::Totals walked = figures.totals();
    if (totals) *totals = walked;
    // The store's own figure, whatever the accounts: the cash every other screen and the balance
    // sheet show (with every account archived, the books' cash is 0 there too).
    return figures.cashPositionFrom(walked);
}

BusinessCashPositionResult FinancialTools::getCurrentCash() const {
    std::int64_t active = 0;
    const CashPosition position = usableCashPosition(&active);
    return BusinessCashPositionResult{
        .totalCash = position.cash,
        .provenance = position.provenance,
        .isReconciled = position.isReconciled,
        .isEstimated = position.isEstimated,
        .activeAccountsCount = active,
        .formattedCash = store_.formatMoney(position.cash, false),
    };
}

TaxReserveResult FinancialTools::getTaxReserve() const {
    // The profit shown is the reserve's own base, so the two figures never tell different stories:
    // owner contributions are the owner's money, not profit. One walk of the books gives both.
    const BookFigures figures(store_);
    const BookFigures::Totals totals = figures.totals();
    // Money back from suppliers lowers the deductible spending as it lowers the spending; the
    // GST/VAT in both is the tax office's.
    const double deductible = totals.netDeductible();
    const double base = totals.taxableProfit();
    const double taxableProfit = (std::isfinite(base) && base > 0) ? base : 0.0;
    const double reserve = figures.taxReserveFrom(totals);
    const auto system = TaxEngine::currentSystem(store_.currentBusiness().country);
    return TaxReserveResult{
        .taxableProfit = taxableProfit,
        .taxReserveAmount = reserve,
        .taxRate = figures.incomeTaxReserveRate(),
        .taxSystem = std::string(rawValue(system)),
        .totalDeductibles = deductible,
        .isEstimate = true,
        .formattedReserve = store_.formatMoney(reserve, false),
    };
}

}  // namespace vorstel
