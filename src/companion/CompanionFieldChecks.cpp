/*
 * Picks a short remark about a text field from its label, its text, the caret or a list of names.
 * Labels are lower-cased and searched for keywords, and the order of those searches settles a
 * label that holds two of them. The text is cut into user-perceived characters, which small
 * helpers class by ICU properties, so letters and digits outside ASCII count as well. Nothing is
 * kept from one call to the next.
 */
#include "companion/CompanionFieldChecks.h"

#include "companion/SpellChecker.h"
#include "kit/IcuText.h"
#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <utility>

namespace vorstel::companion {
namespace {

// Each user-perceived character is judged by its first code point.
UChar32 firstCodePoint(std::string_view character) {
    std::int32_t offset = 0;
    UChar32 c = 0;
    // Ill-formed UTF-8 leaves c negative, which is why the tests below check c >= 0 before asking
    // ICU for a property.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(character.data()), offset,
            static_cast<std::int32_t>(character.size()), c);
    return c;
}

bool isLetter(UChar32 c) { return c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC); }

// Wider than 0 to 9: digits of other scripts and characters such as "½" have a numeric type too.
bool isNumberCharacter(UChar32 c) { return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

bool holdsLetter(std::string_view text) {
    for (const auto character : text::graphemes(text))
        if (isLetter(firstCodePoint(character))) return true;
    return false;
}

std::size_t numberCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const auto character : text::graphemes(text))
        if (isNumberCharacter(firstCodePoint(character))) ++count;
    return count;
}

bool looksLikeEmail(std::string_view text) {
    if (text.find(' ') != std::string_view::npos) return false;
    const auto at = text.find('@');
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
    const auto before = text.substr(0, at);
    const auto after = text.substr(at + 1);
    return !before.empty() && after.find('.') != std::string_view::npos && !after.starts_with('.') &&
           !after.ends_with('.');
}

// White space and line breaks (general category Z, U+000A–U+000D, U+0085).
bool isSpaceOrLineBreak(char16_t unit) {
    if ((unit >= 0x0A && unit <= 0x0D) || unit == 0x85) return true;
    return (U_GET_GC_MASK(unit) & U_GC_Z_MASK) != 0;
}

bool isPunctuation(char16_t unit) { return (U_GET_GC_MASK(unit) & U_GC_P_MASK) != 0; }

bool isLowerCaseLetter(UChar32 c) {
    if (!isLetter(c)) return false;
    if (u_hasBinaryProperty(c, UCHAR_LOWERCASE)) return true;
    // Letters of scripts without case are not cased, so they give false here and a word written in
    // them is not spell-checked.
    return u_hasBinaryProperty(c, UCHAR_CASED) && u_tolower(c) == c;
}

}  // namespace

std::optional<std::string> hint(std::string_view label) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kHints = {{
        {"email", "Invoices get sent here"},
        {"phone", "Digits only, any format"},
        {"abn", "ABN is 11 digits"},
        {"address", "Shows on their invoices"},
    }};
    const std::string lower = text::lowercased(label);
    // The first keyword found wins, so "Email address" gets the invoice hint and not the address
    // one.
    for (const auto& [keyword, words] : kHints)
        if (lower.find(keyword) != std::string::npos) return std::string(words);
    return std::nullopt;
}

std::optional<std::string> issue(std::string_view typed, std::string_view label) {
    const std::string text = text::trimmedSpaces(typed);
    if (text.empty()) return std::nullopt;
    const std::string lower = text::lowercased(label);
    const auto has = [&](std::string_view keyword) { return lower.find(keyword) != std::string::npos; };
    if (has("email")) {
        if (looksLikeEmail(text)) return std::nullopt;
        return "That email looks incomplete";
    }
    if (has("phone")) {
        if (holdsLetter(text)) return "A phone number has no letters";
        return std::nullopt;
    }
    if (has("abn")) {
        // Spaces and dashes are not counted, so "12 345 678 901" has 11 and passes.
        const std::size_t digits = numberCharacters(text);
        if (digits == 11 && !holdsLetter(text)) return std::nullopt;
        return "ABN is 11 digits, this has " + std::to_string(digits);
    }
    if (has("0.00") || has("amount")) {
        if (holdsLetter(text)) return "That is not an amount";
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> knownPerson(std::string_view typed, const std::vector<std::string>& names) {
    // Names compare as the person reads them: "é" typed as e and an accent matches a stored "é".
    const std::string wanted = text::lowercased(text::composed(text::trimmedSpaces(typed)));
    if (text::graphemeCount(wanted) < 3) return std::nullopt;
    std::vector<std::string> lowered;
    lowered.reserve(names.size());
    for (const auto& name : names) lowered.push_back(text::lowercased(text::composed(name)));
    // The exact pass covers the whole list before any prefix is tried. With "Annabel" stored
    // before "Anna", typing "anna" gives "Anna"; a single prefix pass would stop at "Annabel".
    for (std::size_t i = 0; i < names.size(); ++i)
        if (lowered[i] == wanted) return names[i];
    for (std::size_t i = 0; i < names.size(); ++i)
        if (lowered[i].starts_with(wanted)) return names[i];
    return std::nullopt;
}

std::optional<std::string> misspelledWord(std::size_t position, std::string_view typed, const SpellChecker* checker) {
    if (!checker) return std::nullopt;
    const icu::UnicodeString text = icutext::toUnicode(typed);
    const auto length = static_cast<std::size_t>(text.length());
    // One unit is needed for the delimiter and at least one for a word before it. Refusing a caret
    // beyond the text also keeps charAt in range.
    if (position < 2 || length < position) return std::nullopt;
    const auto delimiterAt = static_cast<std::int32_t>(position - 1);
    const char16_t delimiter = text.charAt(delimiterAt);
    if (U16_IS_SURROGATE(delimiter)) return std::nullopt;
    if (!isSpaceOrLineBreak(delimiter) && !isPunctuation(delimiter)) return std::nullopt;
    std::int32_t start = delimiterAt;
    // Walks back to white space or a surrogate, not to punctuation, so marks inside a word stay in
    // it. In "isn't " the word is "isn't", whose apostrophe fails the letter test below, and no
    // half word reaches the checker.
    while (start > 0) {
        const char16_t before = text.charAt(start - 1);
        if (U16_IS_SURROGATE(before) || isSpaceOrLineBreak(before)) break;
        --start;
    }
    const std::string word = icutext::toUtf8(text.tempSubStringBetween(start, delimiterAt));
    if (text::graphemeCount(word) < 4) return std::nullopt;
    for (const auto character : text::graphemes(word)) {
        // A character of more than one code point carries a mark, which the rule skips.
        const UChar32 c = firstCodePoint(character);
        // One capital, digit or mark drops the whole word, so "Sydney" and "inv2024" are not
        // reported.
        if (static_cast<std::size_t>(U8_LENGTH(c)) != character.size() || !isLowerCaseLetter(c)) return std::nullopt;
    }
    if (checker->isCorrect(word)) return std::nullopt;
    return word;
}

}  // namespace vorstel::companion
