#pragma once
// TableReading: pieces of text placed on a page put back into rows, left to right, so that a
// scanned statement or a PDF page reads like the text of a column-aligned document.
//
// Pieces that share a line number are first made one piece for this rule, at the middle of their
// heights and middles (a speck of dust that made one word's box tall does not move the line).
// The row rule: pieces are taken from the top of the page down (by their vertical middle; pieces
// at the same height keep the order they came in). A piece opens a new row when there is no row
// yet, or when its middle is further from the middle of the row's first piece than 0.6 times the
// taller of the two; otherwise it joins the row. The row keeps its first piece as its anchor: a
// gently sloping line whose neighbours are each close, but whose last piece is far from the first,
// becomes two rows. In a row, pieces go left to right by their left edge (equal edges keep their
// order) and are joined with the separator, whatever the gap between them.
//
// Coordinates are any frame whose vertical axis grows upwards (recognition uses the picture
// normalised to 0-1 with the origin bottom-left; PDF pages use points). Distances exactly at the
// tolerance join: the comparison allows for the rounding of coordinates computed from pixels.
//
// Thread-safe: plain functions.

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct PlacedText {
    std::string text;
    double x = 0;  // left edge
    double y = 0;  // vertical middle; larger is higher on the page
    double height = 0;
    // Pieces of one line as recognition found it share a number (0 or more) and stay in one row;
    // -1 for a piece of no known line.
    int line = -1;
};

class TableReading {
public:
    static constexpr double kRowTolerance = 0.6;
    // Cells of recognised table text are three blanks apart, so the statement parser's
    // blank-aligned reading sees the columns.
    static constexpr std::string_view kCellSeparator = "   ";

    // The rows' texts, top row first; none for no pieces.
    static std::vector<std::string> rows(std::vector<PlacedText> pieces, std::string_view separator);
    // The same rows with each piece starting where it stands across the page, counted in
    // characters of `characterWidth` (in the pieces' horizontal unit), so that columns line up from
    // row to row as in text copied out of a PDF; a piece that would start less than
    // kCellSeparator's width after the one before it starts there instead. Columns count from the
    // leftmost piece of the page; blanks before the first piece of a row keep its place.
    static std::vector<std::string> rowsInPlace(std::vector<PlacedText> pieces, double characterWidth);
};

}  // namespace vorstel
