#include "capture/TableReading.h"

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

// Coordinates from pixel boxes (such as 1 − (top + h/2)/H) carry rounding of a few units in the
// last place; a distance within this of the tolerance counts as at the tolerance.
constexpr double kRounding = 1e-9;

struct Row {
    double anchorY = 0;
    double anchorHeight = 0;
    std::vector<PlacedText> pieces;
};

}  // namespace

std::vector<std::string> TableReading::rows(std::vector<PlacedText> pieces, std::string_view separator) {
    std::stable_sort(pieces.begin(), pieces.end(), [](const PlacedText& a, const PlacedText& b) { return a.y > b.y; });

    std::vector<Row> grouped;
    for (auto& piece : pieces) {
        if (!grouped.empty()) {
            Row& row = grouped.back();
            const double limit = kRowTolerance * std::max(row.anchorHeight, piece.height);
            if (std::abs(piece.y - row.anchorY) <= limit + kRounding) {
                row.pieces.push_back(std::move(piece));
                continue;
            }
        }
        Row row;
        row.anchorY = piece.y;
        row.anchorHeight = piece.height;
        row.pieces.push_back(std::move(piece));
        grouped.push_back(std::move(row));
    }

    std::vector<std::string> out;
    out.reserve(grouped.size());
    for (auto& row : grouped) {
        std::stable_sort(row.pieces.begin(), row.pieces.end(),
                         [](const PlacedText& a, const PlacedText& b) { return a.x < b.x; });
        std::string line;
        for (std::size_t i = 0; i < row.pieces.size(); ++i) {
            if (i > 0) line += separator;
            line += row.pieces[i].text;
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace vorstel
