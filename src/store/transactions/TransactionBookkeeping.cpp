// Review marks, receipt links, category renames and the learning of categories of the entries.
//
// Review marks and receipt links are bookkeeping about an entry, not money: each is one change
// that replaces the transactions it marks, with no journal entry, no edit history and no
// closed-period test.
#include "store/transactions/TransactionOperations.h"

#include "kit/Text.h"
#include "store/settings/SettingsOperations.h"

#include <set>

namespace vorstel {

StoreResult TransactionOperations::setReviewed(bool reviewed, const std::vector<Uuid>& ids) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    // Each id marks the newest transaction that has it, once.
    BookChange change;
    std::set<Uuid> marked;
    for (const Uuid& id : ids) {
        const auto slot = store_.transactionSlot(id);
        if (!slot || !marked.insert(id).second) continue;
        Transaction transaction = store_.transactions().stored(*slot);
        if (reviewed) transaction.setReviewedAt(store_.clock().now());
        else transaction.setReviewedAt(std::nullopt);
        change.transactions.replaced.push_back(std::move(transaction));
    }
    return store_.applyChange(std::move(change));
}

StoreResult TransactionOperations::setReceipt(std::optional<std::string> fileName, const Uuid& transactionId) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const auto slot = store_.transactionSlot(transactionId);
    if (!slot) return makeFailure(StoreRefusal::unknownId);

    Transaction transaction = store_.transactions().stored(*slot);
    const std::optional<std::string> previous = transaction.documentAttachmentUrl;
    transaction.documentAttachmentUrl = fileName;
    BookChange change;
    change.transactions.replaced.push_back(std::move(transaction));
    if (previous && previous != fileName) {
        // Records may name one file by a bare name or by a path: what matters is the file itself.
        std::string previousFile = receiptFileName(*previous);
        if (!previousFile.empty()) change.releasedReceipts.push_back(std::move(previousFile));
    }
    return store_.applyChange(std::move(change));
}

Result<std::size_t, StoreRefusal> TransactionOperations::renameCategory(const std::string& oldName,
                                                                        const std::string& newName) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const std::string renamed = text::trimmedSpaces(newName);
    if (renamed.empty()) return makeFailure(StoreRefusal::blankName);
    if (renamed == oldName) return std::size_t{0};

    // Copies first: each update changes the list being walked. A deleted entry is not renamed: its
    // posting is already reversed.
    std::vector<Transaction> moving;
    for (const auto& transaction : store_.transactions())
        if (transaction.type == TransactionType::expense && transaction.category == oldName && !transaction.isDeleted)
            moving.push_back(transaction);
    std::size_t kept = 0;
    for (auto& transaction : moving) {
        transaction.category = renamed;
        // A refusal (a closed period) leaves that one entry under the old name.
        if (!updateTransaction(transaction)) ++kept;
    }

    SettingsOperations settings(store_);
    if (const auto limit = store_.currentBusiness().categoryBudget(oldName)) {
        (void)settings.setBudget(std::nullopt, oldName);
        // A name that already had a budget keeps its own; budgets are keyed by the lower-cased
        // name, so a rename that only changes capitals keeps the budget.
        if (!store_.currentBusiness().categoryBudget(renamed)) (void)settings.setBudget(limit, renamed);
    }
    return kept;
}

void TransactionOperations::recordCategoryUsage(std::string_view category, TransactionType type) {
    if (LearningMemory* learning = store_.learning()) learning->recordCategoryUsage(category, type);
}

}  // namespace vorstel
