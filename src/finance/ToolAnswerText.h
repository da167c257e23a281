#pragma once
// ToolAnswerText: the answer text and structured data of each calculation, as the tool executor
// returns them. Pure formatting of a calculation's record: nothing here reads the books, the
// clock or the locale; the only figure worked out here is the yearly total of recurring costs.
//
// Formats, with the book's money sign `sign` (AccountingStore::moneySign: "$", "£", "Rs "):
// - money in texts: the assistant's sentence form, moneytext::whole ("$" and the amount written
//   "%.0f", halves to the even neighbour, no grouping; a negative amount as "-$120", one that
//   rounds to zero as "$0"); a deduction is written as the negative amount ("Bills: -$120");
// - money in structured data: "%.2f", sign kept; the amount of a proposed transaction is "%.2f"
//   in its text too;
// - rates as whole percentages ("20%"); counts, days and limits as plain digits.
// "✦" is U+2726 and "•" U+2022; the asterisks are Markdown bold markers.
//
// Structured data keys per tool:
//   getSafeToSpend "safeToSpend" "cash" "tax" "bills" · getCurrentCash "cash" "provenance" ·
//   getTaxReserve "tax" "taxRate" · getUpcomingBills "billsTotal" "itemCount" ·
//   getMoneyOwed "totalOwed" "count" · getRevenue "revenue" · getExpenses "expenses" ·
//   compareSpending "expensesChange" · getLargestExpenseChanges, getLargestExpenses none ·
//   getRecurringSubscriptions "count" "annualTotal" "assumptions" · findTransactions "foundCount" ·
//   addTransaction "proposalId" "merchant" "amount" "safeToSpendDelta" "requiresConfirmation" ·
//   correctTransactionCategory "proposalId" "transactionId" "newCategory" "requiresConfirmation" ·
//   simulateScenario "isAffordable" "simulatedSafeToSpend" "assumptions" ·
//   diagnoseCashTightness "currentCash" · getRunway "netPerMonth" "historyDays" "assumptions".
// An "assumptions" value is one "• entry" line per entry, joined by line feeds ("" for none).
//
// Thread-safety: plain functions.

#include "figures/PeriodComparisonResult.h"
#include "figures/SafeToSpendBreakdown.h"
#include "finance/CalculationLine.h"
#include "finance/FinancialToolResults.h"
#include "finance/ToolExecutionResult.h"
#include "kit/Uuid.h"
#include "ledger/LedgerMutationProposal.h"
#include "model/RecurringItem.h"
#include "model/Transaction.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ToolAnswer {
    std::string outputText;
    ToolStructuredData structuredData;
};

namespace toolanswer {

// How many open invoices the money-owed answer names, and how many matches the search's answer.
inline constexpr std::size_t kListedInvoices = 5;
inline constexpr std::size_t kListedMatches = 5;

// The sentence form, moneytext::whole: "$1234", "-$120".
std::string dollars(double amount, std::string_view sign = "$");
// "%.2f" of the amount.
std::string cents(double amount);
// The shown text of a cash figure's provenance ("Reconciled Business Bank Accounts", ...).
std::string_view provenanceText(CashProvenanceSource source);
// How many times a recurring item falls due in a year, by its frequency: weekly 52, fortnightly
// 26, monthly (and any unknown text) 12, yearly and one-time 1.
int occurrencesPerYear(const RecurringItem& item);
// The yearly cost of the items, each by its own frequency.
double yearlyTotal(const std::vector<RecurringItem>& items);

ToolAnswer safeToSpend(const SafeToSpendBreakdown& breakdown, std::int64_t horizonDays, std::string_view sign);
// The lines the safe-to-spend figure is worked out from: the cash (under `cashLabel`), each
// deduction as a negative amount (tax reserve, bills over the breakdown's horizon, safety buffer),
// then the figure itself.
std::vector<CalculationLine> safeToSpendLines(const SafeToSpendBreakdown& breakdown, std::string_view cashLabel,
                                              std::string_view sign);
// The line of the cash figure (under `cashLabel`), with where it comes from as its note.
std::vector<CalculationLine> currentCashLines(const BusinessCashPositionResult& cash, std::string_view cashLabel,
                                              std::string_view sign);
// The lines of the tax reserve: the taxable profit, the deductibles, the rate and the reserve.
std::vector<CalculationLine> taxReserveLines(const TaxReserveResult& reserve, std::string_view sign);
ToolAnswer currentCash(const BusinessCashPositionResult& cash, std::string_view sign);
ToolAnswer taxReserve(const TaxReserveResult& reserve, std::string_view sign);
// What `count` commitments due within `days` (the horizon the executor asked for) come to.
ToolAnswer upcomingBills(double total, std::int64_t count, std::int64_t days, std::string_view sign);
ToolAnswer moneyOwed(const MoneyOwedResult& owed, std::string_view sign);
ToolAnswer revenue(double amount, std::string_view period, std::string_view sign);
ToolAnswer expenses(double amount, std::string_view period, std::string_view sign);
ToolAnswer spendingComparison(const PeriodComparisonResult& comparison, std::string_view sign);
ToolAnswer largestExpenseChanges(const std::vector<ExpenseCategoryDriver>& drivers, std::string_view sign);
ToolAnswer largestExpenses(const std::vector<Transaction>& expenses, std::string_view sign);
ToolAnswer recurringSubscriptions(const std::vector<RecurringItem>& items,
                                  const std::vector<CalculationLine>& costReview, std::string_view sign);
// `count` matches of which `newest` are the first (newest first).
ToolAnswer transactionSearch(const std::vector<const Transaction*>& newest, std::size_t count, std::string_view query,
                             std::string_view sign);
// `merchant` as the call gave it (untrimmed), not the proposal's cleaned title.
ToolAnswer addTransactionProposal(const LedgerMutationProposal& proposal, TransactionType type, double amount,
                                  std::string_view merchant, std::string_view sign);
ToolAnswer categoryCorrectionProposal(const LedgerMutationProposal& proposal, const Uuid& transactionId,
                                      std::string_view newCategory);
ToolAnswer simulation(const SimulationResult& result);
ToolAnswer cashDiagnosis(const CashTightnessDiagnosisResult& diagnosis);
ToolAnswer runway(const RunwayResult& result);

}  // namespace toolanswer

}  // namespace vorstel
