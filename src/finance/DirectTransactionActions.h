#pragma once
// DirectTransactionActions: recording at once, for a caller with no confirmation step. Each builds
// the proposal the assistant would make for the same change (FinancialTools), writes it to the
// proposal audit log, and carries it out through the store's one write path for proposals
// (ProposalOperations::commitProposal), all within the call; the outcome comes back as a
// TransactionActionResult.
//
// - `addTransaction`: the proposal of proposeAddTransaction (no repeat, origin toolCall, no words
//   said). The books are searched for a possible duplicate before the commit (Insights::
//   findPotentialDuplicates with the cleaned title): the first is reported beside the recording,
//   which goes ahead all the same. `transactionId` is the new transaction's (a committed
//   proposal's transaction takes the proposal's id), absent when the commit was refused.
// - `correctTransactionCategory`: the proposal of proposeCorrectCategory (origin toolCall). No
//   transaction with the id: "Transaction not found.", nothing audited, nothing changed.
// The message is the proposal's explanation whether or not the store took the change.
//
// Thread-safety: the calling thread of the store (the GUI thread in the window).

#include "finance/FinancialToolResults.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/Transaction.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class AccountingStore;
class FinancialTools;

class DirectTransactionActions {
public:
    static constexpr std::string_view kNotFound = "Transaction not found.";

    DirectTransactionActions(FinancialTools& tools, AccountingStore& store) : tools_(tools), store_(store) {}

    TransactionActionResult addTransaction(const std::string& title, double amount, TransactionType type,
                                           const std::string& category, Date date, std::optional<bool> isTaxDeductible,
                                           const std::optional<std::string>& notes);
    TransactionActionResult correctTransactionCategory(const Uuid& id, const std::string& newCategory, bool remember);

private:
    FinancialTools& tools_;
    AccountingStore& store_;
};

}  // namespace vorstel
