#include "reports/CsvWriter.h"

#include "kit/NumberText.h"
#include "kit/Text.h"

namespace vorstel::csv {

std::string sanitizeField(std::string_view value) {
    std::string field = text::trimmed(value);
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@'))
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\n\r") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string amount(double value) { return numbertext::fixed(value, 2); }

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
