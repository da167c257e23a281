/*
 * Compares cleaned titles in one pass over the history, with a fixed answer for each direction
 * when none matches.
 */
#include "capture/HistoryCategorySuggester.h"

#include "kit/Text.h"

namespace vorstel {

CategorySuggestion HistoryCategorySuggester::suggestCategory(std::string_view text, TransactionType type,
                                                             const std::vector<Transaction>& history) {
    const std::string wanted = text::lowercased(text::trimmed(text));
    const Transaction* newest = nullptr;
    // A blank name skips the search, so it cannot match entries with blank titles.
    if (!wanted.empty())
        for (const Transaction& entry : history) {
            if (entry.type != type || entry.category.empty()) continue;
            if (text::lowercased(text::trimmed(entry.title)) != wanted) continue;
            // Strictly later, so among entries of equal date the first one wins.
            if (newest == nullptr || entry.date > newest->date) newest = &entry;
        }
    if (newest != nullptr) return {newest->category, newest->isTaxDeductible};
    if (type == TransactionType::income) return {"Sales", false};
    return {"Other", true};
}

}  // namespace vorstel
