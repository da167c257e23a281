// Whole-book totals, rates, the cash position, bills coming due, safe to spend and the daily
// amount, the cash caption, and the changes to the book's use and money settings.
#include "store/AccountingStore.h"

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "kit/Money.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

// ---- Totals ------------------------------------------------------------------------------------

double AccountingStore::BookTotals::totalIncome() const { return roundMoney(income); }

// Refunds lower the expenses instead of raising the income: 500 spent with 50 refunded gives 450.
// The sums stay unrounded until this point.
double AccountingStore::BookTotals::totalExpenses() const { return roundMoney(expenses - refunds); }

// Built from the operating sums, so owner contributions and draws do not move the profit.
// Operating income of 1000, expenses of 400 and refunds of 50 give 650.
double AccountingStore::BookTotals::netProfit() const {
    return roundMoney(operatingIncome - operatingExpenses + operatingRefunds);
}

// Collects the unrounded sums in one pass over the active transactions. Nothing is kept between
// calls, so code needing several figures should take the totals once and pass them on, as
// safeToSpendBreakdown does.
AccountingStore::BookTotals AccountingStore::bookTotals() const {
    const std::string code = currencyCode();
    BookTotals totals;
    CategoryKinds kinds;
    for (const auto& t : activeTransactions()) {
        // Amounts in another currency are left out, not converted. An entry without a code counts
        // as being in the book's own currency.
        if (!t.currencyCode.empty() && t.currencyCode != code) continue;
        const CategoryKind& kind = kinds.of(t.category);
        if (t.type == TransactionType::income) {
            const bool refund = t.refundsExpense();
            const bool owner = kind.ownerContribution;
            if (refund) totals.refunds += t.amount;
            else totals.income += t.amount;
            // The owner test goes first, so a refund in an owner contribution category is added to
            // the refunds and contributions but stays out of the operating refunds, and so out of
            // the profit.
            if (owner) totals.contributions += t.amount;
            else if (refund) totals.operatingRefunds += t.amount;
            else totals.operatingIncome += t.amount;
        } else {
            totals.expenses += t.amount;
            // Counted for draws as well, because cashPositionFrom adds this sum back against total
            // expenses, which include draws.
            if (t.paymentSource == PaymentSource::personal) totals.personallyPaid += t.amount;
            if (kind.ownerDraw) {
                totals.draws += t.amount;
            } else {
                // Reached only for entries that are not draws, so a draw marked tax deductible
                // does not lower the taxable amount.
                totals.operatingExpenses += t.amount;
                if (t.isTaxDeductible) totals.deductible += t.amount;
            }
        }
    }
    return totals;
}

double AccountingStore::totalIncome() const { return bookTotals().totalIncome(); }

double AccountingStore::totalExpenses() const { return bookTotals().totalExpenses(); }

double AccountingStore::totalDeductible() const { return roundMoney(bookTotals().deductible); }

double AccountingStore::netProfit() const { return bookTotals().netProfit(); }

double AccountingStore::totalOwnerContributions() const { return roundMoney(bookTotals().contributions); }

double AccountingStore::totalOwnerDraws() const { return roundMoney(bookTotals().draws); }

// ---- Rates -------------------------------------------------------------------------------------

double AccountingStore::currentTaxRate() const {
    const auto& custom = currentBusiness().customTaxRate;
    // A stored rate of 0 or below counts as not set and gives way to the default of the country's
    // tax system.
    if (custom && *custom > 0) return *custom;
    return defaultTaxRate(TaxEngine::currentSystem(currentBusiness().country));
}

double AccountingStore::incomeTaxReserveRate() const {
    const auto& stored = currentBusiness().incomeTaxReserveRate;
    if (stored && *stored > 0) return *stored;
    // Personal mode changes only the default: a stored rate above 0 applies in both modes.
    return isPersonalMode() ? 0.0 : defaultIncomeTaxReserveRate;
}

bool AccountingStore::isPersonalMode() const { return currentBusiness().usageMode == AppUsageMode::personal; }

double AccountingStore::taxReserveFrom(const BookTotals& totals) const {
    // Owner money in is not earnings and owner draws are not deductions.
    const double taxable = roundMoney(totals.operatingIncome) - roundMoney(totals.deductible);
    // Written as a negated comparison so that NaN also ends in 0, as a loss does. With 1000 of
    // operating income, 300 deductible and a rate of 0.25, the reserve is 175.
    if (!(taxable > 0)) return 0;
    return roundMoney(taxable * incomeTaxReserveRate());
}

double AccountingStore::taxReserved() const { return taxReserveFrom(bookTotals()); }

double AccountingStore::billRate() const { return currentTaxRate(); }

double AccountingStore::billOutstanding(const Bill& bill) const {
    // Subtracted in whole cents so that a fully paid bill comes to exactly 0. A total of 12100
    // cents with 5000 paid leaves 71.00, and an overpaid bill counts as 0, not as a credit.
    const std::int64_t owed = bill.totalCents(billRate()) - bill.paidCents();
    return owed > 0 ? static_cast<double>(owed) / 100.0 : 0.0;
}

// ---- Bills coming due --------------------------------------------------------------------------

AccountingStore::Commitments AccountingStore::upcomingCommitments(int days, Date from) const {
    const Calendar& calendar = services_.calendar;
    const Date start = calendar.startOfDay(from);
    // The first day counts as one of the days: 7 days from the 1st end on the 7th, a span of 6.
    // Zero or negative days are treated as one day.
    const int span = std::max(days - 1, 0);
    const Date end = calendar.addingDays(start, span);
    // The calendar hands the input back when it cannot form the date.
    if (span > 0 && end == start) return {};
    // Serves as an exclusive bound, so a bill due at any time on the last day is still included.
    const Date dayAfterEnd = calendar.addingDays(end, 1);
    if (dayAfterEnd == end) return {};

    Commitments due;
    double total = 0;
    for (const auto& item : recurringItems()) {
        if (item.type != TransactionType::expense) continue;
        // An item can fall due several times in the period, and each time counts: three
        // occurrences of 40 add 3 to the count and 120 to the total.
        const std::size_t times = item.occurrenceCount(start, end, calendar);
        due.count += static_cast<std::int64_t>(times);
        total += roundMoney(item.amount * static_cast<double>(times));
    }
    // No lower bound: a posted bill already overdue is still money about to leave.
    for (const auto& bill : bills()) {
        // Only posted bills that are not archived count. The negated comparison also skips a due
        // date that does not compare, such as NaN.
        if (bill.archived || bill.lifecycle != BillLifecycle::posted || !(bill.dueDate < dayAfterEnd)) continue;
        // Only the unpaid part is added, and a settled bill raises neither the count nor the
        // total.
        const double owed = billOutstanding(bill);
        if (!(owed > 0)) continue;
        ++due.count;
        total += owed;
    }
    due.total = roundMoney(total);
    return due;
}

double AccountingStore::upcomingBills(int days, Date from) const { return upcomingCommitments(days, from).total; }

double AccountingStore::upcomingBills() const { return upcomingBills(30, services_.clock.now()); }

double AccountingStore::upcomingBillsNext7Days() const { return upcomingBills(7, services_.clock.now()); }

// ---- Cash position -----------------------------------------------------------------------------

CashPosition AccountingStore::cashPositionFrom(const BookTotals& totals) const {
    // The choice rests on whether the book has accounts at all, archived ones included. If all are
    // archived, the cash is 0 and the ledger is not used instead.
    if (!financialAccounts().empty()) {
        double cash = 0;
        for (const auto& account : financialAccounts())
            if (!account.archivedAt) cash += account.balance;
        // One unmatched line makes the position unreconciled, whichever account it belongs to.
        // With no lines at all, all_of is true and the position counts as reconciled.
        const bool reconciled =
            std::all_of(reconciliationItems().begin(), reconciliationItems().end(), [](const ReconciliationItem& line) {
                return line.state == ReconciliationState::matched ||
                       line.state == ReconciliationState::manuallyConfirmed;
            });
        return {roundMoney(cash), CashProvenanceSource::reconciledBankAccounts, reconciled, false};
    }
    // Expenses paid from personal funds never left the business's cash.
    const double base = roundMoney(totals.personallyPaid) + (totals.totalIncome() - totals.totalExpenses());
    const auto& opening = currentBusiness().openingBalance;
    // Only an opening balance above 0 is added and clears the estimated mark; otherwise the ledger
    // figure stands alone. Income of 1000 and expenses of 400, 100 of them paid personally, give a
    // base of 700, and an opening balance of 200 makes it 900.
    if (opening && *opening > 0)
        return {roundMoney(base + *opening), CashProvenanceSource::userConfirmedOpeningBalance, false, false};
    return {roundMoney(base), CashProvenanceSource::calculatedFromLedger, false, true};
}

CashPosition AccountingStore::currentBusinessCashPosition() const { return cashPositionFrom(bookTotals()); }

// ---- Safe to spend -----------------------------------------------------------------------------

SafeToSpendBreakdown AccountingStore::safeToSpendBreakdown(int horizonDays) const {
    // The time and the totals are read once and shared by the steps below, so the cash, tax and
    // bills describe the same moment and the same transactions.
    const Date now = services_.clock.now();
    const BookTotals totals = bookTotals();
    const CashPosition position = cashPositionFrom(totals);
    const double tax = taxReserveFrom(totals);
    const double bills = upcomingBills(horizonDays, now);
    const double buffer = currentBusiness().effectiveSafetyBuffer();
    const double reserveRate = incomeTaxReserveRate();

    // Cash of 5000 less 800 tax, 1200 bills and a buffer of 500 leaves 2500. A shortfall is
    // reported as 0, while the separate parts in the breakdown still show where it comes from.
    const double raw = position.cash - tax - bills - buffer;
    const double safe = raw > 0 ? roundMoney(raw) : 0.0;

    SafeToSpendBreakdown breakdown;
    breakdown.businessCashAvailable = position.cash;
    breakdown.cashProvenance = position.provenance;
    breakdown.taxReserveAmount = tax;
    breakdown.taxRateUsed = reserveRate;
    breakdown.taxSystem = std::string(rawValue(TaxEngine::currentSystem(currentBusiness().country)));
    breakdown.upcomingBillsAmount = bills;
    breakdown.upcomingBillsHorizonDays = horizonDays;
    breakdown.safetyBufferAmount = buffer;
    breakdown.estimatedSafeToSpend = safe;
    breakdown.isReconciled = position.isReconciled;
    breakdown.isEstimated = position.isEstimated;
    breakdown.ownerContributions = roundMoney(totals.contributions);
    breakdown.ownerDraws = roundMoney(totals.draws);
    breakdown.calculatedAt = now;
    breakdown.explanation = safeToSpendExplanation(moneySign(), safe,
                                                   position.cash, reserveRate, tax, horizonDays, bills, buffer);
    // True only when the cash was worked out from the ledger without an opening balance. The note
    // is appended, so the explanation must be set before this.
    if (position.isEstimated) {
        breakdown.explanation += SafeToSpendTexts::kEstimatedCashNote;
        breakdown.provenanceNotice = std::string(SafeToSpendTexts::kEstimatedNotice);
    }
    return breakdown;
}

double AccountingStore::safeToSpend() const { return safeToSpendBreakdown(30).estimatedSafeToSpend; }

// Spreads the 30-day safe amount over the days left in this month, today included. On day 21 of a
// 30-day month 10 days remain, so 500 gives 50 a day.
double AccountingStore::dailyPocketMoney() const {
    const Calendar& calendar = services_.calendar;
    const Date now = services_.clock.now();
    int daysInMonth = calendar.daysInMonth(now);
    if (daysInMonth <= 0) daysInMonth = 30;
    // The lower bound of 1 prevents a division by zero: with the fallback of 30 days, day 31 would
    // leave 0.
    const int remaining = std::max(daysInMonth - calendar.components(now).day + 1, 1);
    return roundMoney(std::max(safeToSpend(), 0.0) / remaining);
}

std::string AccountingStore::cashLabel() const {
    return std::string(isPersonalMode() ? SafeToSpendTexts::kPersonalCashLabel : SafeToSpendTexts::kBusinessCashLabel);
}

// ---- Changes -----------------------------------------------------------------------------------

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

// An absent rate passes, and both ends of the range, 0 and 1, are allowed. The finite test must
// precede the range test, because NaN fails neither comparison.
std::optional<StoreRefusal> refusalForRate(const std::optional<double>& rate) {
    if (!rate) return std::nullopt;
    if (!std::isfinite(*rate)) return StoreRefusal::notFinite;
    if (*rate < 0 || *rate > 1) return StoreRefusal::rateOutOfRange;
    return std::nullopt;
}

}  // namespace

// Shared by updateBusiness and updateFinancialSettings. Absent values are skipped and the first
// problem found is the one returned. A negative opening balance is accepted, but a negative safety
// buffer is not.
std::optional<StoreRefusal> AccountingStore::refuseMoneySettings(const std::optional<double>& safetyBuffer,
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

StoreResult AccountingStore::updateFinancialSettings(const FinancialSettingsChange& change) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    // Every value given is checked, even one whose clear flag is set, and this happens before the
    // profile is copied, so one bad value refuses the whole change.
    if (auto refused = refuseMoneySettings(change.safetyBuffer, change.openingBalance, change.customTaxRate,
                                           change.incomeTaxReserveRate))
        return makeFailure(*refused);

    Business business = currentBusiness();
    // Clearing wins over a value given with it, and a field with neither keeps what it had. Money
    // is rounded, but rates are stored as given, since one such as 0.055 needs more than two
    // decimals.
    auto apply = [](std::optional<double>& field, const std::optional<double>& value, bool clear, bool money) {
        if (clear) field.reset();
        else if (value) field = money ? roundMoney(*value) : *value;
    };
    apply(business.safetyBuffer, change.safetyBuffer, change.clearSafetyBuffer, true);
    apply(business.openingBalance, change.openingBalance, change.clearOpeningBalance, true);
    apply(business.customTaxRate, change.customTaxRate, change.clearCustomTaxRate, false);
    apply(business.incomeTaxReserveRate, change.incomeTaxReserveRate, change.clearIncomeTaxReserveRate, false);
    // The four fields are changed on the copy and put in place together, so no reader sees half of
    // the new settings.
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

}  // namespace vorstel
