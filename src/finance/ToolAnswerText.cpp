/*
 * Turns finished calculation records into answers: a text, plus a map of named figures where the
 * tool has them, and for cash and tax the separate lines that a snapshot keeps. The caller passes
 * in the record and the money sign, so the functions share no state and need no order of calls.
 * Sentences mostly round money through dollars while the maps use cents, so one figure can read
 * "$120" and "120.40". The list answers expect at least one entry, because the executor replies to
 * empty books itself; recurringSubscriptions alone words the empty case here.
 */
#include "finance/ToolAnswerText.h"

#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "model/RepeatFrequency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vorstel::toolanswer {

namespace {

constexpr std::string_view kStar = "\u2726";    // ✦
constexpr std::string_view kBullet = "\u2022";  // •
// Caps the drivers named by largestExpenseChanges, since the executor hands over the whole list it
// got. The first three are taken in the order given, so any ranking must be done before the call.
constexpr std::size_t kListedChanges = 3;

std::string digits(std::int64_t count) { return std::to_string(count); }

// "+" for a change of 0 or more, "-" below; the amount after it is written from its size.
std::string signedDollars(double change, std::string_view sign) { return moneytext::signedWhole(change, sign); }

// The line feed goes before each entry but the first, so none is added after the last: "a" and "b"
// give "• a", a line feed and "• b".
std::string bulletLines(const std::vector<std::string>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += '\n';
        text += kBullet;
        text += ' ';
        text += entries[i];
    }
    return text;
}

std::vector<std::string> lineTexts(const std::vector<CalculationLine>& lines) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const auto& line : lines) texts.push_back(line.line());
    return texts;
}

}  // namespace

std::string dollars(double amount, std::string_view sign) { return moneytext::whole(amount, sign); }

std::string cents(double amount) { return numbertext::fixed(amount, 2); }

std::string_view provenanceText(CashProvenanceSource source) { return rawValue(source); }

// A one-time item counts once, so its full amount goes into the yearly total. The switch has no
// default, which lets a compiler warn when a frequency is added without a case; a value outside
// the cases ends at the 12 below.
int occurrencesPerYear(const RecurringItem& item) {
    switch (item.repeatFrequency()) {
        case RepeatFrequency::weekly: return 52;
        case RepeatFrequency::fortnightly: return 26;
        case RepeatFrequency::monthly: return 12;
        case RepeatFrequency::yearly:
        case RepeatFrequency::oneTime: return 1;
    }
    return 12;
}

// A weekly 10 and a yearly 120 come to 10 * 52 + 120 * 1 = 640. The sum stays unrounded until
// dollars or cents writes it, and an empty list gives 0.
double yearlyTotal(const std::vector<RecurringItem>& items) {
    double total = 0;
    for (const auto& item : items) total += item.amount * occurrencesPerYear(item);
    return total;
}

ToolAnswer safeToSpend(const SafeToSpendBreakdown& b, std::int64_t horizonDays, std::string_view sign) {
    ToolAnswer answer;
    // Deductions arrive as positive amounts and are negated here, so bills of 120 read "-$120",
    // while a reserve of 0 still reads "$0". The sales tax line appears only for an amount above
    // 0. Its conditional needs the parentheses around it, because ?: binds more loosely than + and
    // would otherwise take the text before it into its condition.
    answer.outputText = std::string(kStar) + " **Safe to Spend**: **" + dollars(b.estimatedSafeToSpend, sign) +
                        "** (Horizon: " + digits(horizonDays) + "d)\n" + std::string(kBullet) +
                        " Cash: " + dollars(b.businessCashAvailable, sign) + "\n" + std::string(kBullet) +
                        " Tax Reserve: " + dollars(-b.taxReserveAmount, sign) + "\n" +
                        (b.salesTaxOwedAmount > 0 ? std::string(kBullet) + " " + b.taxName() +
                                                        " Owed: " + dollars(-b.salesTaxOwedAmount, sign) + "\n"
                                                  : std::string()) +
                        std::string(kBullet) + " Bills: " + dollars(-b.upcomingBillsAmount, sign) + "\n" +
                        std::string(kBullet) + " Buffer: " + dollars(-b.safetyBufferAmount, sign);
    // The map keeps deductions positive, unlike the text: a tax reserve of 120 is "120.00" here
    // and "-$120" above.
    answer.structuredData = {
        {"safeToSpend", cents(b.estimatedSafeToSpend)},
        {"cash", cents(b.businessCashAvailable)},
        {"tax", cents(b.taxReserveAmount)},
        {"bills", cents(b.upcomingBillsAmount)},
    };
    // The key is left out rather than written as "0.00", so a reader of the map must allow for its
    // absence. The condition is the same as for the text line, which keeps the two in step.
    if (b.salesTaxOwedAmount > 0) answer.structuredData["salesTaxOwed"] = cents(b.salesTaxOwedAmount);
    return answer;
}

std::vector<CalculationLine> safeToSpendLines(const SafeToSpendBreakdown& b, std::string_view cashLabel,
                                              std::string_view sign) {
    // Each amount is rounded by itself, so the shown lines can miss the shown result by a unit:
    // 100.4 less 50.6 is 49.8, written as $100, -$51 and $50. The cash line is the only one whose
    // source depends on the record; the others have a fixed one.
    std::vector<CalculationLine> lines = {
        {std::string(cashLabel), dollars(b.businessCashAvailable, sign),
         b.isEstimated ? FigureSource::estimated : FigureSource::recorded},
        {"Tax reserve (" + numbertext::fixed(b.taxRateUsed * 100, 0) + "%)", dollars(-b.taxReserveAmount, sign),
         FigureSource::estimated},
    };
    if (b.salesTaxOwedAmount > 0)
        lines.emplace_back(b.taxName() + " owed", dollars(-b.salesTaxOwedAmount, sign), FigureSource::recorded);
    lines.emplace_back("Bills due next " + digits(b.upcomingBillsHorizonDays) + " days",
                       dollars(-b.upcomingBillsAmount, sign), FigureSource::projected);
    lines.emplace_back("Safety buffer", dollars(-b.safetyBufferAmount, sign), FigureSource::recorded);
    lines.emplace_back("Safe to spend", dollars(b.estimatedSafeToSpend, sign), FigureSource::estimated);
    return lines;
}

std::vector<CalculationLine> currentCashLines(const BusinessCashPositionResult& cash, std::string_view cashLabel,
                                              std::string_view sign) {
    return {{std::string(cashLabel), dollars(cash.totalCash, sign),
             cash.isEstimated ? FigureSource::estimated : FigureSource::recorded,
             std::string(provenanceText(cash.provenance))}};
}

std::vector<CalculationLine> taxReserveLines(const TaxReserveResult& reserve, std::string_view sign) {
    // The deductibles are shown as a positive amount, unlike the deductions in safeToSpendLines.
    // The rate is held as a fraction and multiplied by 100 for display, so 0.2 gives "20%".
    return {
        {"Taxable profit", dollars(reserve.taxableProfit, sign), FigureSource::recorded},
        {"Deductibles claimed", dollars(reserve.totalDeductibles, sign), FigureSource::recorded},
        {"Tax rate", numbertext::fixed(reserve.taxRate * 100, 0) + "%", FigureSource::estimated},
        {"Tax to set aside", dollars(reserve.taxReserveAmount, sign), FigureSource::estimated},
    };
}

ToolAnswer currentCash(const BusinessCashPositionResult& cash, std::string_view sign) {
    const std::string provenance(provenanceText(cash.provenance));
    return {std::string(kStar) + " **Current Cash**: **" + dollars(cash.totalCash, sign) + "** (" + provenance + ")",
            {{"cash", cents(cash.totalCash)}, {"provenance", provenance}}};
}

ToolAnswer taxReserve(const TaxReserveResult& reserve, std::string_view sign) {
    // The map gets the rate as the fraction itself, so 0.2 is "20%" in the sentence but "0.20" in
    // the map; a reader of the map must not take it for a percentage.
    return {std::string(kStar) + " **Tax Set-Aside**: **" + dollars(reserve.taxReserveAmount, sign) + "** (" +
                numbertext::fixed(reserve.taxRate * 100, 0) + "% estimated tax rate)",
            {{"tax", cents(reserve.taxReserveAmount)}, {"taxRate", cents(reserve.taxRate)}}};
}

ToolAnswer upcomingBills(double total, std::int64_t count, std::int64_t days, std::string_view sign) {
    return {std::string(kStar) + " **Upcoming Bills (next " + digits(days) + "d)**: **" + dollars(total, sign) +
                "** across " + digits(count) + " commitments.",
            {{"billsTotal", cents(total)}, {"itemCount", digits(count)}}};
}

ToolAnswer moneyOwed(const MoneyOwedResult& owed, std::string_view sign) {
    std::string list;
    const std::size_t listed = std::min(owed.invoices.size(), kListedInvoices);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) list += ", ";
        list += owed.invoices[i].clientName + " " + dollars(owed.invoices[i].balanceRemaining, sign);
    }
    const auto shown = static_cast<std::int64_t>(kListedInvoices);
    // The rest is counted from openInvoicesCount, not from the size of the invoices list, because
    // the executor asks for the first five only. With 7 open invoices the list ends in ", and 2
    // more"; with 5 or fewer nothing is added.
    if (owed.openInvoicesCount > shown) list += ", and " + digits(owed.openInvoicesCount - shown) + " more";
    return {std::string(kStar) + " **Money Owed**: **" + dollars(owed.totalOwed, sign) + "** across " +
                digits(owed.openInvoicesCount) + " unpaid invoices: " + list + ".",
            {{"totalOwed", cents(owed.totalOwed)}, {"count", digits(owed.openInvoicesCount)}}};
}

ToolAnswer revenue(double amount, std::string_view period, std::string_view sign) {
    return {std::string(kStar) + " **Revenue (" + std::string(period) + ")**: **" + dollars(amount, sign) + "**",
            {{"revenue", cents(amount)}}};
}

ToolAnswer expenses(double amount, std::string_view period, std::string_view sign) {
    return {std::string(kStar) + " **Expenses (" + std::string(period) + ")**: **" + dollars(amount, sign) + "**",
            {{"expenses", cents(amount)}}};
}

ToolAnswer spendingComparison(const PeriodComparisonResult& comparison, std::string_view sign) {
    // The change keeps its sign in both forms: a rise of 120 reads "+$120" and is "120.00" in the
    // map, a fall of 120 reads "-$120" and is "-120.00".
    return {std::string(kStar) + " **Spending Comparison**: " + signedDollars(comparison.expensesChange, sign) +
                " vs last month.\n" + std::string(kBullet) + " " + comparison.summaryExplanation,
            {{"expensesChange", cents(comparison.expensesChange)}}};
}

ToolAnswer largestExpenseChanges(const std::vector<ExpenseCategoryDriver>& drivers, std::string_view sign) {
    std::string text = std::string(kStar) + " **Largest Expense Changes**:\n";
    const std::size_t listed = std::min(drivers.size(), kListedChanges);
    for (std::size_t i = 0; i < listed; ++i)
        text += std::string(kBullet) + " " + drivers[i].category + ": " + signedDollars(drivers[i].change, sign) + "\n";
    return {std::move(text), {}};
}

ToolAnswer largestExpenses(const std::vector<Transaction>& expenses, std::string_view sign) {
    std::string text = std::string(kStar) + " **Top Expenses**:\n";
    for (const auto& t : expenses)
        text += std::string(kBullet) + " " + t.title.str() + ": " + dollars(t.amount, sign) + "\n";
    return {std::move(text), {}};
}

ToolAnswer recurringSubscriptions(const std::vector<RecurringItem>& items,
                                  const std::vector<CalculationLine>& costReview, std::string_view sign) {
    const auto count = static_cast<std::int64_t>(items.size());
    const double yearly = yearlyTotal(items);
    ToolAnswer answer;
    if (items.empty()) {
        answer.outputText = "You have no recurring costs recorded.";
    } else {
        answer.outputText = "You have " + digits(count) + " recurring cost" + (count == 1 ? "" : "s") + ", about " +
                            dollars(yearly, sign) + " a year. Any of them you've stopped using?";
    }
    // The map is filled for an empty list too, with count "0" and annualTotal "0.00" next to the
    // cost review's lines, so the three keys are there in both cases.
    answer.structuredData = {
        {"count", digits(count)},
        {"annualTotal", cents(yearly)},
        {"assumptions", bulletLines(lineTexts(costReview))},
    };
    return answer;
}

ToolAnswer transactionSearch(const std::vector<const Transaction*>& newest, std::size_t count, std::string_view query,
                             std::string_view sign) {
    const auto counted = static_cast<std::int64_t>(count);
    std::string text =
        std::string(kStar) + " Found " + digits(counted) + " transaction(s) matching \"" + std::string(query) + "\":\n";
    // count covers all matches while newest may hold only the first few, so the heading can say 12
    // while the loop lists 5. The entries are pointers to transactions owned elsewhere; only text
    // made from them leaves this function.
    const std::size_t listed = std::min(newest.size(), kListedMatches);
    for (std::size_t i = 0; i < listed; ++i)
        text += std::string(kBullet) + " " + newest[i]->title.str() + ": " + dollars(newest[i]->amount, sign) + " (" +
                newest[i]->category.str() + ")\n";
    return {std::move(text), {{"foundCount", digits(counted)}}};
}

ToolAnswer addTransactionProposal(const LedgerMutationProposal& proposal, TransactionType type, double amount,
                                  std::string_view merchant, std::string_view sign) {
    // A type other than income is worded as an expense. The sentence writes the amount with two
    // decimals, unlike the other answers, so the figure to be confirmed is not rounded to whole
    // units: 12.5 shows as 12.50.
    const std::string kind = type == TransactionType::income ? "income" : "expense";
    return {"Proposed " + kind + " of " + moneytext::cents(amount, sign) + " for " + std::string(merchant) +
                ". User confirmation required before writing to ledger.",
            {
                {"proposalId", proposal.id.text()},
                {"merchant", std::string(merchant)},
                {"amount", cents(amount)},
                {"safeToSpendDelta", cents(proposal.safeToSpendDelta)},
                {"requiresConfirmation", "true"},
            }};
}

ToolAnswer categoryCorrectionProposal(const LedgerMutationProposal& proposal, const Uuid& transactionId,
                                      std::string_view newCategory) {
    return {"Proposed reclassifying '" + proposal.merchantOrCounterparty + "' to " + std::string(newCategory) +
                ". User confirmation required before writing to ledger.",
            {
                {"proposalId", proposal.id.text()},
                {"transactionId", transactionId.text()},
                {"newCategory", std::string(newCategory)},
                {"requiresConfirmation", "true"},
            }};
}

ToolAnswer simulation(const SimulationResult& result) {
    return {result.explanation,
            {
                {"isAffordable", result.isAffordable ? "true" : "false"},
                {"simulatedSafeToSpend", cents(result.simulatedSafeToSpend)},
                {"assumptions", bulletLines(result.assumptions)},
            }};
}

ToolAnswer cashDiagnosis(const CashTightnessDiagnosisResult& diagnosis) {
    std::string text = std::string(kStar) + " **Cash Diagnosis**:\n";
    for (const auto& reason : diagnosis.primaryReasons) text += std::string(kBullet) + " " + reason + "\n";
    return {std::move(text), {{"currentCash", cents(diagnosis.currentCash)}}};
}

ToolAnswer runway(const RunwayResult& result) {
    // The assumptions are written from result.lines, so this must run before a caller moves those
    // lines away, as ToolExecutor::runway does right after.
    return {result.explanation,
            {
                {"netPerMonth", cents(result.netPerMonth)},
                {"historyDays", digits(result.historyDays)},
                {"assumptions", bulletLines(lineTexts(result.lines))},
            }};
}

}  // namespace vorstel::toolanswer
