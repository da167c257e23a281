#pragma once
// EntryCategories: the categories an entry is filed under as the entry screens offer them, and the
// note shown under an entry that asks about its category or its amount. A person's own category is
// learnt through TransactionOperations::recordCategoryUsage; renaming one is
// TransactionOperations::renameCategory.
//
// A read-only view like the figures: it holds a reference to the store and keeps nothing between
// calls. Thread-safety: as the store's const operations.

#include "model/Transaction.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class AccountingStore;

class EntryCategories {
public:
    explicit EntryCategories(const AccountingStore& books) : books_(books) {}

    // The built-in categories of `type` for the book's usage mode without "Other", then every other
    // non-empty category text used by a transaction of that type (voided ones included), not
    // "Other", each once, in ascending code-point order, then "Other".
    std::vector<std::string> categories(TransactionType type) const;
    // The built-in category names for new entries of that type in the book's current use.
    std::vector<std::string> defaultCategories(TransactionType type) const;
    // The note shown under an entry: "What was this?" without a category, "Usually $5.00" for an
    // expense more than 10 % away from the previous one of the same title (for a bill payment, the
    // previous one that pays another bill); otherwise none.
    std::optional<std::string> attentionNote(const Transaction& transaction) const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
