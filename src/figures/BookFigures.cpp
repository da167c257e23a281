// Whole-book totals, rates, the cash position, bills coming due, safe to spend and the daily
// amount, the cash caption and the widget's figures.
#include "figures/BookFigures.h"

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "figures/FinancialStatements.h"
#include "figures/InvoicePaymentTax.h"
#include "figures/PeriodFigures.h"
#include "kit/Money.h"
#include "model/AccountingLedger.h"
#include "model/ChartOfAccounts.h"
#include "model/ForeignCurrencyEntries.h"
#include "store/banking/AccountBalances.h"

#include <algorithm>

namespace vorstel {

// ---- Totals ------------------------------------------------------------------------------------

double BookFigures::Totals::totalIncome() const { return roundMoney(income); }

double BookFigures::Totals::totalExpenses() const { return roundMoney(expenses - refunds); }

double BookFigures::Totals::netProfit() const {
    return roundMoney(share.ownPart(true, false, operatingIncome, incomeTax) -
                      share.ownPart(false, false, operatingExpenses, expensesTax) +
                      share.ownPart(true, true, operatingRefunds, refundsTax));
}

double BookFigures::Totals::netDeductible() const {
    return roundMoney(share.ownPart(false, false, deductible, deductibleTax) -
                      share.ownPart(true, true, operatingRefunds, refundsTax));
}

double BookFigures::Totals::taxableProfit() const {
    return roundMoney(roundMoney(share.ownPart(true, false, operatingIncome, incomeTax)) - netDeductible());
}

BookFigures::Totals BookFigures::totals() const {
    Totals made = books_.activeRecords().sumsExact() ? summedTotals() : walkedTotals();
    made.share = TaxOfficeShare::of(books_);
    // A payment received against an invoice brings in its share of the invoice's tax, which its
    // income transaction does not hold.
    if (made.share.onSales) {
        CategoryKinds kinds;
        std::int64_t cents = 0;
        InvoicePaymentTax(books_).forEachPayment([&](const Transaction& income, std::int64_t tax) {
            if (kinds.isTrading(income) && !income.refundsExpense()) cents += tax;
        });
        // Customer credit given back takes its share of the credit's tax back with it.
        InvoicePaymentTax(books_).forEachRefund([&](const Transaction&, std::int64_t tax) { cents -= tax; });
        made.incomeTax += fromCents(cents);
    }
    return made;
}

namespace {

// The whole-book sums, in doubles (a walk's) or whole cents (the kept sums'), with the same fields
// as BookFigures::Totals.
template <class Value>
struct SumsOf {
    Value income{}, expenses{}, refunds{}, deductible{}, contributions{}, draws{}, operatingIncome{},
        operatingExpenses{}, operatingRefunds{}, personallyPaid{}, incomeTax{}, expensesTax{}, deductibleTax{},
        refundsTax{};
};

// Where one amount counts: each transaction, or each kind of them, falls in one of refund, owner
// contribution, operating income, owner draw, operating expense; customer credit given back takes
// back operating income.
// `tax` is the GST/VAT `amount` includes; only the operating amounts keep theirs apart.
// Tax settled with the tax office (neither trading nor owner money) counts in the cash sums only.
template <class Value>
void countInto(SumsOf<Value>& sums, Value amount, Value tax, std::uint8_t flags, const CategoryKind& kind) {
    const bool income = flags & CompactTransaction::income;
    const bool trading = kind.isTrading(income);
    const bool owner = kind.isOwnerMoney(income);
    if (kind.takesBackIncome(income)) {
        // Customer credit given back: income taken back, never spending.
        sums.income -= amount;
        sums.operatingIncome -= amount;
        sums.incomeTax -= tax;
    } else if (income) {
        const bool refund = flags & CompactTransaction::refundsExpense;
        (refund ? sums.refunds : sums.income) += amount;
        if (owner) {
            sums.contributions += amount;
        } else if (trading) {
            (refund ? sums.operatingRefunds : sums.operatingIncome) += amount;
            (refund ? sums.refundsTax : sums.incomeTax) += tax;
        }
    } else {
        sums.expenses += amount;
        if (flags & CompactTransaction::personallyPaid) sums.personallyPaid += amount;
        if (owner) {
            sums.draws += amount;
        } else if (trading) {
            sums.operatingExpenses += amount;
            sums.expensesTax += tax;
            if (flags & CompactTransaction::taxDeductible) {
                sums.deductible += amount;
                sums.deductibleTax += tax;
            }
        }
    }
}

template <class Value, class Amount>
BookFigures::Totals totalsOf(const SumsOf<Value>& sums, Amount amount) {
    return BookFigures::Totals{.income = amount(sums.income),
                               .expenses = amount(sums.expenses),
                               .refunds = amount(sums.refunds),
                               .deductible = amount(sums.deductible),
                               .contributions = amount(sums.contributions),
                               .draws = amount(sums.draws),
                               .operatingIncome = amount(sums.operatingIncome),
                               .operatingExpenses = amount(sums.operatingExpenses),
                               .operatingRefunds = amount(sums.operatingRefunds),
                               .personallyPaid = amount(sums.personallyPaid),
                               .incomeTax = amount(sums.incomeTax),
                               .expensesTax = amount(sums.expensesTax),
                               .deductibleTax = amount(sums.deductibleTax),
                               .refundsTax = amount(sums.refundsTax),
                               .share = {}};
}

}  // namespace

BookFigures::Totals BookFigures::summedTotals() const {
    const CompactTransactions& records = books_.activeRecords();
    // The records keep their amounts summed by kind: a handful of sums instead of every record,
    // in whole cents, so the figures are those of the walk below to the cent.
    const std::vector<bool> counted = records.inCurrency(books_.currencyCode());
    CategoryKindsByNumber kinds(records);
    SumsOf<SumCents> sums;
    records.forEachSum([&](const CompactSum& sum) {
        if (!counted[sum.currency]) return;
        countInto(sums, sum.cents, sum.taxCents, sum.flags, kinds.of(sum.category));
    });
    return totalsOf(sums, [](SumCents cents) { return CompactSum{.cents = cents}.amount(); });
}

BookFigures::Totals BookFigures::walkedTotals() const {
    // The compact records stream through memory where the full transactions would not.
    const CompactTransactions& records = books_.activeRecords();
    const std::vector<bool> counted = records.inCurrency(books_.currencyCode());
    CategoryKindsByNumber kinds(records);
    SumsOf<double> sums;
    records.forEachNewestFirst([&](const CompactTransaction& t, std::size_t) {
        if (!counted[t.currency]) return;
        countInto(sums, t.amount, fromCents(records.includedTaxCents(t)), t.flags, kinds.of(t.category));
    });
    return totalsOf(sums, [](double amount) { return amount; });
}

double BookFigures::totalIncome() const { return totals().totalIncome(); }

double BookFigures::totalExpenses() const { return totals().totalExpenses(); }

double BookFigures::totalDeductible() const { return roundMoney(totals().deductible); }

double BookFigures::netProfit() const { return totals().netProfit(); }

double BookFigures::totalOwnerContributions() const { return roundMoney(totals().contributions); }

double BookFigures::totalOwnerDraws() const { return roundMoney(totals().draws); }

std::vector<Transaction> BookFigures::ledgerTransactions() const {
    const std::string code = books_.currencyCode();
    std::vector<Transaction> kept;
    for (const auto& transaction : books_.activeTransactions())
        if (transaction.currencyCode.empty() || transaction.currencyCode == code) kept.push_back(transaction);
    return kept;
}

std::vector<Transaction> BookFigures::foreignCurrencyTransactions() const {
    const std::string code = books_.currencyCode();
    std::vector<Transaction> kept;
    for (const auto& transaction : books_.activeTransactions())
        if (!transaction.currencyCode.empty() && transaction.currencyCode != code) kept.push_back(transaction);
    return kept;
}

// ---- Rates -------------------------------------------------------------------------------------

double BookFigures::currentTaxRate() const { return books_.billRate(); }

double BookFigures::incomeTaxReserveRate() const {
    const auto& stored = books_.currentBusiness().incomeTaxReserveRate;
    if (stored && *stored > 0) return *stored;
    return isPersonalMode() ? 0.0 : defaultIncomeTaxReserveRate;
}

bool BookFigures::isPersonalMode() const { return books_.currentBusiness().usageMode == AppUsageMode::personal; }

double BookFigures::taxReserveFrom(const Totals& totals) const {
    // Owner money in is not earnings and owner draws are not deductions.
    const double taxable = totals.taxableProfit();
    if (!(taxable > 0)) return 0;
    return roundMoney(taxable * incomeTaxReserveRate());
}

double BookFigures::taxReserved() const { return taxReserveFrom(totals()); }

BookFigures::JournalTax BookFigures::journalTax() const {
    JournalTax result;
    const std::string& paid = CanonicalCOA::taxReceivable().id;
    const std::string& collected = CanonicalCOA::taxPayable().id;
    const JournalTotals& totals = books_.journalTotals();
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    if (totals.exact() && foreign.totals().exact()) {
        if (const AccountTotals* account = totals.find(paid)) {
            const AccountTotals counted = foreign.counted(*account, paid);
            result.paidCents = counted.debitCents - counted.creditCents;
        }
        if (const AccountTotals* account = totals.find(collected)) {
            const AccountTotals counted = foreign.counted(*account, collected);
            result.collectedCents = counted.creditCents - counted.debitCents;
        }
        result.balances = totals.debitCents() - foreign.totals().debitCents() ==
                          totals.creditCents() - foreign.totals().creditCents();
        return result;
    }
    // A journal holding parts of a cent or sums past 64 bits: every posting at its nearest cent.
    // Debits less credits stays near zero on balanced entries however large the sides grow.
    std::int64_t net = 0;
    bool netInRange = true;
    for (const auto& entry : books_.journalEntries()) {
        if (foreign.books(entry)) continue;
        for (const auto& posting : entry.postings) {
            const auto cents = toCents(posting.amount);
            if (!cents) {
                result.balances = false;  // a figure the journal cannot hold balances nothing
                continue;
            }
            const bool debit = posting.direction == BalanceDirection::debit;
            netInRange = netInRange && !__builtin_add_overflow(net, debit ? *cents : -*cents, &net);
            if (posting.accountId() == paid) result.paidCents += debit ? *cents : -*cents;
            if (posting.accountId() == collected) result.collectedCents += debit ? -*cents : *cents;
        }
    }
    if (!netInRange || net != 0) result.balances = false;
    return result;
}

double BookFigures::salesTaxOwed() const {
    const TaxOfficeShare share = TaxOfficeShare::of(books_);
    if (!share.onSales) return 0;
    const JournalTax tax = journalTax();
    return fromCents(tax.collectedCents - (share.onPurchases ? tax.paidCents : 0));
}

double BookFigures::billRate() const { return books_.billRate(); }

double BookFigures::billTotal(const Bill& bill) const {
    return fromCents(bill.totalCents(bill.figureRate(billRate())));
}

double BookFigures::billOutstanding(const Bill& bill) const {
    return fromCents(bill.outstandingCents(bill.figureRate(billRate())));
}

BillDisplayStatus BookFigures::billStatus(const Bill& bill, Date now) const {
    return bill.status(bill.figureRate(billRate()), now, books_.calendar());
}

std::vector<std::string> BookFigures::billSuppliers() const {
    std::vector<std::string> names;
    for (const auto& bill : books_.bills())
        if (!bill.supplier.empty()) names.push_back(bill.supplier);
    // std::string compares bytes, which for UTF-8 is code-point order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::optional<Bill> BookFigures::possibleDuplicate(const Bill& bill) const {
    if (const Bill* match = findPossibleDuplicate(bill, books_.bills(), billRate(), books_.calendar())) return *match;
    return std::nullopt;
}

// ---- Bills coming due --------------------------------------------------------------------------

BookFigures::Commitments BookFigures::upcomingCommitments(int days, Date from) const {
    const Calendar& calendar = books_.calendar();
    const Date start = calendar.startOfDay(from);
    const int span = std::max(days - 1, 0);
    const Date end = calendar.addingDays(start, span);
    // The calendar hands the input back when it cannot form the date.
    if (span > 0 && end == start) return {};
    const Date dayAfterEnd = calendar.addingDays(end, 1);
    if (dayAfterEnd == end) return {};

    Commitments due;
    double total = 0;
    for (const auto& item : books_.recurringItems()) {
        if (item.type != TransactionType::expense) continue;
        const std::size_t times = item.occurrenceCount(start, end, calendar);
        due.count += static_cast<std::int64_t>(times);
        total += roundMoney(item.amount * static_cast<double>(times));
    }
    // No lower bound: a posted bill already overdue is still money about to leave. The bills owed
    // are kept summed by due date, so this reads only those due after the window.
    const OwedBills::Due owed = books_.billsOwed().dueBefore(dayAfterEnd);
    due.count += owed.count;
    total += fromCents(owed.cents);
    due.total = roundMoney(total);
    return due;
}

double BookFigures::upcomingBills(int days, Date from) const { return upcomingCommitments(days, from).total; }

double BookFigures::upcomingBills() const { return upcomingBills(30, books_.clock().now()); }

double BookFigures::upcomingBillsNext7Days() const { return upcomingBills(7, books_.clock().now()); }

// ---- Cash position -----------------------------------------------------------------------------

CashPosition BookFigures::cashPositionFrom(const Totals& totals) const {
    if (!books_.financialAccounts().empty()) {
        // Each account's balance moves with the entries recorded into and out of it; the journal's
        // Cash & Bank is kept at the same figure.
        const double cash = fromCents(AccountBalances(books_).cashCents());
        const auto& lines = books_.reconciliationItems();
        const bool reconciled = std::all_of(lines.begin(), lines.end(), [](const ReconciliationItem& line) {
            return line.state == ReconciliationState::matched || line.state == ReconciliationState::manuallyConfirmed;
        });
        return {roundMoney(cash), CashProvenanceSource::reconciledBankAccounts, reconciled, false};
    }
    // Expenses paid from personal funds never left the business's cash.
    const double base = roundMoney(totals.personallyPaid) + (totals.totalIncome() - totals.totalExpenses());
    const auto& opening = books_.currentBusiness().openingBalance;
    if (opening && *opening > 0)
        return {roundMoney(base + *opening), CashProvenanceSource::userConfirmedOpeningBalance, false, false};
    return {roundMoney(base), CashProvenanceSource::calculatedFromLedger, false, true};
}

CashPosition BookFigures::currentBusinessCashPosition() const { return cashPositionFrom(totals()); }

// ---- Safe to spend -----------------------------------------------------------------------------

BookFigures::SafeToSpendChange BookFigures::safeToSpendChange(const Transaction& entry, int horizonDays) const {
    const Totals totals = this->totals();
    const SafeToSpendBreakdown before = safeToSpendFrom(totals, horizonDays);
    // The entry counted where the totals count it.
    std::uint8_t flags = 0;
    if (entry.type == TransactionType::income) flags |= CompactTransaction::income;
    if (entry.isTaxDeductible) flags |= CompactTransaction::taxDeductible;
    if (entry.paymentSource == PaymentSource::personal) flags |= CompactTransaction::personallyPaid;
    if (entry.refundsExpense()) flags |= CompactTransaction::refundsExpense;
    CategoryKinds entryKinds;
    const CategoryKind& kind = entryKinds.of(entry.category.str());
    SumsOf<double> added;
    countInto(added, entry.amount, fromCents(includedTaxCents(entry)), flags, kind);
    Totals after = totals;
    after.income += added.income;
    after.expenses += added.expenses;
    after.refunds += added.refunds;
    after.deductible += added.deductible;
    after.contributions += added.contributions;
    after.draws += added.draws;
    after.operatingIncome += added.operatingIncome;
    after.operatingExpenses += added.operatingExpenses;
    after.operatingRefunds += added.operatingRefunds;
    after.personallyPaid += added.personallyPaid;
    after.incomeTax += added.incomeTax;
    after.expensesTax += added.expensesTax;
    after.deductibleTax += added.deductibleTax;
    after.refundsTax += added.refundsTax;

    const double amount = roundMoney(entry.amount);
    const double cashDelta = entry.paymentSource == PaymentSource::personal ? 0
                             : entry.type == TransactionType::income        ? amount
                                                                            : -amount;
    const double reserveAfter = taxReserveFrom(after);
    // The entry's journal entry books its tax to Tax Payable (a sale) or Tax Receivable (a purchase,
    // or money back from a supplier taking some back), as salesTaxOwed reads them.
    const TaxOfficeShare share = TaxOfficeShare::of(books_);
    double owedAfter = salesTaxOwed();
    const double entryTaxBooked = entry.taxAmount && *entry.taxAmount > 0 ? roundMoney(*entry.taxAmount) : 0;
    const bool ownCurrency = entry.currencyCode.empty() || entry.currencyCode == books_.currencyCode();
    if (share.onSales && ownCurrency && entryTaxBooked > 0) {
        const bool collected = AccountingLedger::transactionTaxAccount(entry.type, entry.category.str()).id ==
                               CanonicalCOA::taxPayable().id;
        if (collected) owedAfter += entryTaxBooked;
        else if (share.onPurchases)
            owedAfter += entry.type == TransactionType::expense ? -entryTaxBooked : entryTaxBooked;
    }
    owedAfter = std::max(roundMoney(owedAfter), 0.0);
    return {.current = before.estimatedSafeToSpend,
            .projected = safeToSpendOf(roundMoney(before.businessCashAvailable + cashDelta), reserveAfter, owedAfter,
                                       before.upcomingBillsAmount, before.safetyBufferAmount),
            .delta = roundMoney(cashDelta - (reserveAfter - before.taxReserveAmount) -
                                (owedAfter - before.salesTaxOwedAmount))};
}

SafeToSpendBreakdown BookFigures::safeToSpendBreakdown(int horizonDays) const {
    return safeToSpendFrom(totals(), horizonDays);
}

SafeToSpendBreakdown BookFigures::safeToSpendFrom(const Totals& totals, int horizonDays) const {
    const Date now = books_.clock().now();
    const CashPosition position = cashPositionFrom(totals);
    const double tax = taxReserveFrom(totals);
    // A refund due from the tax office is not cash until it arrives: nothing is added for it.
    const double owed = std::max(salesTaxOwed(), 0.0);
    const double bills = upcomingBills(horizonDays, now);
    const double buffer = books_.currentBusiness().effectiveSafetyBuffer();
    const double reserveRate = incomeTaxReserveRate();
    const CountryTaxSystem system = TaxEngine::currentSystem(books_.currentBusiness().country);

    const double safe = safeToSpendOf(position.cash, tax, owed, bills, buffer);

    SafeToSpendBreakdown breakdown;
    breakdown.businessCashAvailable = position.cash;
    breakdown.cashProvenance = position.provenance;
    breakdown.taxReserveAmount = tax;
    breakdown.taxRateUsed = reserveRate;
    breakdown.taxSystem = std::string(rawValue(system));
    breakdown.salesTaxOwedAmount = owed;
    breakdown.upcomingBillsAmount = bills;
    breakdown.upcomingBillsHorizonDays = horizonDays;
    breakdown.safetyBufferAmount = buffer;
    breakdown.estimatedSafeToSpend = safe;
    breakdown.isReconciled = position.isReconciled;
    breakdown.isEstimated = position.isEstimated;
    breakdown.ownerContributions = roundMoney(totals.contributions);
    breakdown.ownerDraws = roundMoney(totals.draws);
    breakdown.calculatedAt = now;
    breakdown.explanation = safeToSpendExplanation(books_.moneySign(), safe, position.cash, reserveRate, tax,
                                                   horizonDays, bills, buffer, taxName(system), owed);
    if (position.isEstimated) {
        breakdown.explanation += SafeToSpendTexts::kEstimatedCashNote;
        breakdown.provenanceNotice = std::string(SafeToSpendTexts::kEstimatedNotice);
    }
    return breakdown;
}

double BookFigures::safeToSpend() const { return safeToSpendBreakdown(30).estimatedSafeToSpend; }

namespace {

// Safe to spend spread over the days left in `now`'s month, today included.
double pocketMoneyFrom(double safeToSpend, const Calendar& calendar, Date now) {
    int daysInMonth = calendar.daysInMonth(now);
    if (daysInMonth <= 0) daysInMonth = 30;
    const int remaining = std::max(daysInMonth - calendar.components(now).day + 1, 1);
    return roundMoney(std::max(safeToSpend, 0.0) / remaining);
}

}  // namespace

double BookFigures::dailyPocketMoney() const {
    return pocketMoneyFrom(safeToSpend(), books_.calendar(), books_.clock().now());
}

std::string BookFigures::cashLabel() const {
    return std::string(isPersonalMode() ? SafeToSpendTexts::kPersonalCashLabel : SafeToSpendTexts::kBusinessCashLabel);
}

// ---- The widget --------------------------------------------------------------------------------

WidgetFigures bookWidgetFigures(const AccountingStore& store) {
    const BookFigures book(store);
    const PeriodFigures periods(store);
    // The count and the total cover the same 30 days as safe to spend.
    const BookFigures::Commitments bills = book.upcomingCommitments(30, store.clock().now());
    // Worked out on every save request: safe to spend is walked once for both of its figures.
    const double safe = book.safeToSpend();
    return WidgetFigures{safe,
                         pocketMoneyFrom(safe, store.calendar(), store.clock().now()),
                         periods.thisMonthIncome(),
                         periods.thisMonthExpenses(),
                         bills.count,
                         bills.total};
}

}  // namespace vorstel
