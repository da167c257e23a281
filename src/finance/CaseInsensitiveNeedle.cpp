#include "finance/CaseInsensitiveNeedle.h"

#include "kit/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorstel {

namespace {

// Eight bytes at a time: a text is ASCII when no byte has its top bit set. Every search of the
// books asks this of three texts of every transaction.
bool isAscii(std::string_view text) {
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        bits |= word;
    }
    for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080ull) == 0;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

CaseInsensitiveNeedle::CaseInsensitiveNeedle(std::string_view needle)
    : needle_(needle), folded_(text::caseFolded(needle)), needleIsAscii_(isAscii(needle)) {}

bool CaseInsensitiveNeedle::isFoundInFolded(std::string_view foldedHaystack) const {
    return foldedHaystack.find(folded_) != std::string_view::npos;
}

bool CaseInsensitiveNeedle::isFoundIn(std::string_view haystack) const {
    if (needle_.empty()) return true;
    if (!needleIsAscii_ || !isAscii(haystack)) return text::containsIgnoringCase(haystack, needle_);
    if (haystack.size() < folded_.size()) return false;
    const char lower = folded_.front();
    const char upper = (lower >= 'a' && lower <= 'z') ? static_cast<char>(lower - 'a' + 'A') : lower;
    const std::size_t lastStart = haystack.size() - folded_.size();
    const char* text = haystack.data();
    auto matchesAt = [&](std::size_t start) {
        return std::equal(folded_.begin() + 1, folded_.end(), text + start + 1,
                          [](char n, char h) { return asciiLower(h) == n; });
    };
    // A short text (a title, a category) is quicker read through than handed to memchr.
    constexpr std::size_t kShortText = 64;
    if (haystack.size() < kShortText) {
        for (std::size_t start = 0; start <= lastStart; ++start)
            if ((text[start] == lower || text[start] == upper) && matchesAt(start)) return true;
        return false;
    }
    auto next = [&](char c, std::size_t from) -> std::size_t {
        if (from > lastStart) return std::string_view::npos;
        const void* at = std::memchr(text + from, c, lastStart - from + 1);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text) : std::string_view::npos;
    };
    // In a long text (a memo of pages) the places the needle may start are found with memchr, once
    // for each case of its first letter: the text is skimmed at memory speed.
    std::size_t nextLower = next(lower, 0);
    std::size_t nextUpper = upper == lower ? std::string_view::npos : next(upper, 0);
    while (nextLower != std::string_view::npos || nextUpper != std::string_view::npos) {
        const std::size_t start = std::min(nextLower, nextUpper);
        if (matchesAt(start)) return true;
        if (start == nextLower) nextLower = next(lower, start + 1);
        else nextUpper = next(upper, start + 1);
    }
    return false;
}

bool CaseInsensitiveNeedle::equals(std::string_view text) const {
    if (!needleIsAscii_ || !isAscii(text)) return text::equalsIgnoringCase(text, needle_);
    if (text.size() != folded_.size()) return false;
    return std::equal(text.begin(), text.end(), folded_.begin(), [](char t, char n) { return asciiLower(t) == n; });
}

}  // namespace vorstel
