// The statement reader's cells of blank-separated lines put under their header. Text copied out of
// a PDF keeps its columns in place, so a piece belongs under the header word it stands nearest to;
// recognised text from a scan does not: its cells are a fixed run of blanks apart whatever their
// place on the page, and character positions mean nothing. So a line is cut into cells at its runs
// of blanks first, and the cells are put under the header by order when they are as many as the
// header's and each fits its column, by position when that makes every cell fit, and otherwise by
// their look: the date under the date column, the figures at the end of the line under the money
// columns from the right, the words between under the description.
#include "capture/BankStatementParser.h"

#include "kit/Text.h"

#include <algorithm>

namespace vorstel {
namespace {

enum class CellKind { date, money, any };

bool namesBalance(const std::string& header) {
    const std::string lower = text::lowercased(header);
    return lower.find("balance") != std::string::npos || lower.find("bal.") != std::string::npos;
}

std::vector<CellKind> headerKinds(const std::vector<BankStatementParser::Span>& header, const StatementColumnMap& map) {
    std::vector<CellKind> kinds(header.size(), CellKind::any);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index == map.date) {
            kinds[i] = CellKind::date;
        } else if (index == map.amount || index == map.debit || index == map.credit || namesBalance(header[i].text)) {
            kinds[i] = CellKind::money;
        }
    }
    return kinds;
}

}  // namespace

std::vector<std::string> BankStatementParser::cellsUnderHeader(std::string_view line, const std::vector<Span>& header,
                                                               const StatementColumnMap& map) {
    const std::vector<Span> cells = spans(line);
    if (map.maxIndex() >= static_cast<int>(header.size())) return alignToHeader(cells, header);
    const std::vector<CellKind> kinds = headerKinds(header, map);
    auto fits = [&](const std::string& cell, CellKind kind) {
        if (cell.empty() || kind == CellKind::any) return true;
        return kind == CellKind::date ? parseDateParts(cell).has_value() : parseMoney(cell).has_value();
    };
    auto allFit = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!fits(fields[i], kinds[i])) return false;
        return true;
    };

    // By order: as many cells as header columns, each of its column's kind.
    if (cells.size() == header.size()) {
        std::vector<std::string> fields;
        for (const auto& cell : cells) fields.push_back(cell.text);
        if (allFit(fields)) return fields;
    }
    // By position, as text copied from a PDF stands.
    std::vector<std::string> placed = alignToHeader(cells, header);
    if (allFit(placed)) return placed;

    // By look. The first date cell is the date; the figures that end the line are the money
    // columns' cells, the rightmost under the rightmost column.
    std::vector<int> moneyColumns;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == CellKind::money) moneyColumns.push_back(static_cast<int>(i));
    if (map.date < 0 || moneyColumns.empty()) return placed;
    std::size_t dateCell = 0;
    while (dateCell < cells.size() && !parseDateParts(cells[dateCell].text)) ++dateCell;
    if (dateCell == cells.size()) return placed;
    std::size_t firstFigure = cells.size();
    while (firstFigure > dateCell + 1 && parseMoney(cells[firstFigure - 1].text) &&
           cells.size() - (firstFigure - 1) <= moneyColumns.size())
        --firstFigure;
    const std::size_t figures = cells.size() - firstFigure;
    // Fewer figures than money columns (a debit or a credit left empty) can only be placed by
    // where they stand.
    if (figures != moneyColumns.size()) return placed;

    std::vector<std::string> fields(header.size());
    fields[static_cast<std::size_t>(map.date)] = cells[dateCell].text;
    for (std::size_t k = 0; k < figures; ++k)
        fields[static_cast<std::size_t>(moneyColumns[k])] = cells[firstFigure + k].text;
    std::string words;
    for (std::size_t i = 0; i < firstFigure; ++i) {
        if (i == dateCell) continue;
        if (!words.empty()) words.push_back(' ');
        words += cells[i].text;
    }
    if (map.description >= 0) {
        fields[static_cast<std::size_t>(map.description)] = std::move(words);
    } else if (!words.empty()) {
        return placed;  // words with no column to take them
    }
    return fields;
}

}  // namespace vorstel
