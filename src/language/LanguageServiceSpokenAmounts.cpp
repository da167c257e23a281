// The language service's reading of one amount out of a typed or spoken entry: figures in digits
// first, then a few fixed phrases, then amounts in words.

#include "kit/IcuText.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "language/AmountMarks.h"
#include "language/CharacterWindows.h"
#include "language/LanguagePattern.h"
#include "language/LanguageService.h"
#include "language/TextRuns.h"

#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace vorstel {

namespace {

using Amount = LanguageService::SpokenAmount;

constexpr double kLargest = LanguageService::kLargestSpokenAmount;

Amount amountOf(double value) { return Amount{roundMoney(value), false}; }

// --- Number words

struct NumberWordValue {
    std::string_view word;
    int value;
};

constexpr std::array<NumberWordValue, 20> kUnitsAndTeens{{
    {"zero", 0},     {"one", 1},      {"two", 2},        {"three", 3},     {"four", 4},
    {"five", 5},     {"six", 6},      {"seven", 7},      {"eight", 8},     {"nine", 9},
    {"ten", 10},     {"eleven", 11},  {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14},
    {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19},
}};

constexpr std::array<NumberWordValue, 8> kTens{{
    {"twenty", 20},
    {"thirty", 30},
    {"forty", 40},
    {"fifty", 50},
    {"sixty", 60},
    {"seventy", 70},
    {"eighty", 80},
    {"ninety", 90},
}};

template <std::size_t N>
std::optional<int> lookUp(const std::array<NumberWordValue, N>& table, std::string_view word) {
    for (const auto& entry : table)
        if (entry.word == word) return entry.value;
    return std::nullopt;
}

std::optional<double> scaleOf(std::string_view word) {
    if (word == "thousand") return 1'000;
    if (word == "million") return 1'000'000;
    return std::nullopt;
}

bool isNumberWord(std::string_view word) {
    return lookUp(kUnitsAndTeens, word) || lookUp(kTens, word) || word == "hundred" || scaleOf(word);
}

// Words split at white space and punctuation: runs of letters, marks and digits.
std::vector<std::string_view> tokensOf(std::string_view text) {
    std::vector<std::string_view> tokens;
    textruns::forEachRun(text, textruns::kLettersMarksDigits,
                         [&tokens](std::string_view token, std::size_t) { tokens.push_back(token); });
    return tokens;
}

// Reads a run of number words ("and" allowed inside) as one number in the usual English order:
// "twenty five", "a hundred" (the run is "hundred"), "one thousand two hundred and five", "twelve
// hundred", "two million five hundred thousand". Words that do not make one number ("two fifty",
// "one two", "hundred hundred") give nothing here.
class NumberWordReader {
public:
    explicit NumberWordReader(const std::vector<std::string_view>& words) : words_(words) {}

    std::optional<double> read() {
        double total = 0;
        double lastScale = std::numeric_limits<double>::infinity();
        while (i_ < words_.size()) {
            const std::optional<double> part = belowThousand();
            const std::optional<double> scale = i_ < words_.size() ? scaleOf(words_[i_]) : std::nullopt;
            if (scale) {
                if (*scale >= lastScale) return std::nullopt;  // "one thousand thousand"
                total += (part ? *part : 1) * *scale;
                lastScale = *scale;
                ++i_;
                skipAnd();
                continue;
            }
            if (!part || *part >= lastScale) return std::nullopt;  // "one thousand twelve hundred"
            total += *part;
            break;
        }
        if (i_ != words_.size()) return std::nullopt;
        return total;
    }

private:
    // "twenty", "twenty five", "five", "fifteen".
    std::optional<double> tensPart() {
        if (i_ >= words_.size()) return std::nullopt;
        if (auto tens = lookUp(kTens, words_[i_])) {
            ++i_;
            if (i_ < words_.size()) {
                if (auto unit = lookUp(kUnitsAndTeens, words_[i_]); unit && *unit >= 1 && *unit <= 9) {
                    ++i_;
                    return *tens + *unit;
                }
            }
            return *tens;
        }
        if (auto unit = lookUp(kUnitsAndTeens, words_[i_])) {
            ++i_;
            return *unit;
        }
        return std::nullopt;
    }

    // A number below a thousand (or "twelve hundred"-style below ten thousand).
    std::optional<double> belowThousand() {
        const std::optional<double> lead = tensPart();
        if (i_ < words_.size() && words_[i_] == "hundred") {
            ++i_;
            double value = (lead ? *lead : 1) * 100;
            skipAnd();
            if (auto rest = tensPart()) value += *rest;
            return value;
        }
        return lead;
    }

    void skipAnd() {
        if (i_ < words_.size() && words_[i_] == "and") ++i_;
    }

    const std::vector<std::string_view>& words_;
    std::size_t i_ = 0;
};

// The one run of number words in `tokens` ("and" allowed inside). Nothing when they hold no number
// word, or when their number words are several groups parted by other words ("five coffees and
// three teas").
std::optional<std::vector<std::string_view>> numberWordGroup(const std::vector<std::string_view>& tokens) {
    std::vector<std::string_view> group;
    bool groupClosed = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool number = isNumberWord(tokens[i]);
        const bool joiningAnd = tokens[i] == "and" && !group.empty() && !groupClosed && i + 1 < tokens.size() &&
                                isNumberWord(tokens[i + 1]);
        if (number || joiningAnd) {
            if (groupClosed) return std::nullopt;  // a second group of number words
            group.push_back(tokens[i]);
        } else if (!group.empty()) {
            groupClosed = true;
        }
    }
    if (group.empty()) return std::nullopt;
    return group;
}

// The number the words of `tokens` make. Nothing when there is no one group of number words, or
// when the group makes no single number ("two fifty").
std::optional<double> readNumberWords(const std::vector<std::string_view>& tokens) {
    const auto group = numberWordGroup(tokens);
    if (!group) return std::nullopt;
    return NumberWordReader(*group).read();
}

// The cents that end a run of number words: a number from 10 to 99 in one word ("fifty",
// "fifteen") or two ("ninety five").
std::optional<int> centsWords(std::span<const std::string_view> words) {
    if (words.size() == 2) {
        const auto tens = lookUp(kTens, words[0]);
        const auto unit = lookUp(kUnitsAndTeens, words[1]);
        if (tens && unit && *unit >= 1 && *unit <= 9) return *tens + *unit;
        return std::nullopt;
    }
    if (words.size() == 1) {
        if (auto tens = lookUp(kTens, words[0])) return tens;
        if (auto teen = lookUp(kUnitsAndTeens, words[0]); teen && *teen >= 10) return teen;
    }
    return std::nullopt;
}

// An amount said as dollars then cents with no word between them, as prices are said: "forty
// five fifty" is 45.50, "nine ninety five" 9.95, "two fifty" 2.50. Only for a group of number words
// that makes no single number: the cents are its last one or two words, the dollars the rest.
std::optional<double> readDollarsThenCents(const std::vector<std::string_view>& tokens) {
    const auto group = numberWordGroup(tokens);
    if (!group || group->size() < 2) return std::nullopt;
    const std::span<const std::string_view> words(*group);
    for (std::size_t centsLength : {std::size_t{2}, std::size_t{1}}) {
        if (words.size() <= centsLength) continue;
        const std::size_t split = words.size() - centsLength;
        const std::optional<int> cents = centsWords(words.subspan(split));
        if (!cents) continue;
        const std::vector<std::string_view> dollarWords(words.begin(),
                                                        words.begin() + static_cast<std::ptrdiff_t>(split));
        if (dollarWords.back() == "and") continue;
        const std::optional<double> dollars = NumberWordReader(dollarWords).read();
        if (dollars && *dollars >= 1) return *dollars + *cents / 100.0;
    }
    return std::nullopt;
}

// The number words that end `tokens`, read as one number ("twenty five" of "about twenty five").
std::optional<double> readTrailingNumberWords(const std::vector<std::string_view>& tokens) {
    std::size_t start = tokens.size();
    while (start > 0) {
        const std::string_view word = tokens[start - 1];
        const bool joiningAnd = word == "and" && start < tokens.size() && start >= 2 && isNumberWord(tokens[start - 2]);
        if (!isNumberWord(word) && !joiningAnd) break;
        --start;
    }
    if (start == tokens.size()) return std::nullopt;
    return NumberWordReader(
               std::vector<std::string_view>(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end()))
        .read();
}

// --- The steps of the reading

// Step 1: figures in digits. Of the figures that read, the one the currency marks around it score
// highest wins; the first wins a tie. Years are no figures.
std::optional<double> figureInDigits(const std::string& lower) {
    static const std::optional<Regex> figure =
        compileLanguagePattern(R"(\b(\d{1,3}(?:,\d{3})*(?:\.\d{1,2})?|\d+(?:\.\d{1,2})?)\s*(k|m|grand)?\b)");
    if (!figure) return std::nullopt;
    const std::vector<Regex::Match> matches = figure->allMatches(lower);
    if (matches.empty()) return std::nullopt;

    const icu::UnicodeString wide = icutext::toUnicode(lower);
    const std::u16string_view units(wide.getBuffer(), static_cast<std::size_t>(wide.length()));
    // Offsets in UTF-16 code units, counted forward once as the matches go left to right.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lower.data());
    const auto length = static_cast<std::int64_t>(lower.size());
    std::int64_t bytePos = 0;
    std::size_t unitPos = 0;
    const auto unitsUpTo = [&](std::size_t byteOffset) {
        while (bytePos < length && static_cast<std::size_t>(bytePos) < byteOffset) {
            UChar32 c = 0;
            U8_NEXT(bytes, bytePos, length, c);
            unitPos += c < 0 ? 1 : static_cast<std::size_t>(U16_LENGTH(c));
        }
        return unitPos;
    };
    std::optional<CharacterWindows> windows;

    std::optional<double> best;
    int bestScore = -1;
    for (const Regex::Match& match : matches) {
        const Regex::Capture& number = *match.groups[1];
        const std::optional<double> read = amountmarks::readFigure(number.text);
        if (!read || !(*read > 0) || *read > kLargest) continue;
        const std::optional<Regex::Capture>& suffix = match.groups[2];
        const double multiplier = !suffix ? 1 : (suffix->text == "m" ? 1'000'000 : 1'000);
        const double value = roundMoney(*read * multiplier);
        if (value > kLargest) continue;
        const std::size_t location = unitsUpTo(number.offset);
        const std::size_t span = unitsUpTo(number.offset + number.length) - location;
        const int score = amountmarks::currencyProximityScore(units, location, span);
        if (multiplier == 1 && score == 0) {
            if (!windows) windows.emplace(lower);
            if (amountmarks::readsAsYear(number.text, windows->before(number.offset, amountmarks::kBeforeWindow)))
                continue;
        }
        if (score > bestScore) {
            best = value;
            bestScore = score;
        }
    }
    return best;
}

// Step 2: fixed phrases, tested in this order ("half a grand" before "a grand", which it holds).
std::optional<double> fixedPhrase(std::string_view lower) {
    static constexpr std::array<std::pair<std::string_view, double>, 8> kPhrases{{
        {"buck fifty", 1.50},
        {"half a million", 500'000},
        {"half million", 500'000},
        {"quarter million", 250'000},
        {"quarter of a million", 250'000},
        {"half a grand", 500},
        {"a grand", 1'000},
        {"one grand", 1'000},
    }};
    for (const auto& [phrase, value] : kPhrases)
        if (lower.find(phrase) != std::string_view::npos) return value;
    return std::nullopt;
}

// Step 3: the word or figure before the first "grand", as thousands. All the number words before it
// make the number ("twenty five grand" is 25,000, not 5,000).
std::optional<Amount> grandAmount(std::string_view lower) {
    // Linear form of "(?:^|\s+)([\w\d]+)\s+grand": group 1 is the same word, found without
    // walking a long run of white space again from every character in it.
    static const std::optional<Regex> grand = compileLanguagePattern(R"((?<!\S)([\w\d]++)\s++grand)");
    if (!grand) return std::nullopt;
    const std::optional<Regex::Match> match = grand->firstMatch(lower);
    if (!match) return std::nullopt;
    const Regex::Capture& word = *match->groups[1];
    if (auto figure = amountmarks::readFigure(word.text); figure && *figure > 0 && *figure <= 10'000)
        return amountOf(*figure * 1'000);
    const std::optional<double> words = readTrailingNumberWords(tokensOf(lower.substr(0, word.offset + word.length)));
    if (!words || !(*words > 0)) return std::nullopt;
    if (*words * 1'000 > kLargest) return Amount{};  // an amount beyond every range ends the reading
    return amountOf(*words * 1'000);
}

// The text with every occurrence of `word` replaced by one space.
std::string spaced(std::string_view text, std::string_view word) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, from)) {
        out.append(text.substr(from, at - from));
        out.push_back(' ');
        from = at + word.size();
    }
    out.append(text.substr(from));
    return out;
}

// Step 4: an amount in words, with cents, or said as dollars then cents ("forty five fifty").
// Nothing when the words make no single number and no such price.
std::optional<double> amountInWords(std::string text) {
    if (text.find("fifty or fifteen") != std::string::npos || text.find("fifteen or fifty") != std::string::npos)
        return std::nullopt;

    // Linear form of "(?:and\s+)?(\w+(?:\s+\w+)?)\s+cents", starting at the beginning of a word
    // only (a word ending in "and", such as "thousand", is not cut in two).
    static const std::optional<Regex> centsPattern =
        compileLanguagePattern(R"((?<!\w)(?:and\s++)?(\w++(?:\s++\w++)?)\s++cents)");
    double cents = 0;
    if (centsPattern) {
        if (auto match = centsPattern->firstMatch(text)) {
            if (auto read = readNumberWords(tokensOf(match->groups[1]->text))) {
                cents = *read / 100;
                text.erase(match->offset, match->length);
            }
        }
    }
    const bool saysCents = centsPattern && centsPattern->firstMatch(text).has_value();
    for (std::string_view currency : {"dollars", "dollar", "bucks", "aud", "usd"}) text = spaced(text, currency);
    const std::vector<std::string_view> tokens = tokensOf(text);
    std::optional<double> value = readNumberWords(tokens);
    // Cents said in words ("two fifty cents") leave no room for cents said as a price.
    if (!value && !saysCents && !(cents > 0)) value = readDollarsThenCents(tokens);
    if (!value) return std::nullopt;
    if (!(*value > 0) && !(cents > 0)) return std::nullopt;
    return roundMoney(*value + cents);
}

}  // namespace

LanguageService::SpokenAmount LanguageService::extractAmountFromSpokenText(std::string_view text) {
    const std::string lower = text::lowercased(text);

    if (auto figure = figureInDigits(lower)) return amountOf(*figure);
    if (auto phrase = fixedPhrase(lower)) return amountOf(*phrase);
    if (auto grand = grandAmount(lower)) return *grand;

    std::string spoken = lower;
    std::replace(spoken.begin(), spoken.end(), '$', ' ');
    if (auto words = amountInWords(std::move(spoken)); words && *words > 0 && *words <= kLargest)
        return amountOf(*words);
    return SpokenAmount{};
}

std::optional<double> LanguageService::extractSpokenAmount(std::string_view text) {
    return extractAmountFromSpokenText(text).amount;
}

}  // namespace vorstel
