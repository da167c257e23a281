#pragma once
// CategorySuggestion: a category name with its tax deductibility, as the category suggestion gives
// it for a new title.

#include <string>

namespace vorstel {

struct CategorySuggestion {
    std::string category;
    bool isDeductible = false;
    // False for the answer given when nothing matched the title ("Other" for money out, "Sales" for
    // money in), which says nothing about it.
    bool matched = true;

    bool operator==(const CategorySuggestion&) const = default;
};

}  // namespace vorstel
