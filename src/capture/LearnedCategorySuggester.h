#pragma once
// LearnedCategorySuggester: the document and statement readers' category suggestions answered by
// the assistant's learning memory (learnt merchants, then the books' earlier entries, keyword
// tables, used categories and the merchant memory; "Other" or "Sales" when nothing matches).
//
// Thread-safety: the learning memory is main-thread only, so is this.

#include "capture/CategorySuggester.h"
#include "language/LearningMemoryEngine.h"

namespace vorstel {

class LearnedCategorySuggester final : public CategorySuggester {
public:
    explicit LearnedCategorySuggester(const LearningMemoryEngine& memory) : memory_(memory) {}

    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const NewestFirstView<Transaction>& history) override {
        return memory_.suggestCategory(text, type, history);
    }

private:
    const LearningMemoryEngine& memory_;
};

}  // namespace vorstel
