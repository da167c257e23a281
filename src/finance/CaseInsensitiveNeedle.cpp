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

CaseInsensitiveNeedle::CaseInsensitiveNeedle(std::string_view needle) : needle_(needle) {
    needleIsAscii_ = isAscii(needle);
    if (needleIsAscii_) {
        asciiLowered_.reserve(needle.size());
        for (char c : needle) asciiLowered_.push_back(asciiLower(c));
    }
}

bool CaseInsensitiveNeedle::isFoundIn(std::string_view haystack) const {
    if (needle_.empty()) return true;
    if (!needleIsAscii_ || !isAscii(haystack)) return text::containsIgnoringCase(haystack, needle_);
    if (haystack.size() < asciiLowered_.size()) return false;
    auto found = std::search(haystack.begin(), haystack.end(), asciiLowered_.begin(), asciiLowered_.end(),
                             [](char h, char n) { return asciiLower(h) == n; });
    return found != haystack.end();
}

bool CaseInsensitiveNeedle::equals(std::string_view text) const {
    if (!needleIsAscii_ || !isAscii(text)) return text::equalsIgnoringCase(text, needle_);
    if (text.size() != asciiLowered_.size()) return false;
    return std::equal(text.begin(), text.end(), asciiLowered_.begin(),
                      [](char t, char n) { return asciiLower(t) == n; });
}

}  // namespace vorstel
