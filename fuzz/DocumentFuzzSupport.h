#pragma once
// What the document readers' fuzz targets share: a category memory with fixed answers (so runs
// repeat), the failure report, and the input size past which a target returns at once.
#include "capture/CategorySuggester.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace vorstel::fuzzing {

inline constexpr std::size_t kMaxDocumentInput = 4 << 20;

[[noreturn]] inline void failDocument(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// "Meals" for texts of odd length, otherwise what the memory answers for something it does not know.
class FixedDocumentCategories final : public CategorySuggester {
public:
    CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                       const NewestFirstView<Transaction>&) override {
        if (text.size() % 2 == 1) return {"Meals", false};
        return type == TransactionType::expense ? CategorySuggestion{"Other", true}
                                                : CategorySuggestion{"Sales", false};
    }
};

}  // namespace vorstel::fuzzing
