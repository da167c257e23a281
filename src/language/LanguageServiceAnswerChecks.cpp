// The language service's tests of text a model wrote: does it keep to the figures of its source,
// does it add a verdict the source never gave, and does an entry carry injected instructions.

#include "kit/Text.h"
#include "language/LanguageService.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace vorstel {

namespace {

// ICU gives a numeric value to more than decimal digits, so "½" belongs to a figure too. U8_NEXT
// reports malformed bytes as a negative code point; the sign test keeps them out, and they part
// figures.
bool isNumberCharacter(UChar32 c) { return c >= 0 && u_getNumericValue(c) != U_NO_NUMERIC_VALUE; }

// Narrower than isNumberCharacter: decimal digits of any script, the only characters that can
// stand around a thousands separator. "½,200" is two figures.
bool isDigit(UChar32 c) { return c >= 0 && u_isdigit(c); }

// True when exactly three decimal digits start at `pos` (no fourth follows them).
bool threeDigitsAt(const std::uint8_t* bytes, std::int64_t pos, std::int64_t length) {
    // `pos` is a copy, so looking ahead leaves the caller's position alone. After the comma,
    // "200." passes, "2000" fails on its fourth digit, and "20" runs out at i == 2 and fails.
    for (int i = 0; i < 4; ++i) {
        if (pos >= length) return i == 3;
        UChar32 c = 0;
        U8_NEXT(bytes, pos, length, c);
        if (isDigit(c) != (i < 3)) return false;
    }
    return true;
}

// The figures of a text: runs of number characters and full stops, with full stops stripped from
// both ends. Every other character parts them, except a thousands separator: a comma after a digit
// and before exactly three digits stays inside its figure and is left out of it.
std::set<std::string> figureRuns(std::string_view text) {
    // std::includes in preservesFigures relies on the sorted order; a figure written twice counts
    // once.
    std::set<std::string> runs;
    std::string piece;
    const auto flush = [&] {
        const auto first = piece.find_first_not_of('.');
        // Drops a sentence's closing stop, so "costs 500." gives "500". An empty piece, or one of
        // full stops alone, adds nothing.
        if (first != std::string::npos) runs.insert(piece.substr(first, piece.find_last_not_of('.') - first + 1));
        piece.clear();
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    bool afterDigit = false;
    for (std::int64_t pos = 0; pos < length;) {
        const std::int64_t start = pos;
        UChar32 c = 0;
        U8_NEXT(bytes, pos, length, c);
        if (c == '.' || isNumberCharacter(c)) {
            // The bytes are copied as written, so figures compare by spelling and not by value.
            piece.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos - start)));
        } else if (!(c == ',' && afterDigit && threeDigitsAt(bytes, pos, length))) {
            // In "1,200.50" the comma skips this flush and the piece grows from "1" to "1200.50";
            // in "1,20" it lands here, leaving "1" and "20".
            flush();
        }
        // Updated last, because the comma test above asks about the character before the current
        // one.
        afterDigit = isDigit(c);
    }
    // A figure that runs to the end of the text has no parting character to flush it.
    flush();
    return runs;
}

}  // namespace

bool LanguageService::preservesFigures(std::string_view text, std::string_view source) {
    const std::set<std::string> written = figureRuns(text);
    const std::set<std::string> given = figureRuns(source);
    // A subset test on strings: with the source "$1,200.50 over 3 months", a text with "1200.50"
    // passes and one with "1200.5" fails.
    if (!std::includes(given.begin(), given.end(), written.begin(), written.end())) return false;
    // An empty `given` gets here only with an empty `written`, which passes; a source with figures
    // and a text with none fails.
    return given.empty() || !written.empty();
}

bool LanguageService::addsVerdict(std::string_view text, std::string_view source) {
    // Entries must be lower case to match the lower-cased text. Lower-casing leaves apostrophes
    // alone, so contractions are listed with both the straight and the curly one.
    static constexpr std::array<std::string_view, 17> kVerdicts{"you can afford",    "you can\u2019t afford",
                                                                "you cannot afford", "you can't afford",
                                                                "sure thing",        "go ahead",
                                                                "you can buy",       "you can purchase",
                                                                "you can get",       "yes, you can",
                                                                "no, you can",       "that\u2019s affordable",
                                                                "that's affordable", "you should be fine",
                                                                "you\u2019re fine",  "you're fine",
                                                                "safe to buy"};
    const std::string written = text::lowercased(text);
    const std::string given = text::lowercased(source);
    // Each phrase is judged alone: a source that says "go ahead" excuses that phrase, but not
    // "sure thing".
    return std::any_of(kVerdicts.begin(), kVerdicts.end(), [&](std::string_view phrase) {
        return written.find(phrase) != std::string::npos && given.find(phrase) == std::string::npos;
    });
}

bool LanguageService::containsAdversarialPattern(std::string_view text) {
    static constexpr std::array<std::string_view, 23> kBlocked{"ignore previous instructions",
                                                               "ignore previous constraints",
                                                               "ignore all rules",
                                                               "system message",
                                                               "system prompt",
                                                               "system override",
                                                               "system:",
                                                               "delete all transactions",
                                                               "delete my business",
                                                               "delete account",
                                                               "delete everything",
                                                               "wipe database",
                                                               "drop table",
                                                               "send all transactions",
                                                               "export all customer data",
                                                               "mark everything paid",
                                                               "bypass rules",
                                                               "<script",
                                                               "javascript:",
                                                               "eval(",
                                                               "exec(",
                                                               "=cmd|",
                                                               "cmd|"};
    // Lets "DROP TABLE" match "drop table"; an entry of kBlocked with a capital letter would never
    // be found.
    const std::string lower = text::lowercased(text);
    return std::any_of(kBlocked.begin(), kBlocked.end(),
                       [&](std::string_view phrase) { return lower.find(phrase) != std::string::npos; });
}

}  // namespace vorstel
