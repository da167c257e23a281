#pragma once
// The printed form of a report, worked out as drawing operations so it can be checked number by
// number and painted by whatever draws pages (the PDF writer beside the core, a printer).
//
// The page is A4, 595.2 × 841.8 points, origin at the top-left corner, y growing downwards; the
// content runs from x 40 to x 555.2. Page one carries the header block (business name at y 40,
// title at 58, period at 86, the optional warning at 106); then the column header (at 106, or 126
// under a warning; at 40 on later pages) with a light rule 16 below it, and the rows from 22 below
// the column header's top, 18 apart. A row reached below y 777.8 starts a new page.
//
// Figure columns are 90 wide for up to four header cells, otherwise 62; the label area takes the
// rest of the 515.2 (three columns leave 245.2, five 205.2). Figures sit right-aligned in their
// column less 6 points. Line labels start at x 50, subtotal and total labels at 40, both L − 10
// wide; a total has a black rule 3 points above its text; a section row starts 8 points lower and
// shows only its label. Text that does not fit its rectangle is cut with a tail ellipsis by the
// painter. More than eight figure columns cannot fit and are refused.
//
// Thread-safety: plain functions over values, any thread.

#include "reports/ReportData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ReportPdfPage {
    static constexpr double width = 595.2;
    static constexpr double height = 841.8;
    static constexpr double margin = 40;
    static constexpr double contentWidth = width - 2 * margin;  // 515.2
    static constexpr double contentRight = width - margin;      // 555.2
    // A row whose top would be below this starts the next page.
    static constexpr double lastRowTop = 777.8;
    static constexpr int maxFigureColumns = 8;
};

// The text styles of the report. The painter maps each to a size, weight and colour:
//   businessName 11 regular gray · title 20 bold black · subtitle 10 regular gray ·
//   warning 10 semibold black · columnHeader 9 semibold gray · section 9 semibold gray ·
//   line 10 regular black · subtotal (also totals) 10 semibold black.
enum class PdfTextStyle { businessName, title, subtitle, warning, columnHeader, section, line, subtotal };

enum class PdfAlignment { left, right };

// Greys as fractions of white: black 0, the platform's gray 0.5, its light gray 2/3.
inline constexpr double kPdfBlack = 0;
inline constexpr double kPdfGray = 0.5;
inline constexpr double kPdfLightGray = 2.0 / 3.0;

struct PdfRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const PdfRect&) const = default;
};

// One drawing step: a single line of text inside its rectangle, or a one-point stroke.
struct PdfDrawing {
    enum class Kind { text, stroke };
    Kind kind = Kind::text;
    // text
    std::string text{};
    PdfRect rect{};
    PdfTextStyle style = PdfTextStyle::line;
    PdfAlignment alignment = PdfAlignment::left;
    // stroke, from (x1, y1) to (x2, y2)
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double grey = kPdfBlack;

    bool operator==(const PdfDrawing&) const = default;
};

struct ReportPdfLayout {
    double figureWidth = 0;  // w
    double labelWidth = 0;   // L
    std::vector<std::vector<PdfDrawing>> pages;
};

// The layout of a report, one list of drawings per page. Rows without cells are skipped. Nothing
// (with a logged reason) for more than eight header cells, whose columns would not fit the page.
std::optional<ReportPdfLayout> reportPdfLayout(std::string_view businessName, std::string_view title,
                                               std::string_view subtitle, const std::optional<std::string>& warning,
                                               const std::vector<std::string>& header,
                                               const std::vector<ExportRow>& rows);

}  // namespace vorstel
