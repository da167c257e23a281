/*
 * Indexes past transaction titles and finds the longest one contained in a text. The constructor
 * keeps one entry per lower-cased, composed title and notes which byte lengths occur; find then
 * looks up only substrings of those lengths instead of walking all transactions.
 */
#include "language/SuggestionHistory.h"

#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

SuggestionHistory::SuggestionHistory(const NewestFirstView<Transaction>& transactions) {
    for (std::size_t index = 0; index < transactions.size(); ++index) {
        const Transaction& transaction = transactions[index];
        std::string lowered = text::composed(text::lowercased(transaction.title));
        if (lowered.empty()) continue;
        const std::size_t characters = text::graphemeCount(transaction.title);
        auto [found, added] = byTitle_.try_emplace(std::move(lowered));
        // Among titles that read alike, the longest as entered wins, then the earliest.
        if (added || characters > found->second.characters) {
            found->second =
                Title{characters, index,
                      Match{transaction.title.str(), transaction.category.str(), transaction.isTaxDeductible}};
        }
    }
    for (const auto& [title, entry] : byTitle_) byteLengths_.push_back(title.size());
    std::sort(byteLengths_.begin(), byteLengths_.end());
    // Titles "rent", "uber" and "coffee" leave the lengths 4 and 6.
    byteLengths_.erase(std::unique(byteLengths_.begin(), byteLengths_.end()), byteLengths_.end());
}

// Bytes are compared with the lowered, composed keys, so the text has to be in that form to match.
// The result points into byTitle_ and lives no longer than this object.
const SuggestionHistory::Match* SuggestionHistory::find(std::string_view text, std::size_t minimumCharacters) const {
    const Title* best = nullptr;
    for (std::size_t start = 0; start < text.size(); ++start) {
        // Titles are whole UTF-8 text, so they begin only where a character does.
        if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
        for (std::size_t length : byteLengths_) {
            // Lengths ascend, so once one overruns the text the rest do too: in "uber rent" at
            // position 5 four bytes remain, 4 is tried and 6 ends the loop.
            if (length > text.size() - start) break;
            auto found = byTitle_.find(text.substr(start, length));
            if (found == byTitle_.end()) continue;
            const Title& title = found->second;
            if (title.characters < minimumCharacters) continue;
            // Length is compared in characters, not bytes; on a tie the lower transaction index
            // wins, wherever the titles stand in the text.
            if (!best || title.characters > best->characters ||
                (title.characters == best->characters && title.index < best->index)) {
                best = &title;
            }
        }
    }
    return best ? &best->match : nullptr;
}

}  // namespace vorstel
