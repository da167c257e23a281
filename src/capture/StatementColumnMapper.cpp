/*
 * Asks one model tier after another for a column map and lets a reply through only when the
 * statement's own rows agree with it. suggest drives the rest: it measures the width and builds
 * the prompt once, then gives each reply to readReply, which takes out the JSON object, decodes it
 * and has validate test it. The prompt shows the first few rows, while the test reads all of them.
 * No state is kept between calls.
 */
#include "capture/StatementColumnMapper.h"

#include "kit/JsonCoding.h"
#include "llm/FirstJSONObject.h"

#include <algorithm>
#include <array>

namespace vorstel::StatementColumnMapper {
namespace {

void appendCells(std::string& line, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += "  ";
        line += '[' + std::to_string(i) + "] " + cells[i];
    }
}

// Rows may be ragged. A row shorter than the column gives null, and so does -1 for a column not in
// use, so callers need no bounds test of their own.
const std::string* cellAt(const std::vector<std::string>& row, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return nullptr;
    return &row[static_cast<std::size_t>(index)];
}

}  // namespace

std::string userPrompt(const std::vector<std::string>& header, const Rows& rows) {
    std::string prompt = "Columns are numbered from 0.";
    if (!header.empty()) {
        prompt += "\nHeader: ";
        appendCells(prompt, header);
    }
    const std::size_t shown = std::min(rows.size(), kRowsShown);
    for (std::size_t r = 0; r < shown; ++r) {
        prompt += "\nRow " + std::to_string(r + 1) + ": ";
        appendCells(prompt, rows[r]);
    }
    return prompt;
}

int widthOf(const Rows& rows) {
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    // The cap keeps the cast to int in range whatever the row sizes are.
    return static_cast<int>(std::min<std::size_t>(width, 1'000'000));
}

bool validate(const StatementColumnMap& map, const Rows& rows, int width, BankStatementParser& parser) {
    const std::array<int, 5> indexes{map.date, map.description, map.amount, map.debit, map.credit};
    if (std::any_of(indexes.begin(), indexes.end(), [width](int i) { return i < -1 || i >= width; })) return false;
    if (map.date < 0 || !(map.amount >= 0 || map.debit >= 0 || map.credit >= 0)) return false;

    std::vector<int> used;
    for (int index : indexes)
        if (index >= 0) used.push_back(index);
    std::sort(used.begin(), used.end());
    // After sorting, equal indexes stand side by side: 2, 0, 2 becomes 0, 2, 2 and is refused.
    if (std::adjacent_find(used.begin(), used.end()) != used.end()) return false;

    if (map.amount >= 0 && (map.debit >= 0 || map.credit >= 0)) return false;

    std::size_t dated = 0;
    for (const auto& row : rows)
        if (const std::string* cell = cellAt(row, map.date); cell && parser.parseDateParts(*cell)) ++dated;
    // Whole-number form of the 60 % rule: of 10 rows, 6 dated give 60 < 60 and pass, 5 give 50 <
    // 60 and fail. No rows at all pass here but fail below, where a money column needs a filled
    // cell.
    if (dated * 10 < rows.size() * 6) return false;

    for (int column : {map.amount, map.debit, map.credit}) {
        if (column < 0) continue;
        bool any = false;
        for (const auto& row : rows) {
            const std::string* cell = cellAt(row, column);
            if (cell == nullptr || cell->empty()) continue;
            any = true;
            // A cell that reads as both money and a date refutes the column, so a date column
            // cannot pass as amounts.
            if (!BankStatementParser::parseMoney(*cell) || parser.parseDateParts(*cell)) return false;
        }
        if (!any) return false;
    }
    return true;
}

std::optional<StatementColumnMap> readReply(std::string_view reply, const Rows& rows, int width,
                                            BankStatementParser& parser) {
    const std::optional<std::string> object = firstJSONObject(reply);
    if (!object) return std::nullopt;
    auto decoded = json::decodeText<StatementColumnMap>(*object);
    if (!decoded) return std::nullopt;
    StatementColumnMap map = decoded.value();
    map.direction = -1;  // not asked of the model
    if (!validate(map, rows, width, parser)) return std::nullopt;
    return map;
}

Task<std::optional<StatementColumnMap>> suggest(LanguageService& language, BankStatementParser& parser,
                                                std::vector<std::string> header, Rows rows, std::stop_token stop) {
    if (rows.empty()) co_return std::nullopt;
    const int width = widthOf(rows);
    if (width < 2) co_return std::nullopt;
    const std::string user = userPrompt(header, rows);
    for (ActiveModelTier tier : language.modelTierOrder()) {
        if (stop.stop_requested()) co_return std::nullopt;
        std::optional<std::string> reply =
            co_await language.respond(tier, std::string(kSystemPrompt), std::string(user), stop);
        // A tier without a reply, like one whose map is refused, just hands over to the next tier.
        if (!reply) continue;
        if (auto map = readReply(*reply, rows, width, parser)) co_return map;
    }
    co_return std::nullopt;
}

}  // namespace vorstel::StatementColumnMapper
