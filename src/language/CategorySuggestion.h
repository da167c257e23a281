#pragma once
// CategorySuggestion: a category name with its tax deductibility, as the category suggestion gives
// it for a new title.

#include <string>

namespace vorstel {

struct CategorySuggestion {
    std::string category;
    bool isDeductible = false;

    bool operator==(const CategorySuggestion&) const = default;
};

}  // namespace vorstel
