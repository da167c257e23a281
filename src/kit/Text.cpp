/*
 * Text stays UTF-8 and is read one code point at a time by codePointAt and codePointBefore, on
 * which trimming, capitalising and the word functions rest. User-visible characters come from
 * forEachGraphemeEnd and an ICU iterator kept per thread. Case and normalisation work converts to
 * UTF-16, calls ICU and converts back. Where a function has a shortcut for pure ASCII, it must
 * give the same answer as the ICU path. The functions that ignore case share folded() for other
 * text, so they agree on which letters are the same. Returned string_views point into the caller's
 * text, which must outlive them.
 */
#include "kit/Text.h"

#include "kit/IcuText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vorstel::text {
namespace {

using icutext::toUnicode;
using icutext::toUtf8;

// A UTF-8 sequence is at most four bytes, so decoding one code point never needs a wider window;
// this keeps ICU's 32-bit indexes valid however long the text is.
constexpr std::size_t kMaxSequence = 4;

// The code point starting at `pos`, and where the next one starts. Ill-formed bytes give a negative
// code point and advance past the ill-formed part only.
UChar32 codePointAt(std::string_view text, std::size_t pos, std::size_t& next) {
    // Needs pos < text.size(), since U8_NEXT reads a byte before it checks the window. It then
    // moves i by at least one, so loops built on this function come to an end.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + pos);
    const auto window = static_cast<std::int32_t>(std::min(kMaxSequence, text.size() - pos));
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, i, window, c);
    next = pos + static_cast<std::size_t>(i);
    return c;
}

// The code point ending at `end`, and where it starts.
UChar32 codePointBefore(std::string_view text, std::size_t end, std::size_t& start) {
    // Needs end > 0. For the three bytes of "aé" and end 3, base is 0 and U8_PREV moves i from 3
    // to 1, so start is 1. The window may open inside an earlier character, which does no harm, as
    // only the last one is decoded.
    const std::size_t base = end - std::min(kMaxSequence, end);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + base);
    auto i = static_cast<std::int32_t>(end - base);
    UChar32 c = 0;
    U8_PREV(bytes, 0, i, c);
    start = base + static_cast<std::size_t>(i);
    return c;
}

// Takes in the no-break space and the other Unicode space separators, but no line breaks. The tab
// is tested by value because Unicode classes it as a control character.
bool isSpaceOrTab(UChar32 c) { return c == 0x09 || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); }

bool isSpaceOrLineBreak(UChar32 c) {
    if (c < 0) return false;
    // Tab, line feed, vertical tab, form feed, carriage return and next line are control
    // characters to Unicode, so the category test below would miss them.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Drops code points from both ends while `drop` accepts them, and returns a view into `text`. When
// everything is dropped, the first loop has already moved begin to the end, the second does not
// run, and the view is empty. Ill-formed bytes reach `drop` as a negative value, which both space
// tests refuse, so they are kept.
template <class Predicate>
std::string_view trimView(std::string_view text, Predicate drop) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = 0;
        if (!drop(codePointAt(text, begin, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = 0;
        if (!drop(codePointBefore(text, end, start))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass the test.
// An empty text counts as ASCII.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Unlike std::tolower it ignores the C locale and accepts any char value, negative ones included.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Canonical caseless form: NFC(fold(NFD(text))). Decomposing first lets a precomposed letter and
// its decomposed spelling fold alike; composing afterwards keeps "e" from being found inside "é".
icu::UnicodeString folded(std::string_view text) {
    icu::UnicodeString source = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizers the text is only folded, so a precomposed letter and its decomposed
    // spelling may then differ.
    if (U_FAILURE(status)) return source.foldCase(U_FOLD_CASE_DEFAULT);
    icu::UnicodeString decomposed = nfd->normalize(source, status);
    decomposed.foldCase(U_FOLD_CASE_DEFAULT);
    icu::UnicodeString composed = nfc->normalize(decomposed, status);
    // One test covers both normalize calls, since ICU does nothing when handed a status that has
    // already failed. `source` was not changed above, so the fallback starts from the full text.
    if (U_FAILURE(status)) return source.foldCase(U_FOLD_CASE_DEFAULT);
    return composed;
}

// One character-break iterator per thread: creating one loads rule data, and an iterator must not
// be shared between threads.
icu::BreakIterator* characterBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        // A null iterator is kept for the rest of the thread's life and creation is not tried
        // again; forEachGraphemeEnd copes with null.
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return iterator.get();
}

// Calls `boundary(byteOffset)` for each grapheme boundary after the start until it returns false.
// Without break data (never expected) code points stand in for graphemes.
template <class Visitor>
void forEachGraphemeEnd(std::string_view text, Visitor boundary) {
    // The iterator is shared by all calls on this thread, so a visitor must not start another
    // grapheme walk: that would move the iterator to a different text.
    icu::BreakIterator* breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = nullptr;
    if (breaks != nullptr) {
        utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
        // Over a UTF-8 UText the iterator reports byte offsets, so the ends need no conversion.
        if (U_SUCCESS(status)) breaks->setText(utext, status);
    }
    if (breaks != nullptr && U_SUCCESS(status)) {
        // first() stands on offset 0, which is not reported; next() then gives the end of the
        // first grapheme. An empty text gives no call at all.
        breaks->first();
        for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
            if (!boundary(static_cast<std::size_t>(end))) break;
        }
    } else {
        for (std::size_t pos = 0; pos < text.size();) {
            codePointAt(text, pos, pos);
            if (!boundary(pos)) break;
        }
    }
    // Reached after an early stop too, so the visitor ends the walk by returning false; an
    // exception thrown from it would leak the UText.
    if (utext != nullptr) utext_close(utext);
}

}  // namespace

std::string trimmed(std::string_view text) { return std::string(trimView(text, isSpaceOrLineBreak)); }

std::string trimmedSpaces(std::string_view text) { return std::string(trimView(text, isSpaceOrTab)); }

bool isBlank(std::string_view text) { return trimView(text, isSpaceOrLineBreak).empty(); }

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    }
    icu::UnicodeString s = toUnicode(text);
    // The root locale keeps the result the same on every machine; under Turkish rules, for
    // example, "I" would become a dotless i.
    s.toLower(icu::Locale::getRoot());
    return toUtf8(s);
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString s = toUnicode(text);
    // The result can be longer than the input: "ß" becomes "SS".
    s.toUpper(icu::Locale::getRoot());
    return toUtf8(s);
}

std::string composed(std::string_view text) {
    // ASCII text is already in composed form, so ICU is not needed.
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString result = nfc->normalize(toUnicode(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return toUtf8(result);
}

// Works word by word, a word being whatever stands between white space: "hello o'NEIL" becomes
// "Hello O'neil". Only the first letter of each word is raised.
std::string capitalised(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // White space and line breaks go through as they are.
        std::size_t next = 0;
        if (isSpaceOrLineBreak(codePointAt(text, pos, next))) {
            out.append(text.substr(pos, next - pos));
            pos = next;
            continue;
        }
        std::size_t end = next;
        while (end < text.size()) {
            std::size_t after = 0;
            if (isSpaceOrLineBreak(codePointAt(text, end, after))) break;
            end = after;
        }
        // The word lower-cased as a whole (so context rules such as the final sigma apply), then
        // its first letter in title case.
        const std::string word = lowercased(text.substr(pos, end - pos));
        std::size_t at = 0;
        bool titled = false;
        // Looks past leading digits and punctuation for the first letter, so "(abc" becomes "(Abc"
        // and "42nd" becomes "42Nd".
        while (at < word.size() && !titled) {
            std::size_t after = 0;
            const UChar32 c = codePointAt(word, at, after);
            if (c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0) {
                icu::UnicodeString letter(c);
                // Title case differs from upper case for some letters: "ß" at the start becomes
                // "Ss", not "SS". The two options stop ICU from lower-casing the rest or searching
                // for another letter to raise.
                letter.toTitle(nullptr, icu::Locale::getRoot(),
                               U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
                out.append(word, 0, at);
                out += toUtf8(letter);
                out.append(word, after, std::string::npos);
                titled = true;
            }
            at = after;
        }
        // A word without a letter, such as "42", goes out whole.
        if (!titled) out += word;
        pos = end;
    }
    return out;
}

std::string caseFolded(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    }
    // The result is a key for comparing, not for display: "Straße" gives "strasse".
    return toUtf8(folded(text));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        const auto sameLetter = [](char x, char y) { return asciiLower(x) == asciiLower(y); };
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameLetter);
    }
    // Lengths are no guide here, since folding can lengthen a text: "STRASSE" equals "straße".
    return folded(a) == folded(b);
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            const char x = asciiLower(a[i]);
            const char y = asciiLower(b[i]);
            if (x != y) return x < y ? -1 : 1;
        }
        // When one text is the start of the other, the shorter sorts first: "ab" comes before
        // "ABC".
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    // Code point order is also UTF-8 byte order. Plain UTF-16 order would put characters beyond
    // U+FFFF before those from U+E000 to U+FFFF.
    return folded(a).compareCodePointOrder(folded(b));
}

// Compares bytes exactly, case included. An empty phrase is found in every text, and an empty list
// gives false.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> phrases) {
    for (const std::string_view phrase : phrases)
        if (text.find(phrase) != std::string_view::npos) return true;
    return false;
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (isAscii(haystack) && isAscii(needle)) {
        const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                       [](char x, char y) { return asciiLower(x) == asciiLower(y); });
        return found != haystack.end();
    }
    // Both sides are composed after folding, so a plain search of UTF-16 units is enough.
    return folded(haystack).indexOf(folded(needle)) >= 0;
}

bool hasPrefixIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (isAscii(text) && isAscii(prefix)) {
        // The length test comes first because substr would quietly give a shorter piece.
        return prefix.size() <= text.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
    }
    return folded(text).startsWith(folded(prefix));
}

std::size_t graphemeCount(std::string_view text) {
    std::size_t count = 0;
    forEachGraphemeEnd(text, [&count](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    // Needed because the visitor below counts before it compares, and would keep one grapheme for
    // a count of 0.
    if (count == 0) return {};
    std::size_t seen = 0;
    // Stays at the full size when the text has fewer graphemes than asked for, so the whole text
    // is returned. For "abc" and count 2, the second end sets it to 2.
    std::size_t cut = text.size();
    forEachGraphemeEnd(text, [&](std::size_t end) {
        if (++seen < count) return true;
        cut = end;
        return false;
    });
    return std::string(text.substr(0, cut));
}

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> out;
    if (isAscii(text)) {
        // Every ASCII character stands alone except a carriage return followed by a line feed.
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool pair = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
            out.push_back(text.substr(i, pair ? 2 : 1));
            if (pair) ++i;
        }
        return out;
    }
    std::size_t start = 0;
    forEachGraphemeEnd(text, [&](std::size_t end) {
        out.push_back(text.substr(start, end - start));
        start = end;
        return true;
    });
    return out;
}

namespace {

// Letters, marks and numbers of any script belong to words; the underscore does not. Marks are
// included so that a decomposed accent does not split its word.
bool isWordCharacter(UChar32 c) {
    if (c < 0) return false;
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Calls `visit(offset, wordBefore, wordAfter)` at every code-point boundary, the two ends included.
template <class Visitor>
void forEachBoundary(std::string_view text, Visitor visit) {
    bool before = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = 0;
        const bool after = isWordCharacter(codePointAt(text, pos, next));
        visit(pos, before, after);
        before = after;
        pos = next;
    }
    // The end of the text counts as followed by a non-word character, which closes a word that
    // runs up to it. An empty text gets this one call, at offset 0.
    visit(text.size(), before, false);
}

}  // namespace

// Keeps the offsets that do not fall inside a word: "ab c" gives 0, 2, 3 and 4. Offsets between
// two non-word characters are kept too.
std::vector<std::size_t> wordEdges(std::string_view text) {
    std::vector<std::size_t> edges;
    forEachBoundary(text, [&](std::size_t offset, bool before, bool after) {
        if (!(before && after)) edges.push_back(offset);
    });
    return edges;
}

std::vector<std::string_view> wordRuns(std::string_view text) {
    std::vector<std::string_view> runs;
    std::size_t start = 0;
    forEachBoundary(text, [&](std::size_t offset, bool before, bool after) {
        // `start` is set when a word opens and read when it closes, so "ab c" gives "ab" and "c".
        if (!before && after) start = offset;
        if (before && !after) runs.push_back(text.substr(start, offset - start));
    });
    return runs;
}

bool containsWords(std::string_view haystack, std::string_view needle) {
    // Unlike containsIgnoringCase, an empty needle is not found here.
    if (needle.empty() || needle.size() > haystack.size()) return false;
    // Whether an occurrence may begin or end at `offset`: not between two word characters.
    const auto isEdge = [&](std::size_t offset) {
        // Answering for both ends first also keeps the two decoders from reading outside the text.
        if (offset == 0 || offset == haystack.size()) return true;
        std::size_t start = 0;
        std::size_t next = 0;
        const UChar32 before = codePointBefore(haystack, offset, start);
        const UChar32 after = codePointAt(haystack, offset, next);
        return !(isWordCharacter(before) && isWordCharacter(after));
    };
    // The search goes on one byte after a rejected place, so overlapping occurrences are tried
    // too. In "concat cat" the "cat" at 3 follows a letter and is refused, and the one at 7 is
    // accepted.
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) {
        if (isEdge(at) && isEdge(at + needle.size())) return true;
    }
    return false;
}

std::vector<std::size_t> graphemeEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    forEachGraphemeEnd(text, [&ends](std::size_t end) {
        ends.push_back(end);
        return true;
    });
    return ends;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const UChar32 c = codePointAt(text, pos, pos);
        // Ill-formed bytes count as one unit, the size of U+FFFD. U16_LENGTH would give 2 for the
        // negative value, so it is tested first.
        units += c < 0 ? 1 : static_cast<std::size_t>(U16_LENGTH(c));
    }
    return units;
}

bool isValidUtf8(std::string_view text) {
    // ICU's index is 32 bits wide, so a longer text is refused without being read.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const auto length = static_cast<int32_t>(text.size());
    int32_t index = 0;
    while (index < length) {
        UChar32 c;
        U8_NEXT(text.data(), index, length, c);
        // U8_NEXT gives a negative value for any ill-formed sequence, including overlong forms,
        // encoded surrogates and one cut off at the end.
        if (c < 0) return false;
    }
    return true;
}

}  // namespace vorstel::text
