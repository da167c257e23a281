/*
 * Builds CSV text from the bottom up: the field functions turn one value into one finished cell,
 * line joins cells with commas, and text ends each line with a line feed. The joining steps escape
 * nothing, so a cell that could hold a comma or a quote must go through sanitizeField or quoted
 * first.
 */
#include "reports/CsvWriter.h"

#include "kit/NumberText.h"
#include "kit/Text.h"

namespace vorstel::csv {

std::string sanitizeField(std::string_view value) {
    // Trimming first lets the guard see a formula typed after a space, and quoting last puts the
    // apostrophe inside the quotes: =A1,B1 becomes "'=A1,B1".
    std::string field = text::trimmed(value);
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        field.insert(field.begin(), '\'');
    // Named in full: with <iomanip> in sight, std::quoted would be found too.
    return csv::quoted(field);
}

std::string quoted(std::string_view value) {
    if (value.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string amount(double value) { return numbertext::fixed(value, 2); }

std::string cents(std::int64_t value) {
    // Through unsigned arithmetic so the most negative value has a magnitude too.
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::uint64_t fraction = magnitude % 100;
    // The sign is written apart from the digits, because -5 / 100 is 0 and would lose it.
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

std::string day(Date date, const Calendar& calendar) { return calendar.dayText(date); }

std::string line(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        out += cells[i];
    }
    return out;
}

std::string text(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

}  // namespace vorstel::csv
