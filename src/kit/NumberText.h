#pragma once
// Number text in the C form: "." as the decimal mark, no grouping, ASCII digits. These are the texts
// the books store and exchange, and the figures built into messages, so they must not change with
// the process locale (the desktop toolkit sets it from the environment, where a German locale would
// turn printf's "12.50" into "12,50"). Nothing here reads the locale; display formatting for a
// person's locale is LocaleFormat's job.
//
// Thread-safe: every function may be called from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel::numbertext {

// `value` with exactly `decimals` digits after the point, exactly as printf's "%.<decimals>f" writes
// it in the C locale: the binary value is rounded, so 0.125 gives "0.12" and 2.675 gives "2.67";
// -0.001 gives "-0.00"; NaN and infinities give "nan", "-nan", "inf", "-inf". Negative `decimals`
// count as 0.
std::string fixed(double value, int decimals);

// The shortest decimal text that reads back as the same double.
// - Plain notation when 1e-4 <= |value| < 1e16, always with a fractional part: "12.5", "45.0",
//   "0.1", "-3.0", "0.0001", "1234567890123456.0"; zero is "0.0" (or "-0.0").
// - Exponent notation otherwise, with a signed exponent of at least two digits: "1e-05", "1.5e-07",
//   "1e+16", "2.5e+300".
// - "nan" for any NaN, "inf" and "-inf" for the infinities.
std::string shortest(double value);

// Reads a decimal number the C way: optional white space (space, tab, line breaks) around an
// optional sign, digits with an optional "." and an optional exponent ("12.5", "-3", " 7 ", ".5",
// "1e3"). Anything else gives nothing: empty text, thousands separators, a decimal comma, hex,
// "nan", "inf", trailing characters, or a value too large for a double. The result is always finite.
std::optional<double> parseDecimal(std::string_view text);

// A number typed into a field that takes the whole text as it stands: `parseDecimal` with nothing
// around the number, so " 12", "12 " and "" give nothing, as do "1,5", "12abc", hex, "inf", "nan"
// and "1e400". Signs, fractions and exponents read ("-3", "2.5", "1e2"). The result is finite, so a
// figure made from it (a stock valuation, an average cost) never turns into "inf" or "nan".
std::optional<double> readWholeDouble(std::string_view text);

// A typed number without its thousands commas, when it has them where amounts are written with
// them: groups of three ("2,750", "1,234.50") or the lakh grouping ("1,00,000"), white space
// around kept for the reader to judge. The text as it is when it has no comma; nothing when a comma
// stands anywhere else ("12,50" may mean twelve and a half, "1,0000", ",5", "1,000e3").
std::optional<std::string> ungrouped(std::string_view text);

// An amount of money as a person types it into a form: thousands commas are dropped (`ungrouped`), the rest
// must read as `parseDecimal` reads it, and the value must be above 0 and at most 10,000,000 before
// it is rounded to cents and still above 0 after ("0.004" is no amount, "99.999" gives 100). The
// value comes back rounded to cents; anything else gives nothing.
std::optional<double> readAmount(std::string_view text);

}  // namespace vorstel::numbertext
