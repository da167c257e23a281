/*
 * Turns doubles into text and text into doubles. A typed amount goes through readAmount, which
 * drops commas with ungrouped, passes the rest to parseDecimal, then applies the range and rounds
 * to cents; readWholeDouble puts only a white space check before the same parser. Refused text
 * comes back as an empty optional, never as 0. The one static object is a constant pattern, so
 * calls share no changing state.
 */
#include "kit/NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <system_error>

namespace vorstel::numbertext {
namespace {

// A fixed set of six characters, since std::isspace would consult the locale and is undefined for
// negative char values.
bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string fixed(double value, int decimals) {
    // fmt without the L flag never consults the locale, and rounds the exact binary value the way
    // printf does.
    return fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals);
}

std::string shortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits in scientific form, "d.ddde±xx"; to_chars is locale-independent.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';

    // -1234.5 arrives as "-1.2345e+03" and leaves digits "12345" with exponent 3; sign and point
    // are put back below.
    std::string digits;
    for (char c : scientific.substr(0, e)) {
        if (isDigit(c)) digits += c;
    }
    // atoi accepts the leading plus, which from_chars would refuse, and needs the terminated copy.
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 16) {
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += fmt::format("e{}{:02d}", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.00125 has digits "125" and exponent -3, so two zeros follow the point.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    // 12.5 has exponent 1, hence two integer digits, and "125" splits into "12.5"; 4500 needs four
    // but has only "45", so it is padded with zeros and given ".0".
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        out += ".0";
    } else {
        out += digits.substr(0, integerDigits);
        out += '.';
        out += digits.substr(integerDigits);
    }
    return out;
}

std::optional<double> parseDecimal(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCSpace(text.back())) text.remove_suffix(1);

    // One optional sign, then a digit or the point. from_chars takes a minus but not a plus, and on
    // its own would also read "inf" and "nan".
    std::string_view number = text;
    std::string_view unsignedPart = text;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        unsignedPart.remove_prefix(1);
        if (text.front() == '+') number = unsignedPart;
    }
    // Testing what follows the sign refuses "+-5", which would otherwise reach from_chars as "-5".
    // A lone "." passes here and fails in from_chars.
    if (unsignedPart.empty() || !(isDigit(unsignedPart.front()) || unsignedPart.front() == '.')) return std::nullopt;

    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> readWholeDouble(std::string_view text) {
    if (text.empty() || isCSpace(text.front()) || isCSpace(text.back())) return std::nullopt;
    return parseDecimal(text);
}

std::optional<std::string> ungrouped(std::string_view text) {
    if (text.find(',') == std::string_view::npos) return std::string(text);
    // The second alternative needs one or more groups of two and then a last group of three, as in
    // "1,00,000", so "12,50" matches neither.
    static const std::regex grouped(R"(^\s*[-+]?(\d{1,3}(,\d{3})+|\d{1,2}(,\d{2})+,\d{3})(\.\d*)?\s*$)");
    if (!std::regex_match(text.begin(), text.end(), grouped)) return std::nullopt;
    std::string plain;
    plain.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(plain), [](char c) { return c != ','; });
    return plain;
}

std::optional<double> readAmount(std::string_view text) {
    const std::optional<std::string> plain = ungrouped(text);
    if (!plain) return std::nullopt;
    const std::optional<double> value = parseDecimal(*plain);
    // The limit applies before rounding, so 10000000.004 is refused although it would round to the
    // limit.
    if (!value || !(*value > 0) || *value > 10'000'000) return std::nullopt;
    const double cents = std::round(*value * 100);
    if (!(cents > 0)) return std::nullopt;
    return cents / 100;
}

}  // namespace vorstel::numbertext
