#pragma once
// The fixed category lists and keyword tables the language service reads: the built-in expense and
// income categories, and the two tables that map a lower-case keyword to the category it suggests
// (157 keywords for money out, 30 for money in). A keyword occurs once per table.
//
// The tables have no order of their own: every search over them takes the keywords longest first
// (by characters), keywords of equal length in ascending text order, which is the order these
// functions give them in. Plain substring search, so "gas bill" (Utilities) wins over "gas"
// (Fuel) and "apple.com/bill" (Subscriptions) over "apple" (Equipment).
//
// Thread-safety: constants, readable from any thread.

#include <array>
#include <string_view>
#include <vector>

namespace vorstel {

struct CategoryKeyword {
    std::string_view keyword;
    std::string_view category;
};

inline constexpr std::array<std::string_view, 6> expenseCategories{"Software", "Supplies", "Fuel",
                                                                   "Meals",    "Travel",   "Other"};
inline constexpr std::array<std::string_view, 4> incomeCategories{"Sales", "Client", "Refund", "Other"};

// Longest first, then ascending text.
const std::vector<CategoryKeyword>& expenseKeywords();
const std::vector<CategoryKeyword>& incomeKeywords();

}  // namespace vorstel
