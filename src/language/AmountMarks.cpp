/*
 * Weighs the text around a number to tell money from other figures, each function working alone on
 * the text it is given, with only a compiled pattern kept between calls.
 */
#include "language/AmountMarks.h"

#include "kit/NumberText.h"
#include "language/LanguagePattern.h"

#include <array>
#include <string>

namespace vorstel::amountmarks {

std::optional<double> readFigure(std::string_view written) {
    std::string plain;
    plain.reserve(written.size());
    // Counted from the first nonzero digit, so "0012.50" has two whole digits; those after the
    // point are not counted.
    std::size_t wholeDigits = 0;
    bool inFraction = false;
    for (char c : written) {
        if (c == ',') continue;
        if (c == '.') inFraction = true;
        // Leading zeros add nothing; past 309 digits before the point no double holds the value.
        if (!inFraction && c != '.' && (wholeDigits > 0 || c != '0') && ++wholeDigits > 309) return std::nullopt;
        plain.push_back(c);
    }
    return numbertext::parseDecimal(plain);
}

bool readsAsYear(std::string_view numberText, std::string_view before) {
    // Four digits also keep the sum below within 9999, far from overflow.
    if (numberText.size() != 4) return false;
    int year = 0;
    for (char c : numberText) {
        if (c < '0' || c > '9') return false;
        year = year * 10 + (c - '0');
    }
    if (year < 1900 || year > 2100) return false;
    // Compiled once, on the first call that gets here. The `\b` keeps "begin" from passing as
    // "in", and the `$` wants the word last, with at most a point and spaces after it.
    static const std::optional<Regex> yearWord =
        compileLanguagePattern(R"(\b(?:in|since|by|until|)" + std::string(kMonthNames) + R"()\.?\s*$)");
    return yearWord && yearWord->search(before);
}

int currencyProximityScore(std::u16string_view text, std::size_t location, std::size_t length) {
    int score = 0;
    if (location >= 1 && location <= text.size() && text[location - 1] == u'$') score = 2;
    // Subtracting, once `location` is known to be within the text, avoids the wrap that `location
    // + length` could make.
    if (location > text.size() || length > text.size() - location) return score;
    const std::size_t end = location + length;
    if (end >= text.size()) return score;
    const std::u16string_view after = text.substr(end, 12);
    static constexpr std::array<std::u16string_view, 6> kWords{u"dollar", u"buck", u"cent", u"euro", u"pound", u"quid"};
    // Matched exactly, so only lower-case text scores; plurals match through their singular. The
    // first hit returns, so "$20 dollars" gives 2 + 2 = 4, however many words follow.
    for (auto word : kWords) {
        if (after.find(word) != std::u16string_view::npos) return score + 2;
    }
    return score;
}

}  // namespace vorstel::amountmarks
