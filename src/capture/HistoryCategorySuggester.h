#pragma once
// HistoryCategorySuggester: a category suggestion from the books alone, for the window until the
// assistant's category memory answers: the category of the newest earlier entry of the same
// direction whose title is the name (letter case and outer blanks ignored), with that entry's
// deductible flag; otherwise "Other" for money out (deductible) and "Sales" for money in.
//
// Thread-safety: no state; any thread.

#include "capture/CategorySuggester.h"

namespace vorstel {

class HistoryCategorySuggester final : public CategorySuggester {
public:
    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const std::vector<Transaction>& history) override;
};

}  // namespace vorstel
