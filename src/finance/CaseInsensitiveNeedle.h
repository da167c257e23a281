#pragma once
// CaseInsensitiveNeedle: one search text, prepared once, tested against many texts with the same
// answer as text::containsIgnoringCase (full case folding, accents respected). Searches walk every
// transaction of the books, so the common case (both texts plain ASCII) is a byte search that
// lower-cases A-Z on the fly; any other byte in either text takes the Unicode path, because a
// non-ASCII character may fold to an ASCII one (the Kelvin sign folds to "k").
//
// Thread-safety: a const needle may be used from several threads.

#include <string>
#include <string_view>

namespace vorstel {

class CaseInsensitiveNeedle {
public:
    explicit CaseInsensitiveNeedle(std::string_view needle);

    bool isEmpty() const { return needle_.empty(); }
    // The needle case-folded, as isFoundInFolded looks for it.
    const std::string& folded() const { return folded_; }
    // True when the needle occurs in `haystack` ignoring case; an empty needle is found anywhere.
    bool isFoundIn(std::string_view haystack) const;
    // The same answer for a haystack already case-folded (text::caseFolded): a byte search for the
    // folded needle, so a text folded once can be searched again and again.
    bool isFoundInFolded(std::string_view foldedHaystack) const;
    // True when `text` equals the needle ignoring case (text::equalsIgnoringCase).
    bool equals(std::string_view text) const;

private:
    std::string needle_;
    std::string folded_;  // the needle case-folded; for an all-ASCII needle, A-Z lowered
    bool needleIsAscii_ = true;
};

}  // namespace vorstel
