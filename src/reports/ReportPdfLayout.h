#pragma once
// The printed form of a report, worked out as drawing operations so it can be checked number by
// number and painted by whatever draws pages (the PDF writer beside the core, a printer).
//
// The page is A4, 595.2 × 841.8 points, origin at the top-left corner, y growing downwards; the
// content runs from x 40 to x 555.2. Page one carries the header block (business name at y 40,
// title at 58, period at 86, the optional warning at 106); then the column header (at 106, or 126
// under a warning; at 40 on later pages) with a light rule 16 below it, and the rows from 22 below
// the column header's top, 18 apart. A row whose top is below y 777.8, or whose last line would
// end below the bottom margin (y 801.8), starts a new page.
//
// Every text is measured in the face that paints it (PdfTextMetrics), so nothing is cut: a text
// too wide for its width wraps at spaces onto further lines (a single word wider than the width
// breaks between characters), each line one drawing, `lineHeight` below the one before, and what
// follows moves down by the added lines. A text box is as tall as its font's line (16 at least), so
// the 20-point title's box holds its descenders.
//
// Figure columns are 90 wide for up to four header cells, otherwise 62, widened to hold the widest
// figure and the widest word of any column title (plus a 6-point gap), and to hold the widest
// whole title when the labels keep room for the widest of them unwrapped; when that would leave the
// labels less than 120 points, the columns give up their spare width down to what their texts
// need. The label area takes the rest of the 515.2 (three columns of 90 leave 245.2, five of 62
// leave 205.2). Figures never wrap: they sit right-aligned in their column less 6 points, on the
// last line of their label. Column titles wrap within their column and stand on the rule
// (bottom-aligned), which moves down under a title of several lines. Line labels start at x 50,
// subtotal and total labels at 40, both L − 10 wide; a total has a black rule 3 points above its
// text; a section row starts 8 points lower and shows only its label. More than eight figure
// columns, or figures too wide to leave the labels 40 points, cannot fit and are refused.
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
    // No text box ends below this (the bottom margin).
    static constexpr double bottom = height - margin;  // 801.8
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

// One drawing step: a single line of text inside its rectangle (the layout makes it fit), or a
// one-point stroke.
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

// How wide a text is, and how far apart its lines are, in points, in the face a style is painted
// in. The painter's metrics are the printing library's ReportTextMetrics.
class PdfTextMetrics {
public:
    virtual ~PdfTextMetrics() = default;
    virtual double width(std::string_view text, PdfTextStyle style) const = 0;
    virtual double lineHeight(PdfTextStyle style) const = 0;
};

// The lines `text` wraps to within `width`: greedy at spaces, runs of spaces between words kept
// as one; a word wider than `width` alone is broken between user-perceived characters. A range
// ("1 Jul 2025 – 31 Jul 2025") that needs more than one line breaks after its spaced dash first,
// when that takes no more lines. One empty line for a blank text.
std::vector<std::string> wrapPdfText(const PdfTextMetrics& metrics, std::string_view text, PdfTextStyle style,
                                     double width);

// The layout of a report, one list of drawings per page. Rows without cells are skipped. Nothing
// (with a logged reason) for more than eight header cells, or figures too wide to leave the labels
// room, whose columns would not fit the page.
std::optional<ReportPdfLayout> reportPdfLayout(const PdfTextMetrics& metrics, std::string_view businessName,
                                               std::string_view title, std::string_view subtitle,
                                               const std::optional<std::string>& warning,
                                               const std::vector<std::string>& header,
                                               const std::vector<ExportRow>& rows);

}  // namespace vorstel
