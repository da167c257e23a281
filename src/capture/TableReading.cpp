#include "capture/TableReading.h"

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

// Coordinates from pixel boxes (such as 1 − (top + h/2)/H) carry rounding of a few units in the
// last place; a distance within this of the tolerance counts as at the tolerance.
constexpr double kRounding = 1e-9;

struct TableRow {
    double anchorY = 0;
    double anchorHeight = 0;
    std::vector<PlacedText> pieces;
};

// Pieces that stay together: one piece, or all the pieces of one recognised line.
struct LineUnit {
    double y = 0;
    double height = 0;
    std::vector<PlacedText> pieces;
};

double middleOf(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

std::vector<LineUnit> lineUnits(std::vector<PlacedText> pieces) {
    std::vector<LineUnit> units;
    std::vector<int> unitOfLine;
    for (auto& piece : pieces) {
        if (piece.line >= 0) {
            const auto line = static_cast<std::size_t>(piece.line);
            if (line >= unitOfLine.size()) unitOfLine.resize(line + 1, -1);
            if (unitOfLine[line] >= 0) {
                units[static_cast<std::size_t>(unitOfLine[line])].pieces.push_back(std::move(piece));
                continue;
            }
            unitOfLine[line] = static_cast<int>(units.size());
        }
        units.push_back(LineUnit{piece.y, piece.height, {}});
        units.back().pieces.push_back(std::move(piece));
    }
    for (auto& unit : units) {
        if (unit.pieces.size() < 2) continue;
        std::vector<double> middles;
        std::vector<double> heights;
        for (const auto& piece : unit.pieces) {
            middles.push_back(piece.y);
            heights.push_back(piece.height);
        }
        unit.y = middleOf(std::move(middles));
        unit.height = middleOf(std::move(heights));
    }
    return units;
}

// The pieces grouped into rows, top row first, each row's pieces left to right.
std::vector<TableRow> groupedRows(std::vector<PlacedText> pieces) {
    std::vector<LineUnit> units = lineUnits(std::move(pieces));
    std::stable_sort(units.begin(), units.end(), [](const LineUnit& a, const LineUnit& b) { return a.y > b.y; });

    std::vector<TableRow> grouped;
    for (auto& unit : units) {
        if (!grouped.empty()) {
            TableRow& row = grouped.back();
            const double limit = TableReading::kRowTolerance * std::max(row.anchorHeight, unit.height);
            if (std::abs(unit.y - row.anchorY) <= limit + kRounding) {
                for (auto& piece : unit.pieces) row.pieces.push_back(std::move(piece));
                continue;
            }
        }
        TableRow row;
        row.anchorY = unit.y;
        row.anchorHeight = unit.height;
        row.pieces = std::move(unit.pieces);
        grouped.push_back(std::move(row));
    }
    for (auto& row : grouped)
        std::stable_sort(row.pieces.begin(), row.pieces.end(),
                         [](const PlacedText& a, const PlacedText& b) { return a.x < b.x; });
    return grouped;
}

// Characters, not bytes: the continuation bytes of UTF-8 sequences are not counted.
std::size_t charactersIn(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<std::string> TableReading::rows(std::vector<PlacedText> pieces, std::string_view separator) {
    std::vector<std::string> out;
    for (auto& row : groupedRows(std::move(pieces))) {
        std::string line;
        for (std::size_t i = 0; i < row.pieces.size(); ++i) {
            if (i > 0) line += separator;
            line += row.pieces[i].text;
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::vector<std::string> TableReading::rowsInPlace(std::vector<PlacedText> pieces, double characterWidth) {
    // Columns count from the leftmost piece of the page, so the left margin is no blanks.
    double left = 0;
    if (!pieces.empty())
        left =
            std::min_element(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.x < b.x; })->x;
    std::vector<std::string> out;
    for (auto& row : groupedRows(std::move(pieces))) {
        std::string line;
        std::size_t length = 0;  // in characters
        for (const auto& piece : row.pieces) {
            std::size_t column = characterWidth > 0 && piece.x > left
                                     ? static_cast<std::size_t>(std::llround((piece.x - left) / characterWidth))
                                     : 0;
            if (!line.empty()) column = std::max(column, length + kCellSeparator.size());
            if (column > length) {
                line.append(column - length, ' ');
                length = column;
            }
            line += piece.text;
            length += charactersIn(piece.text);
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace vorstel
