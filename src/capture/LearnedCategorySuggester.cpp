#include "capture/LearnedCategorySuggester.h"

namespace vorstel {

CategorySuggestion LearnedCategorySuggester::suggestCategory(std::string_view text, TransactionType type,
                                                             const NewestFirstView<Transaction>& history) {
    if (!history_ || !books_.isSameAs(history)) {
        history_.reset();  // the old one goes before the new one is made
        books_ = history;
        history_.emplace(books_);
        ++prepared_;
    }
    return memory_.suggestCategory(text, type, *history_);
}

}  // namespace vorstel
