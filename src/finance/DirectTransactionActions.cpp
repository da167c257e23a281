/*
 * Turns a request into a proposal, commits it through the store and copies the outcome into a
 * result before returning. Adding also looks for duplicates between those two steps, while
 * correcting stops early when no proposal comes back. The tools and the store are held by
 * reference, so both must outlive this object.
 */
#include "finance/DirectTransactionActions.h"

#include "figures/Insights.h"
#include "finance/FinancialTools.h"
#include "store/AccountingStore.h"
#include "store/proposals/ProposalOperations.h"

#include <variant>

namespace vorstel {

TransactionActionResult DirectTransactionActions::addTransaction(const std::string& title, double amount,
                                                                 TransactionType type, const std::string& category,
                                                                 Date date, std::optional<bool> isTaxDeductible,
                                                                 const std::optional<std::string>& notes) {
    // The proposal must hold an AddTransactionMutation, since the std::get below throws for any
    // other alternative.
    const LedgerMutationProposal proposal =
        tools_.proposeAddTransaction(title, amount, type, category, date, isTaxDeductible, notes, std::nullopt,
                                     ProposalOrigin::toolCall, std::nullopt);
    // Before the commit: the entry recorded here is never its own duplicate.
    const auto& added = std::get<AddTransactionMutation>(proposal.mutation.value);
    // Searches with the proposal's title, but with the amount and date as the caller passed them.
    const std::vector<Transaction> candidates = Insights(store_).findPotentialDuplicates(added.title, amount, date);

    TransactionActionResult result;
    result.success = ProposalOperations(store_).commitProposal(proposal);
    if (result.success) result.transactionId = proposal.id;
    result.message = proposal.explanation;
    result.isDuplicateDetected = !candidates.empty();
    if (!candidates.empty()) result.duplicateCandidateId = candidates.front().id;
    return result;
}

TransactionActionResult DirectTransactionActions::correctTransactionCategory(const Uuid& id,
                                                                             const std::string& newCategory,
                                                                             bool remember) {
    TransactionActionResult result;
    const std::optional<LedgerMutationProposal> proposal =
        tools_.proposeCorrectCategory(id, newCategory, remember, ProposalOrigin::toolCall, std::nullopt);
    if (!proposal) {
        // `success` keeps its default of false, and no id is reported.
        result.message = std::string(kNotFound);
        return result;
    }
    result.success = ProposalOperations(store_).commitProposal(*proposal);
    // Filled in even when the commit is refused, unlike when adding, so a present id does not mean
    // success.
    result.transactionId = id;
    result.message = proposal->explanation;
    return result;
}

}  // namespace vorstel
