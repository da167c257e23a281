#include "reports/ReportPdfLayout.h"

#include "kit/Log.h"
#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

namespace {

constexpr double kTextHeight = 16;
constexpr double kRowStep = 18;
constexpr double kFigureGap = 6;
constexpr double kLabelIndent = 10;
// The label area the figure columns leave at the least before they give up spare width, and the
// least below which the report is refused.
constexpr double kRoomyLabelWidth = 120;
constexpr double kNarrowestLabelWidth = 40;
// Widths within this are equal: sums of decimals.
constexpr double kWidthSlack = 1e-6;

bool pdfFits(const PdfTextMetrics& metrics, std::string_view text, PdfTextStyle style, double width) {
    return metrics.width(text, style) <= width + kWidthSlack;
}

// The words of a text as spaces part them (a no-break space joins), runs of spaces as one.
std::vector<std::string_view> pdfWords(std::string_view content) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < content.size()) {
        const std::size_t start = content.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(content.find(' ', start), content.size());
        words.push_back(content.substr(start, end - start));
        at = end;
    }
    return words;
}

// Breaks a word too wide for `width` between user-perceived characters: every piece but the last
// fits (or is a single character); the last is returned for the caller to carry on.
std::string pdfBrokenWord(const PdfTextMetrics& metrics, std::string_view word, PdfTextStyle style, double width,
                          std::vector<std::string>& lines) {
    std::string piece;
    for (const std::string_view character : text::graphemes(word)) {
        std::string longer = piece + std::string(character);
        if (!piece.empty() && !pdfFits(metrics, longer, style, width)) {
            lines.push_back(std::move(piece));
            longer = std::string(character);
        }
        piece = std::move(longer);
    }
    return piece;
}

// Greedy lines at spaces, breaking only words wider than the line.
std::vector<std::string> pdfGreedyLines(const PdfTextMetrics& metrics, std::string_view content, PdfTextStyle style,
                                        double width) {
    const std::vector<std::string_view> words = pdfWords(content);
    // Most texts fit whole: one measure.
    std::string whole;
    for (const std::string_view word : words) {
        if (!whole.empty()) whole += ' ';
        whole += word;
    }
    if (pdfFits(metrics, whole, style, width)) return {std::move(whole)};
    std::vector<std::string> lines;
    std::string line;
    for (const std::string_view word : words) {
        if (!line.empty()) {
            std::string longer = line + " " + std::string(word);
            if (pdfFits(metrics, longer, style, width)) {
                line = std::move(longer);
                continue;
            }
            lines.push_back(std::move(line));
            line.clear();
        }
        line = pdfFits(metrics, word, style, width) ? std::string(word)
                                                    : pdfBrokenWord(metrics, word, style, width, lines);
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

double pdfFigureWidth(std::size_t columns) { return columns <= 4 ? 90 : 62; }

PdfTextStyle pdfRowStyle(ReportRowKind kind) {
    switch (kind) {
        case ReportRowKind::section: return PdfTextStyle::section;
        case ReportRowKind::line: return PdfTextStyle::line;
        case ReportRowKind::subtotal:
        case ReportRowKind::total: return PdfTextStyle::subtotal;
    }
    return PdfTextStyle::line;
}

// The widest figure of any row and the widest word of any column title, with the gap after it.
double pdfWidestColumnText(const PdfTextMetrics& metrics, const std::vector<std::string>& header,
                           const std::vector<ExportRow>& rows) {
    double widest = 0;
    for (const auto& row : rows) {
        if (row.kind == ReportRowKind::section) continue;
        for (std::size_t j = 1; j < row.cells.size(); ++j)
            widest = std::max(widest, metrics.width(row.cells[j], pdfRowStyle(row.kind)));
    }
    for (const auto& title : header)
        for (const std::string_view word : pdfWords(title))
            widest = std::max(widest, metrics.width(word, PdfTextStyle::columnHeader));
    return widest + kFigureGap;
}

// The widest whole column title, with its gap, and the room the widest label takes with its indent.
double pdfWidestTitle(const PdfTextMetrics& metrics, const std::vector<std::string>& header) {
    double widest = 0;
    for (const auto& title : header) widest = std::max(widest, metrics.width(title, PdfTextStyle::columnHeader));
    return widest + kFigureGap;
}

double pdfWidestLabel(const PdfTextMetrics& metrics, const std::vector<ExportRow>& rows) {
    double widest = 0;
    for (const auto& row : rows)
        if (!row.cells.empty()) widest = std::max(widest, metrics.width(row.cells[0], pdfRowStyle(row.kind)));
    return widest + kLabelIndent;
}

class LayoutBuilder {
public:
    LayoutBuilder(const PdfTextMetrics& metrics, ReportPdfLayout& layout, const std::vector<std::string>& header)
        : metrics_(metrics), layout_(layout), header_(header) {}

    // Starts a page with its column header; the header block on the first page only. Returns the
    // first row's top.
    double newPage(std::string_view businessName, std::string_view title, std::string_view subtitle,
                   const std::optional<std::string>& warning) {
        const bool first = layout_.pages.empty();
        layout_.pages.emplace_back();
        double top = ReportPdfPage::margin;
        if (first) {
            // Each item keeps its place unless one above it took more than one line.
            const double x = ReportPdfPage::margin, w = ReportPdfPage::contentWidth;
            double below = 0;
            below += wrapped(businessName, x, 40 + below, w, PdfTextStyle::businessName, PdfAlignment::left);
            below += wrapped(title, x, 58 + below, w, PdfTextStyle::title, PdfAlignment::left);
            below += wrapped(subtitle, x, 86 + below, w, PdfTextStyle::subtitle, PdfAlignment::left);
            if (warning) below += wrapped(*warning, x, 106 + below, w, PdfTextStyle::warning, PdfAlignment::left);
            top = (warning ? 126 : 106) + below;
        }
        // The titles stand on the rule: a title of fewer lines than the tallest starts lower.
        std::vector<std::vector<std::string>> titles;
        std::size_t tallest = 1;
        for (std::size_t j = 0; j < header_.size(); ++j) {
            titles.push_back(lines(header_[j], column(j, 0).width, PdfTextStyle::columnHeader));
            tallest = std::max(tallest, titles.back().size());
        }
        const double step = metrics_.lineHeight(PdfTextStyle::columnHeader);
        for (std::size_t j = 0; j < titles.size(); ++j) {
            const double y = top + static_cast<double>(tallest - titles[j].size()) * step;
            for (std::size_t i = 0; i < titles[j].size(); ++i) {
                PdfRect rect = column(j, y + static_cast<double>(i) * step);
                rect.height = boxHeight(PdfTextStyle::columnHeader);
                text(titles[j][i], rect, PdfTextStyle::columnHeader, PdfAlignment::right);
            }
        }
        const double rule = top + kTextHeight + static_cast<double>(tallest - 1) * step;
        stroke(rule, kPdfLightGray);
        return rule + 6;
    }

    // The lines of `content` within `width` in `style`.
    std::vector<std::string> lines(std::string_view content, double width, PdfTextStyle style) const {
        return wrapPdfText(metrics_, content, style, width);
    }

    // Draws the lines one below the other from `y`; returns the height added past the first line.
    double wrapped(std::string_view content, double x, double y, double width, PdfTextStyle style,
                   PdfAlignment alignment) {
        return drawLines(lines(content, width, style), x, y, width, style, alignment);
    }

    double drawLines(const std::vector<std::string>& texts, double x, double y, double width, PdfTextStyle style,
                     PdfAlignment alignment) {
        const double step = metrics_.lineHeight(style);
        for (std::size_t i = 0; i < texts.size(); ++i)
            text(texts[i], {x, y + static_cast<double>(i) * step, width, boxHeight(style)}, style, alignment);
        return extra(texts.size(), style);
    }

    // The height `count` lines take beyond the first.
    double extra(std::size_t count, PdfTextStyle style) const {
        return count > 1 ? static_cast<double>(count - 1) * metrics_.lineHeight(style) : 0;
    }

    void text(std::string_view content, PdfRect rect, PdfTextStyle style, PdfAlignment alignment) {
        PdfDrawing d;
        d.kind = PdfDrawing::Kind::text;
        d.text = std::string(content);
        d.rect = rect;
        d.style = style;
        d.alignment = alignment;
        d.grey = style == PdfTextStyle::businessName || style == PdfTextStyle::subtitle ||
                         style == PdfTextStyle::columnHeader || style == PdfTextStyle::section
                     ? kPdfGray
                     : kPdfBlack;
        layout_.pages.back().push_back(std::move(d));
    }

    // A rule across the content at `y`.
    void stroke(double y, double grey) {
        PdfDrawing d;
        d.kind = PdfDrawing::Kind::stroke;
        d.x1 = ReportPdfPage::margin;
        d.x2 = ReportPdfPage::contentRight;
        d.y1 = d.y2 = y;
        d.grey = grey;
        layout_.pages.back().push_back(std::move(d));
    }

    PdfRect column(std::size_t j, double y) const {
        const double w = layout_.figureWidth;
        return {ReportPdfPage::margin + layout_.labelWidth + w * static_cast<double>(j), y, w - kFigureGap,
                kTextHeight};
    }

    // The label (already wrapped) and the figures of a line, subtotal or total row, the figures on
    // the label's last line.
    void figures(const ExportRow& row, const std::vector<std::string>& label, double x, double y, PdfTextStyle style) {
        drawLines(label, x, y, layout_.labelWidth - kLabelIndent, style, PdfAlignment::left);
        const double last = y + extra(label.size(), style);
        for (std::size_t j = 1; j < row.cells.size(); ++j) {
            PdfRect rect = column(j - 1, last);
            rect.height = boxHeight(style);
            text(row.cells[j], rect, style, PdfAlignment::right);
        }
    }

private:
    // A box holds its font's line; 16 for the small faces.
    double boxHeight(PdfTextStyle style) const { return std::max(kTextHeight, metrics_.lineHeight(style)); }

    const PdfTextMetrics& metrics_;
    ReportPdfLayout& layout_;
    const std::vector<std::string>& header_;
};

}  // namespace

std::vector<std::string> wrapPdfText(const PdfTextMetrics& metrics, std::string_view content, PdfTextStyle style,
                                     double width) {
    auto lines = pdfGreedyLines(metrics, content, style, width);
    // A range ("1 Jul 2025 – 31 Jul 2025") that takes more than one line breaks after its dash,
    // unless that costs a line.
    constexpr std::string_view kRangeDash = " \u2013 ";
    const std::size_t dash = content.find(kRangeDash);
    if (lines.size() < 2 || dash == std::string_view::npos) return lines;
    auto split = pdfGreedyLines(metrics, content.substr(0, dash + kRangeDash.size() - 1), style, width);
    for (auto& line : wrapPdfText(metrics, content.substr(dash + kRangeDash.size()), style, width))
        split.push_back(std::move(line));
    return split.size() <= lines.size() ? split : lines;
}

std::optional<ReportPdfLayout> reportPdfLayout(const PdfTextMetrics& metrics, std::string_view businessName,
                                               std::string_view title, std::string_view subtitle,
                                               const std::optional<std::string>& warning,
                                               const std::vector<std::string>& header,
                                               const std::vector<ExportRow>& rows) {
    if (header.size() > static_cast<std::size_t>(ReportPdfPage::maxFigureColumns)) {
        log::error("[ReportPdf]", "{} figure columns do not fit an A4 page (at most {}); no PDF was made",
                   header.size(), ReportPdfPage::maxFigureColumns);
        return std::nullopt;
    }
    const double columns = static_cast<double>(header.size());
    const double needed = pdfWidestColumnText(metrics, header, rows);
    ReportPdfLayout layout;
    layout.figureWidth = std::max(pdfFigureWidth(header.size()), needed);
    // Titles stay on one line where the labels can spare the room without wrapping.
    const double titles = pdfWidestTitle(metrics, header);
    if (titles > layout.figureWidth &&
        ReportPdfPage::contentWidth - titles * columns >= std::max(kRoomyLabelWidth, pdfWidestLabel(metrics, rows)))
        layout.figureWidth = titles;
    if (header.size() > 0 && ReportPdfPage::contentWidth - layout.figureWidth * columns < kRoomyLabelWidth)
        layout.figureWidth = std::max(needed, (ReportPdfPage::contentWidth - kRoomyLabelWidth) / columns);
    layout.labelWidth = ReportPdfPage::contentWidth - layout.figureWidth * columns;
    if (layout.labelWidth < kNarrowestLabelWidth - kWidthSlack) {
        log::error("[ReportPdf]", "{} figure columns {:.1f} points wide leave the labels {:.1f}; no PDF was made",
                   header.size(), layout.figureWidth, layout.labelWidth);
        return std::nullopt;
    }

    LayoutBuilder page(metrics, layout, header);
    double y = page.newPage(businessName, title, subtitle, warning);
    double pageTop = y;
    for (const auto& row : rows) {
        if (row.cells.empty()) continue;
        const PdfTextStyle style = pdfRowStyle(row.kind);
        const bool section = row.kind == ReportRowKind::section;
        const double x = row.kind == ReportRowKind::line ? ReportPdfPage::margin + kLabelIndent : ReportPdfPage::margin;
        const double width = section ? layout.labelWidth : layout.labelWidth - kLabelIndent;
        const auto label = page.lines(row.cells[0], width, style);
        // Where the row's text starts below its top, and where its last line ends.
        const double drop = section ? 8 : row.kind == ReportRowKind::total ? 3 : 0;
        const auto lastLineEnd = [&] { return y + drop + page.extra(label.size(), style) + kTextHeight; };
        if (y > pageTop && (y > ReportPdfPage::lastRowTop || lastLineEnd() > ReportPdfPage::bottom + kWidthSlack))
            pageTop = y = page.newPage(businessName, title, subtitle, warning);
        if (row.kind == ReportRowKind::total) page.stroke(y, kPdfBlack);
        y += drop;
        if (section) page.drawLines(label, x, y, width, style, PdfAlignment::left);
        else page.figures(row, label, x, y, style);
        y += kRowStep + page.extra(label.size(), style);
    }
    return layout;
}

}  // namespace vorstel
