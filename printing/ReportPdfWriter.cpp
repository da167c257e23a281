/*
 * Turns page layouts into PDF bytes in memory, and builds the layouts for reports and the profit
 * and loss statement. The report functions all narrow to one path: texts and rows become a layout,
 * the layout is painted page by page through a Qt PDF writer, and the finished bytes get their
 * page boxes corrected. A layout that is refused and a PDF that cannot be made both come out as an
 * empty string, so callers have one result to test. Amounts are turned into text before layout,
 * and the painter only places finished strings.
 */
#include "printing/ReportPdfWriter.h"

#include "kit/Log.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "printing/ReportTextMetrics.h"

#include <QBuffer>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

namespace vorstel {

namespace {

// One value for all three channels, from 0 for black to 1 for white.
QColor greyOf(double grey) { return QColor::fromRgbF(grey, grey, grey); }

// Qt's PDF pages are whole points (595 × 842 for this size) and its content is drawn from the top
// at y 842. Each page's media box is rewritten, in place and at the same length so the file's
// offsets stay right, to 595.2 × 841.8 with its top still at 842: the layout's coordinates then
// land exactly. Qt writes the box uncompressed in this one form; any other form is left alone.
constexpr std::string_view kQtMediaBox = "/MediaBox [0 0 595.000000 842.000000]";
// The height becomes 842 - 0.2 = 841.8. The two characters that "0.2" adds over "0" are won back
// by writing 595.2000 with four decimals instead of six.
constexpr std::string_view kReportMediaBox = "/MediaBox [0 0.2 595.2000 842.000000]";
// A PDF's cross-reference table holds byte offsets, so a replacement of another length would shift
// the objects after it.
static_assert(kQtMediaBox.size() == kReportMediaBox.size());

void setReportMediaBoxes(std::string& pdf, std::size_t pages) {
    std::size_t found = 0;
    // Searching again from the same position ends, because the replacement no longer matches the
    // pattern and the search moves on.
    for (std::size_t at = pdf.find(kQtMediaBox); at != std::string::npos; at = pdf.find(kQtMediaBox, at)) {
        pdf.replace(at, kReportMediaBox.size(), kReportMediaBox);
        ++found;
    }
    // A mismatch is only logged: the document is still returned, with the unmatched pages at Qt's
    // rounded size.
    if (found != pages)
        log::warning("[ReportPdf]", "{} of {} page boxes were in the expected form; the others stay {}", found, pages,
                     "595 × 842");
}

}  // namespace

// Saves and restores the painter's state, so the caller's pen and font survive the page. Drawings
// are painted in list order, later ones over earlier ones.
void paintReportPage(QPainter& painter, const std::vector<PdfDrawing>& page) {
    painter.save();
    for (const auto& d : page) {
        if (d.kind == PdfDrawing::Kind::stroke) {
            painter.setPen(QPen(greyOf(d.grey), 1));
            painter.drawLine(QPointF(d.x1, d.y1), QPointF(d.x2, d.y2));
            continue;
        }
        painter.setFont(reportFont(d.style));
        painter.setPen(greyOf(d.grey));
        const QRectF rect(d.rect.x, d.rect.y, d.rect.width, d.rect.height);
        const Qt::Alignment alignment =
            Qt::AlignTop | (d.alignment == PdfAlignment::right ? Qt::AlignRight : Qt::AlignLeft);
        // Single line and unclipped: the layout has already broken the text, so the painter must
        // neither wrap it again nor cut letters that reach past the box.
        painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                         QString::fromStdString(d.text));
    }
    painter.restore();
}

// The inner scope matters: the painter, writer and buffer are destroyed, in that order, before the
// bytes are read. Each failure logs and returns an empty string in place of a partial PDF.
std::string reportPdfData(const ReportPdfLayout& layout) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) {
            log::error("[ReportPdf]", "cannot open the in-memory buffer");
            return {};
        }
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so layout coordinates are used
        // without scaling. It also has to agree with the resolution the text was measured at.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(ReportPdfPage::width, ReportPdfPage::height),
                                                   QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            log::error("[ReportPdf]", "cannot start the PDF");
            return {};
        }
        for (std::size_t i = 0; i < layout.pages.size(); ++i) {
            // Beginning the painter already opens the first page, so a new one is asked for only
            // from the second on.
            if (i > 0 && !writer.newPage()) {
                log::error("[ReportPdf]", "cannot start page {}", i + 1);
                return {};
            }
            paintReportPage(painter, layout.pages[i]);
        }
        // Ended by hand, not left to the destructor, so that a failure to finish can be reported.
        if (!painter.end()) {
            log::error("[ReportPdf]", "cannot finish the PDF");
            return {};
        }
    }
    std::string pdf = bytes.toStdString();
    // Comes last because the page boxes are complete only in the finished file.
    setReportMediaBoxes(pdf, layout.pages.size());
    return pdf;
}

std::string generateReportPdfData(std::string_view businessName, std::string_view title, std::string_view subtitle,
                                  const std::optional<std::string>& warning, const std::vector<std::string>& header,
                                  const std::vector<ExportRow>& rows) {
    const auto layout = reportPdfLayout(ReportTextMetrics(), businessName, title, subtitle, warning, header, rows);
    return layout ? reportPdfData(*layout) : std::string();
}

std::optional<ReportPdfLayout> reportDataLayout(const ReportData& report, std::string_view businessName,
                                                std::string_view subtitle, const Calendar& calendar,
                                                const std::string& localeId, std::string_view moneySign) {
    // Given to the report so that its rows arrive with their amounts already written in the
    // person's locale.
    const auto money = [&](double amount) { return moneytext::grouped(amount, localeId, moneySign); };
    return reportPdfLayout(ReportTextMetrics(), businessName, report.title, subtitle, report.warning,
                           report.columnTitles(calendar, localeId), report.exportRows(money));
}

std::string reportDataPdf(const ReportData& report, std::string_view businessName, std::string_view subtitle,
                          const Calendar& calendar, const std::string& localeId, std::string_view moneySign) {
    const auto layout = reportDataLayout(report, businessName, subtitle, calendar, localeId, moneySign);
    return layout ? reportPdfData(*layout) : std::string();
}

// The order of the calls is the order on the page. The figures are taken from the statement as
// they stand; no sum is worked out here, so totals agree with the rows only as far as the
// statement does.
std::vector<ExportRow> profitAndLossPdfRows(const ProfitAndLossStatement& statement, const std::string& localeId,
                                            std::string_view currencySymbol) {
    const auto money = [&](double amount) { return moneytext::grouped(amount, localeId, currencySymbol); };
    // The value is already in per cent and is not multiplied: 12.5 stands for 12.5%, not 0.125.
    const auto percent = [](double value) { return numbertext::fixed(value, 1) + "%"; };
    std::vector<ExportRow> rows;
    const auto add = [&](ReportRowKind kind, std::string label, std::string figure) {
        ExportRow row{kind, {std::move(label)}};
        // A section row carries its label alone; the others have the label and one figure,
        // matching the single "Amount" column.
        if (kind != ReportRowKind::section) row.cells.push_back(std::move(figure));
        rows.push_back(std::move(row));
    };
    add(ReportRowKind::section, "Revenue", {});
    add(ReportRowKind::line, "Sales", money(statement.salesRevenue));
    add(ReportRowKind::line, "Other revenue", money(statement.otherRevenue));
    add(ReportRowKind::subtotal, "Total revenue", money(statement.totalRevenue));
    add(ReportRowKind::line, "Cost of goods sold", money(statement.cogs));
    add(ReportRowKind::subtotal, "Gross profit", money(statement.grossProfit));
    add(ReportRowKind::line, "Gross margin", percent(statement.grossMarginPercentage));
    add(ReportRowKind::section, "Operating expenses", {});
    // Expenses keep the order the statement gives them.
    for (const auto& expense : statement.operatingExpenses)
        add(ReportRowKind::line, expense.category.empty() ? std::string("Uncategorised") : expense.category,
            money(expense.amount));
    add(ReportRowKind::subtotal, "Total operating expenses", money(statement.totalOperatingExpenses));
    add(ReportRowKind::total, "Net profit", money(statement.netProfit));
    add(ReportRowKind::line, "Net margin", percent(statement.netMarginPercentage()));
    return rows;
}

std::string generateProfitAndLossPdfData(const ProfitAndLossStatement& statement, std::string_view businessName,
                                         std::string_view taxIdentifier, std::string_view country,
                                         std::string_view currencySymbol, std::string_view currencyCode,
                                         const std::string& localeId) {
    std::string subtitle = statement.periodName.empty() ? std::string("Period") : statement.periodName;
    if (!taxIdentifier.empty()) subtitle += " · " + std::string(taxIdentifier);
    // The currency takes precedence, and the country appears only when there is no currency code.
    // A period "Month" with no tax identifier or code and the country "Australia" reads "Month ·
    // Australia".
    if (!currencyCode.empty()) subtitle += " · Amounts in " + std::string(currencyCode);
    else if (!country.empty()) subtitle += " · " + std::string(country);
    return generateReportPdfData(businessName.empty() ? std::string_view("My Business") : businessName,
                                 "Profit and Loss", subtitle, std::nullopt, {"Amount"},
                                 profitAndLossPdfRows(statement, localeId, currencySymbol));
}

}  // namespace vorstel
