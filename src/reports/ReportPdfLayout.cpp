#include "reports/ReportPdfLayout.h"

#include "kit/Log.h"

namespace vorstel {

namespace {

constexpr double kTextHeight = 16;
constexpr double kRowStep = 18;

class LayoutBuilder {
public:
    LayoutBuilder(ReportPdfLayout& layout, const std::vector<std::string>& header) : layout_(layout), header_(header) {}

    // Starts a page with its column header; the header block on the first page only. Returns the
    // first row's top.
    double newPage(std::string_view businessName, std::string_view title, std::string_view subtitle,
                   const std::optional<std::string>& warning) {
        const bool first = layout_.pages.empty();
        layout_.pages.emplace_back();
        double top = ReportPdfPage::margin;
        if (first) {
            const double x = ReportPdfPage::margin, w = ReportPdfPage::contentWidth;
            text(businessName, {x, 40, w, kTextHeight}, PdfTextStyle::businessName, PdfAlignment::left);
            text(title, {x, 58, w, kTextHeight}, PdfTextStyle::title, PdfAlignment::left);
            text(subtitle, {x, 86, w, kTextHeight}, PdfTextStyle::subtitle, PdfAlignment::left);
            if (warning) text(*warning, {x, 106, w, kTextHeight}, PdfTextStyle::warning, PdfAlignment::left);
            top = warning ? 126 : 106;
        }
        for (std::size_t j = 0; j < header_.size(); ++j)
            text(header_[j], column(j, top), PdfTextStyle::columnHeader, PdfAlignment::right);
        stroke(top + kTextHeight, kPdfLightGray);
        return top + 22;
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
        return {ReportPdfPage::margin + layout_.labelWidth + w * static_cast<double>(j), y, w - 6, kTextHeight};
    }

    // The label and the figures of a line, subtotal or total row.
    void figures(const ExportRow& row, double x, double y, PdfTextStyle style) {
        text(row.cells[0], {x, y, layout_.labelWidth - 10, kTextHeight}, style, PdfAlignment::left);
        for (std::size_t j = 1; j < row.cells.size(); ++j)
            text(row.cells[j], column(j - 1, y), style, PdfAlignment::right);
    }

private:
    ReportPdfLayout& layout_;
    const std::vector<std::string>& header_;
};

}  // namespace

std::optional<ReportPdfLayout> reportPdfLayout(std::string_view businessName, std::string_view title,
                                               std::string_view subtitle, const std::optional<std::string>& warning,
                                               const std::vector<std::string>& header,
                                               const std::vector<ExportRow>& rows) {
    if (header.size() > static_cast<std::size_t>(ReportPdfPage::maxFigureColumns)) {
        log::error("[ReportPdf]", "{} figure columns do not fit an A4 page (at most {}); no PDF was made",
                   header.size(), ReportPdfPage::maxFigureColumns);
        return std::nullopt;
    }
    ReportPdfLayout layout;
    layout.figureWidth = header.size() <= 4 ? 90 : 62;
    layout.labelWidth = ReportPdfPage::contentWidth - layout.figureWidth * static_cast<double>(header.size());

    LayoutBuilder page(layout, header);
    double y = page.newPage(businessName, title, subtitle, warning);
    for (const auto& row : rows) {
        if (row.cells.empty()) continue;
        if (y > ReportPdfPage::lastRowTop) y = page.newPage(businessName, title, subtitle, warning);
        switch (row.kind) {
            case ReportRowKind::section:
                y += 8;
                page.text(row.cells[0], {ReportPdfPage::margin, y, layout.labelWidth, kTextHeight},
                          PdfTextStyle::section, PdfAlignment::left);
                break;
            case ReportRowKind::line: page.figures(row, ReportPdfPage::margin + 10, y, PdfTextStyle::line); break;
            case ReportRowKind::total:
                page.stroke(y, kPdfBlack);
                y += 3;
                page.figures(row, ReportPdfPage::margin, y, PdfTextStyle::subtotal);
                break;
            case ReportRowKind::subtotal: page.figures(row, ReportPdfPage::margin, y, PdfTextStyle::subtotal); break;
        }
        y += kRowStep;
    }
    return layout;
}

}  // namespace vorstel
