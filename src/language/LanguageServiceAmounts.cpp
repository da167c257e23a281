// The language service's reading of what a person typed: stated amounts, what the first one
// refers to, how strongly a number is marked as money, and yes or no.

#include "kit/IcuText.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "language/AmountMarks.h"
#include "language/CharacterWindows.h"
#include "language/LanguagePattern.h"
#include "language/LanguageService.h"
#include "language/TextRuns.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vorstel {

namespace {

bool containsAny(std::string_view text, const auto& phrases) {
    return std::any_of(std::begin(phrases), std::end(phrases),
                       [text](std::string_view phrase) { return text.find(phrase) != std::string_view::npos; });
}

// A window pattern, with the words any match of it must contain: a window holding none of them
// cannot match, and is settled without running the matcher (most windows are, and a message may
// hold dozens of numbers). No words: the pattern always runs.
struct WindowPattern {
    std::optional<Regex> pattern;
    std::vector<std::string_view> needed;

    bool found(std::string_view window) const {
        if (!pattern) return false;
        if (!needed.empty() && !containsAny(window, needed)) return false;
        return pattern->search(window);
    }
};

// The numbers written right before an invoice word ("3 invoices", "2invoices"): a run of digits,
// then white space or nothing, then the rest of a word that ends in "oices" or "oces" (misspellings
// included). The digits are the trailing digits of the word before, when only white space parts
// them, and otherwise the first digits inside the invoice word itself.
//
// Worked word by word rather than as one pattern: a digit run followed by "\w*...\b" makes the
// matcher walk the rest of the word again from every digit in it, which takes minutes on a long
// run of digits and letters.
std::set<double> invoiceCountsIn(const std::string& lower) {
    if (lower.find("oices") == std::string::npos && lower.find("oces") == std::string::npos) return {};
    static const std::optional<Regex> word = compileLanguagePattern(R"(\w+)");
    static const std::optional<Regex> spaces = compileLanguagePattern(R"(\s+)");
    static const std::optional<Regex> trailingDigits = compileLanguagePattern(R"((?<!\d)\d+$)");
    static const std::optional<Regex> digits = compileLanguagePattern(R"(\d+)");
    if (!word || !spaces || !trailingDigits || !digits) return {};

    std::set<double> counts;
    const std::vector<Regex::Match> words = word->allMatches(lower);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Regex::Match& current = words[i];
        if (!current.text.ends_with("oices") && !current.text.ends_with("oces")) continue;
        std::optional<Regex::Match> count;
        if (i > 0) {
            const Regex::Match& previous = words[i - 1];
            const std::size_t gapStart = previous.offset + previous.length;
            if (spaces->matches(std::string_view(lower).substr(gapStart, current.offset - gapStart)))
                count = trailingDigits->firstMatch(previous.text);
        }
        if (!count) count = digits->firstMatch(current.text);
        if (!count) continue;
        if (auto value = amountmarks::readFigure(count->text)) counts.insert(*value);
    }
    return counts;
}

std::u16string utf16(std::string_view text) {
    const icu::UnicodeString units = icutext::toUnicode(text);
    return std::u16string(units.getBuffer(), static_cast<std::size_t>(units.length()));
}

// The letters that end `text` (the last word when the text ends in one).
std::string_view lastWord(std::string_view text) {
    // Only short words are looked for; a character cut at the front reads as no letter.
    if (text.size() > 64) text.remove_prefix(text.size() - 64);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto start = static_cast<std::int32_t>(text.size());
    while (start > 0) {
        std::int32_t before = start;
        UChar32 c = 0;
        U8_PREV(bytes, 0, before, c);
        if (c < 0 || (U_GET_GC_MASK(c) & textruns::kLetters) == 0) break;
        start = before;
    }
    return text.substr(static_cast<std::size_t>(start));
}

// True when the word at `wordStart` follows a negation: "not", a contraction ending in "n't" (either
// apostrophe), or one typed without its apostrophe, with only white space in between.
bool followsNegation(std::string_view text, std::size_t wordStart) {
    std::string_view before = text.substr(0, wordStart);
    while (!before.empty() &&
           (before.back() == ' ' || before.back() == '\t' || before.back() == '\n' || before.back() == '\r'))
        before.remove_suffix(1);
    if (before.ends_with("n't") || before.ends_with("n\u2019t")) return true;
    static constexpr std::array<std::string_view, 17> kNegations{
        "not",  "isnt", "dont",  "doesnt", "didnt", "wasnt",   "werent",  "arent",   "cant",
        "wont", "aint", "hasnt", "havent", "hadnt", "couldnt", "wouldnt", "shouldnt"};
    const std::string_view word = lastWord(before);
    return std::find(kNegations.begin(), kNegations.end(), word) != kNegations.end();
}

}  // namespace

std::set<double> LanguageService::statedAmounts(std::string_view text) const {
    static const std::optional<Regex> amount =
        compileLanguagePattern(R"((?<![\d.,])(\d{1,3}(?:,\d{3})*(?:\.\d{1,2})?|\d+(?:\.\d{1,2})?)\s*([km])?\b)");
    static const WindowPattern currencyBefore{
        compileLanguagePattern(R"((?:\$|\b(?:usd|aud|nzd|cad|gbp|eur|rs|npr))\s*$)"),
        {"$", "usd", "aud", "nzd", "cad", "gbp", "eur", "rs", "npr"}};
    static const WindowPattern currencyAfter{
        compileLanguagePattern(R"(^\s*(?:dollars?|bucks|usd|aud|nzd|cad|gbp|eur)\b)"),
        {"dollar", "bucks", "usd", "aud", "nzd", "cad", "gbp", "eur"}};
    static const WindowPattern each{compileLanguagePattern(R"(^\s*each\b)"), {"each"}};
    static const WindowPattern unit{
        compileLanguagePattern(
            R"(^\s*(?:%|percent\b|(?:st|nd|rd|th)\b|)" + std::string(amountmarks::kMonthNames) +
            R"(\b|(?:hours?|hrs?|days?|weeks?|months?|years?|minutes?|mins?|units?|items?|pcs|pieces|times|)"
            R"(customers?|people|\w*(?:oices|oces|ills))\b))"),
        {}};
    static const WindowPattern monthBefore{
        compileLanguagePattern(R"(\b)" + std::string(amountmarks::kMonthNames) + R"(\.?\s*$)"),
        {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"}};
    if (!amount) return {};

    const std::string lower = text::lowercased(text);
    const std::vector<Regex::Match> matches = amount->allMatches(lower);
    if (matches.empty()) return {};
    const std::set<double> invoiceCounts = invoiceCountsIn(lower);
    const CharacterWindows windows(lower);

    std::set<double> amounts;
    for (const Regex::Match& match : matches) {
        const Regex::Capture& number = *match.groups[1];
        // Digits of other scripts match the pattern but are no number here.
        const std::optional<double> value = amountmarks::readFigure(number.text);
        if (!value || !(*value > 0)) continue;
        const std::optional<Regex::Capture>& suffix = match.groups[2];
        const double multiplier = !suffix ? 1 : (suffix->text == "k" ? 1'000 : 1'000'000);
        const std::string_view before = windows.before(number.offset, amountmarks::kBeforeWindow);
        const std::string_view after = windows.after(match.offset + match.length, 24);

        const bool marked = multiplier > 1 || currencyBefore.found(before) || currencyAfter.found(after);
        bool counts = true;
        if (!marked) {
            if (amountmarks::readsAsYear(number.text, before)) {
                counts = false;
            } else if (invoiceCounts.contains(*value) && each.found(after)) {
                counts = false;  // "2 invoices at 2 each": the second 2 is the count again
            } else if (unit.found(after)) {
                counts = false;
            } else if (*value <= 31) {
                counts = !monthBefore.found(before);  // "march 5" is a date
            }
        }
        const double stated = roundMoney(*value * multiplier);
        if (counts && std::isfinite(stated)) amounts.insert(stated);
    }
    return amounts;
}

std::optional<LanguageService::StatedAmountKind> LanguageService::classifyStatedAmount(std::string_view text) const {
    static const std::optional<Regex> digit = compileLanguagePattern(R"(\d)");
    if (!digit) return std::nullopt;
    const std::string lower = text::lowercased(text);
    const std::optional<Regex::Match> first = digit->firstMatch(lower);
    if (!first) return std::nullopt;
    const std::string_view leading = std::string_view(lower).substr(0, first->offset);
    const std::string_view window = CharacterWindows(leading).before(leading.size(), 30);

    static constexpr std::array<std::string_view, 12> kFundsWords{"i have",    "i've got",  "ive got",     "i got",
                                                                  "saved",     "savings",   "in the bank", "sitting",
                                                                  "put aside", "set aside", "available",   "budget of"};
    static constexpr std::array<std::string_view, 12> kPurchaseWords{"costs",    "cost",     "priced", "price",
                                                                     "buy a",    "buying a", "for a",  "spend",
                                                                     "spending", "worth",    "asking", "goes for"};
    const bool funds = containsAny(window, kFundsWords);
    const bool purchase = containsAny(window, kPurchaseWords);
    if (purchase && !funds) return AmountRole::purchasePrice;
    if (funds && !purchase) return AmountRole::availableFunds;
    return std::nullopt;
}

int LanguageService::currencyProximityScore(std::string_view text, Utf16Range numberRange) {
    return amountmarks::currencyProximityScore(utf16(text), numberRange.location, numberRange.length);
}

std::optional<bool> LanguageService::affirmation(std::string_view text) {
    static constexpr std::array<std::string_view, 10> kYes{"yes",     "yeah",  "yep",  "yup",     "ya",
                                                           "correct", "right", "true", "exactly", "sure"};
    static constexpr std::array<std::string_view, 5> kNo{"no", "nope", "nah", "negative", "wrong"};
    const std::string lower = text::lowercased(text);
    bool yes = false;
    bool no = false;
    textruns::forEachRun(lower, textruns::kLetters, [&](std::string_view word, std::size_t start) {
        if (std::find(kYes.begin(), kYes.end(), word) != kYes.end()) {
            if (!followsNegation(lower, start)) yes = true;
        } else if (std::find(kNo.begin(), kNo.end(), word) != kNo.end()) {
            no = true;
        }
    });
    if (yes) return true;
    if (no) return false;
    return std::nullopt;
}

}  // namespace vorstel
