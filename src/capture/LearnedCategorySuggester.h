#pragma once
// LearnedCategorySuggester: the document and statement readers' category suggestions answered by
// the assistant's learning memory (learnt merchants, then the books' earlier entries, keyword
// tables, used categories and the merchant memory; "Other" or "Sales" when nothing matches).
//
// The books' earlier entries are prepared for the search once per list of books it is asked
// about (a statement asks once a row, against the same books): the next call with the same view
// reuses them, a changed or other list prepares them again. The last list is held until then.
//
// Thread-safety: the learning memory is main-thread only, so is this.

#include "capture/CategorySuggester.h"
#include "language/LearningMemoryEngine.h"
#include "language/SuggestionHistory.h"

#include <cstddef>
#include <optional>

namespace vorstel {

class LearnedCategorySuggester final : public CategorySuggester {
public:
    explicit LearnedCategorySuggester(const LearningMemoryEngine& memory) : memory_(memory) {}

    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const NewestFirstView<Transaction>& history) override;

    // How many times earlier entries were prepared so far.
    std::size_t historiesPrepared() const { return prepared_; }

private:
    const LearningMemoryEngine& memory_;
    NewestFirstView<Transaction> books_;  // what history_ was prepared from
    std::optional<SuggestionHistory> history_;
    std::size_t prepared_ = 0;
};

}  // namespace vorstel
