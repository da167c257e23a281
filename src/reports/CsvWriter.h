#pragma once
// The parts every CSV text of the books is made of: the field guard that neutralises spreadsheet
// formulas and quotes, amounts, days and lines. Fixed texts (headers, days, amounts, "Yes"/"No")
// are written as they are; anything a person typed goes through `sanitizeField`.
//
// Thread-safety: plain functions, any thread.

#include "kit/Calendar.h"
#include "kit/Date.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::csv {

// Trims white space and line breaks from both ends; puts "'" before a text starting with "=",
// "+", "-" or "@"; then quotes a text holding a comma, a double quote, a line feed or a carriage
// return, doubling its double quotes.
std::string sanitizeField(std::string_view value);

// A fixed text as one CSV field: quoted (its double quotes doubled) when it holds a comma, a double
// quote, a line feed or a carriage return; otherwise unchanged. No trimming, no formula guard: for
// texts the system wrote itself that may still hold a comma ("Jul 1, 2025").
std::string quoted(std::string_view value);

// "%.2f" in the C form: "12.50", "-3.00"; never grouped, never a decimal comma.
std::string amount(double value);

// Whole cents as currency units, exactly: 1250 → "12.50", -5 → "-0.05".
std::string cents(std::int64_t value);

// "yyyy-MM-dd" of the day of `date` in the calendar's zone, Gregorian, ASCII digits.
std::string day(Date date, const Calendar& calendar);

// "Yes" or "No".
inline std::string_view flag(bool value) { return value ? "Yes" : "No"; }

// The cells joined by commas, unchanged.
std::string line(const std::vector<std::string>& cells);

// The lines joined by line feeds, with one after the last.
std::string text(const std::vector<std::string>& lines);

}  // namespace vorstel::csv
