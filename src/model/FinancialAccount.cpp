/*
 * Turns raw account and statement-line values into records whose money is rounded to cents, and
 * gives each refusal its sentence. Both records are built the same way: make tests the
 * floating-point inputs and, if they pass, hands everything to the public constructor, which does
 * the rounding. The constructors test nothing themselves, so code that calls them directly has to
 * know its numbers are finite. A refusal carries an error value, which description turns into
 * text.
 */
#include "model/FinancialAccount.h"

#include "kit/Money.h"

#include <cmath>
#include <utility>

namespace vorstel {

// The switch has no default and names each error. A value outside the enumerators falls past it
// and gives an empty string, so a new error needs its own sentence here.
std::string description(FinancialAccountError error) {
    switch (error) {
        case FinancialAccountError::balanceNotFinite: return "The balance must be a finite number.";
        case FinancialAccountError::amountNotFinite: return "The amount must be a finite number.";
        case FinancialAccountError::matchConfidenceNotFinite: return "The match confidence must be a finite number.";
    }
    return {};
}

// Inside the initialisers the bare names mean the parameters, not the fields, so each string is
// moved from its by-value parameter. archivedAt is not listed and keeps its empty default.
FinancialAccount::FinancialAccount(Uuid id, std::string name, std::string institutionName,
                                   FinancialAccountType accountType, std::string accountNumberMask, double balance,
                                   std::string currency, bool isPrimary, std::optional<Date> lastSyncedAt)
    : id(id),
      name(std::move(name)),
      institutionName(std::move(institutionName)),
      accountType(accountType),
      accountNumberMask(std::move(accountNumberMask)),
      balance(roundMoney(balance)),
      currency(std::move(currency)),
      isPrimary(isPrimary),
      lastSyncedAt(lastSyncedAt) {}

Result<FinancialAccount, FinancialAccountError> FinancialAccount::make(Uuid id, std::string name,
                                                                       std::string institutionName,
                                                                       FinancialAccountType accountType,
                                                                       std::string accountNumberMask, double balance,
                                                                       std::string currency, bool isPrimary,
                                                                       std::optional<Date> lastSyncedAt) {
    // Tested before anything is built, so no account comes into being with a NaN or infinite
    // balance by this path. The strings were taken by value: a caller that moved them in does not
    // get them back on a refusal.
    if (!std::isfinite(balance)) return makeFailure(FinancialAccountError::balanceNotFinite);
    // The balance goes on unrounded because the constructor rounds it: 10.126 is stored as 10.13.
    return FinancialAccount(id, std::move(name), std::move(institutionName), accountType, std::move(accountNumberMask),
                            balance, std::move(currency), isPrimary, lastSyncedAt);
}

// Only the amount is rounded. matchConfidence is a ratio, not money, so 0.875 stays 0.875 instead
// of losing its third decimal.
ReconciliationItem::ReconciliationItem(Uuid id, Uuid financialAccountId, std::string externalTransactionId, Date date,
                                       std::string descriptionText, double amount, TransactionType direction,
                                       ReconciliationState state, std::optional<Uuid> matchedTransactionId,
                                       std::optional<Uuid> matchedInvoiceId, double matchConfidence,
                                       std::optional<std::string> matchExplanation)
    : id(id),
      financialAccountId(financialAccountId),
      externalTransactionId(std::move(externalTransactionId)),
      date(date),
      descriptionText(std::move(descriptionText)),
      amount(roundMoney(amount)),
      direction(direction),
      state(state),
      matchedTransactionId(matchedTransactionId),
      matchedInvoiceId(matchedInvoiceId),
      matchConfidence(matchConfidence),
      matchExplanation(std::move(matchExplanation)) {}

Result<ReconciliationItem, FinancialAccountError> ReconciliationItem::make(
    Uuid id, Uuid financialAccountId, std::string externalTransactionId, Date date, std::string descriptionText,
    double amount, TransactionType direction, ReconciliationState state, std::optional<Uuid> matchedTransactionId,
    std::optional<Uuid> matchedInvoiceId, double matchConfidence, std::optional<std::string> matchExplanation) {
    // The amount is tested first, so a line with both numbers unusable reports amountNotFinite.
    // Only finiteness is tested: a negative amount or a confidence above 1 passes and is kept.
    if (!std::isfinite(amount)) return makeFailure(FinancialAccountError::amountNotFinite);
    if (!std::isfinite(matchConfidence)) return makeFailure(FinancialAccountError::matchConfidenceNotFinite);
    return ReconciliationItem(id, financialAccountId, std::move(externalTransactionId), date,
                              std::move(descriptionText), amount, direction, state, matchedTransactionId,
                              matchedInvoiceId, matchConfidence, std::move(matchExplanation));
}

}  // namespace vorstel
