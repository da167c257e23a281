#pragma once
// Text rules the books rely on: trimming, case-insensitive comparison and counting what a person
// sees as characters. Text is UTF-8 everywhere; none of this reads the process locale, so a name
// compares the same on every machine.
//
// Ignoring case means Unicode full case folding under canonical equivalence: "STRASSE" equals
// "straße", and "é" typed as one code point equals "e" followed by a combining accent. Bytes that are
// not valid UTF-8 take part as U+FFFD in comparisons; trimming leaves them untouched.
//
// Thread-safe: every function may be called from any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::text {

// Removes white space and line breaks from both ends: Unicode space separators (including U+00A0),
// U+2028 and U+2029, tab, line feed, vertical tab, form feed, carriage return and U+0085.
std::string trimmed(std::string_view text);

// Removes only spaces (Unicode space separators, including U+00A0) and tabs from both ends;
// line breaks stay.
std::string trimmedSpaces(std::string_view text);

// True when the text is empty or holds nothing but white space and line breaks.
bool isBlank(std::string_view text);

// Full Unicode case mapping with the root locale: the same result under any user or process locale
// ("İ" lower-cases to "i" followed by U+0307, "I" always to "i").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// The text as compared when case is ignored (case-folded, canonically composed). Two texts are equal
// ignoring case exactly when their folded forms are equal byte for byte, so this is the key to use
// for maps and sets that ignore case.
std::string caseFolded(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Negative, zero or positive as `a` sorts before, equal to or after `b`, ignoring case (code point
// order of the folded forms; not a language's alphabetical order).
int compareIgnoringCase(std::string_view a, std::string_view b);
// True when `needle` occurs in `haystack` ignoring case; an empty needle is found in any text.
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);
bool hasPrefixIgnoringCase(std::string_view text, std::string_view prefix);

// The number of user-perceived characters (extended grapheme clusters): "👍🏽", a flag and "é" in
// either form each count as one.
std::size_t graphemeCount(std::string_view text);
// The first `count` user-perceived characters of the text, never splitting one.
std::string graphemePrefix(std::string_view text, std::size_t count);
// The byte offset at which each user-perceived character ends, in order (the last is the text's
// size; none for an empty text): one pass for code that looks at many places in one text.
std::vector<std::size_t> graphemeEnds(std::string_view text);

// The number of UTF-16 code units the text takes (an emoji outside the basic plane counts two).
std::size_t utf16Length(std::string_view text);

// True when the bytes are well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view text);

}  // namespace vorstel::text
