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
#include <initializer_list>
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

// The text in canonical composed form (NFC): "e" followed by a combining acute accent becomes "é",
// so two spellings of one text compare equal byte for byte.
std::string composed(std::string_view text);

// Each white-space-separated word with its first letter in title case and the rest lower-cased:
// "rent & HOUSING" and "RENT & housing" both become "Rent & Housing". Only white space and line
// breaks separate words, so "mary-jane" becomes "Mary-jane" and "7-eleven" stays "7-eleven"; the
// white space itself is kept as it is (nothing is trimmed or collapsed).
std::string capitalised(std::string_view text);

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
// True when any of the phrases occurs in the text as it is (case matters): for texts already
// lower-cased, as the question readers keep them.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> phrases);

// The number of user-perceived characters (extended grapheme clusters): "👍🏽", a flag and "é" in
// either form each count as one.
std::size_t graphemeCount(std::string_view text);
// The first `count` user-perceived characters of the text, never splitting one.
std::string graphemePrefix(std::string_view text, std::size_t count);
// The user-perceived characters of the text, in order, as views into it.
std::vector<std::string_view> graphemes(std::string_view text);

// Words, for matching a name inside a longer text: a word character is a letter, a mark or a
// number (Unicode general categories L, M and N); everything else (spaces, punctuation, symbols)
// separates words.
//
// The byte offsets where a run of whole words may begin or end: 0, the end of the text, and every
// code-point boundary that does not fall between two word characters. In "uber-eats" they are
// 0, 4, 5 and 9.
std::vector<std::size_t> wordEdges(std::string_view text);
// The maximal runs of word characters, in order: "McDonald's #3" gives "McDonald", "s", "3".
std::vector<std::string_view> wordRuns(std::string_view text);
// True when `needle` occurs in `haystack` starting and ending at word edges, so it never begins
// or ends inside a word of the haystack: "uber" is in "uber eats" and "an (uber) trip" but not in
// "ubers"; "co" is not in "coffee". Case matters. An empty needle is never found.
bool containsWords(std::string_view haystack, std::string_view needle);

// The byte offset at which each user-perceived character ends, in order (the last is the text's
// size; none for an empty text): one pass for code that looks at many places in one text.
std::vector<std::size_t> graphemeEnds(std::string_view text);

// The number of UTF-16 code units the text takes (an emoji outside the basic plane counts two).
std::size_t utf16Length(std::string_view text);

// True when the bytes are well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool isValidUtf8(std::string_view text);

}  // namespace vorstel::text
