#pragma once
// SuggestionHistory: earlier transactions prepared for the category suggestion's second step,
// which takes the transaction whose lower-cased title occurs in the new title (plain substring
// search), the longest title first (by characters), the earlier transaction first among titles of
// equal length. An empty title matches nothing. The transactions' own type plays no part.
//
// Preparing lower-cases every title once; a caller that asks for many suggestions against the
// same books (a statement import) prepares the history once and passes it to each.
//
// Thread-safety: immutable once made.

#include "kit/NewestFirstView.h"
#include "model/Transaction.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorstel {

class SuggestionHistory {
public:
    struct Match {
        std::string title;  // as stored
        std::string category;
        bool isTaxDeductible = false;
    };

    SuggestionHistory() = default;
    explicit SuggestionHistory(const NewestFirstView<Transaction>& transactions);

    // The category and flag of the transaction whose lower-cased title occurs in `text` (already
    // lower-cased and composed, as merchant keys are), as above; null when none does. Titles of
    // fewer than `minimumCharacters` characters are passed over.
    const Match* find(std::string_view text, std::size_t minimumCharacters = 0) const;

private:
    struct Title {
        std::size_t characters = 0;  // of the title as entered
        std::size_t index = 0;       // in the transactions given
        Match match;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, Title, TextHash, std::equal_to<>> byTitle_;
    std::vector<std::size_t> byteLengths_;  // the distinct lengths of the lower-cased titles
};

}  // namespace vorstel
