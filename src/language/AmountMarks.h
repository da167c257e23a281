#pragma once
// The marks around a number that tell money from other figures, shared by the two amount readers
// of the language service (stated amounts and typed or spoken entries). Internal to the language
// area. Thread-safe: pure functions.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorstel::amountmarks {

// The month names as a pattern group: full names and the usual short forms ("sep", "sept").
inline constexpr std::string_view kMonthNames =
    "(?:jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|"
    "sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)";

// How many characters before a number the readers look at.
inline constexpr std::size_t kBeforeWindow = 12;

// A figure as the readers match it (digits, thousands commas, a decimal part) as a number. Nothing
// for digits of other scripts, and for a figure too large for a double, which is refused before it
// is parsed at all.
std::optional<double> readFigure(std::string_view written);

// True when a number that no currency mark names is a year: written as four ASCII digits from 1900
// to 2100, and right after "in", "since", "by", "until" or a month name (`before` is the lower-cased
// text just before the number). "in 2024" and "march 2024" are years; "$2024" and "2024 dollars"
// carry a mark and never get here.
bool readsAsYear(std::string_view numberText, std::string_view before);

// 0, 2 or 4 for the number at [location, location + length) of the UTF-16 text: 2 for a "$" just
// before it, 2 more for a currency word in the 12 code units after it.
int currencyProximityScore(std::u16string_view text, std::size_t location, std::size_t length);

}  // namespace vorstel::amountmarks
