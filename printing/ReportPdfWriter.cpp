#include "printing/ReportPdfWriter.h"

#include "kit/Log.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <mutex>

// The resources of a static library are registered by hand.
static void initPrintingFonts() { Q_INIT_RESOURCE(vorstel_printing_fonts); }

namespace vorstel {

namespace {

constexpr const char* kFontFiles[] = {":/vorstel/printing/fonts/Roboto-Regular.ttf",
                                      ":/vorstel/printing/fonts/Roboto-Medium.ttf",
                                      ":/vorstel/printing/fonts/Roboto-Bold.ttf"};

struct TextLook {
    double size;
    QFont::Weight weight;
};

TextLook lookOf(PdfTextStyle style) {
    switch (style) {
        case PdfTextStyle::businessName: return {11, QFont::Normal};
        case PdfTextStyle::title: return {20, QFont::Bold};
        case PdfTextStyle::subtitle: return {10, QFont::Normal};
        case PdfTextStyle::warning: return {10, QFont::DemiBold};
        case PdfTextStyle::columnHeader: return {9, QFont::DemiBold};
        case PdfTextStyle::section: return {9, QFont::DemiBold};
        case PdfTextStyle::line: return {10, QFont::Normal};
        case PdfTextStyle::subtotal: return {10, QFont::DemiBold};
    }
    return {10, QFont::Normal};
}

QColor greyOf(double grey) { return QColor::fromRgbF(grey, grey, grey); }

// Qt's PDF pages are whole points (595 × 842 for this size) and its content is drawn from the top
// at y 842. Each page's media box is rewritten, in place and at the same length so the file's
// offsets stay right, to 595.2 × 841.8 with its top still at 842: the layout's coordinates then
// land exactly. Qt writes the box uncompressed in this one form; any other form is left alone.
constexpr std::string_view kQtMediaBox = "/MediaBox [0 0 595.000000 842.000000]";
constexpr std::string_view kReportMediaBox = "/MediaBox [0 0.2 595.2000 842.000000]";
static_assert(kQtMediaBox.size() == kReportMediaBox.size());

void setReportMediaBoxes(std::string& pdf, std::size_t pages) {
    std::size_t found = 0;
    for (std::size_t at = pdf.find(kQtMediaBox); at != std::string::npos; at = pdf.find(kQtMediaBox, at)) {
        pdf.replace(at, kReportMediaBox.size(), kReportMediaBox);
        ++found;
    }
    if (found != pages)
        log::warning("[ReportPdf]", "{} of {} page boxes were in the expected form; the others stay {}", found, pages,
                     "595 × 842");
}

}  // namespace

std::optional<std::string> reportFontFamily() {
    static std::once_flag once;
    static std::optional<std::string> family;
    std::call_once(once, [] {
        initPrintingFonts();
        for (const char* file : kFontFiles) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) {
                log::error("[ReportPdf]", "cannot load the report font {}", file);
                family.reset();
                return;
            }
            family = families.front().toStdString();
        }
    });
    return family;
}

void paintReportPage(QPainter& painter, const std::vector<PdfDrawing>& page) {
    const std::optional<std::string> family = reportFontFamily();
    painter.save();
    for (const auto& d : page) {
        if (d.kind == PdfDrawing::Kind::stroke) {
            painter.setPen(QPen(greyOf(d.grey), 1));
            painter.drawLine(QPointF(d.x1, d.y1), QPointF(d.x2, d.y2));
            continue;
        }
        const TextLook look = lookOf(d.style);
        QFont font;
        if (family) font.setFamilies({QString::fromStdString(*family)});
        font.setPointSizeF(look.size);
        font.setWeight(look.weight);
        painter.setFont(font);
        painter.setPen(greyOf(d.grey));
        const QRectF rect(d.rect.x, d.rect.y, d.rect.width, d.rect.height);
        const QFontMetricsF metrics(font, painter.device());
        const QString text = metrics.elidedText(QString::fromStdString(d.text), Qt::ElideRight, rect.width());
        const Qt::Alignment alignment =
            Qt::AlignTop | (d.alignment == PdfAlignment::right ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    }
    painter.restore();
}

std::string reportPdfData(const ReportPdfLayout& layout) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) {
            log::error("[ReportPdf]", "cannot open the in-memory buffer");
            return {};
        }
        QPdfWriter writer(&buffer);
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
            if (i > 0 && !writer.newPage()) {
                log::error("[ReportPdf]", "cannot start page {}", i + 1);
                return {};
            }
            paintReportPage(painter, layout.pages[i]);
        }
        if (!painter.end()) {
            log::error("[ReportPdf]", "cannot finish the PDF");
            return {};
        }
    }
    std::string pdf = bytes.toStdString();
    setReportMediaBoxes(pdf, layout.pages.size());
    return pdf;
}

std::string generateReportPdfData(std::string_view businessName, std::string_view title, std::string_view subtitle,
                                  const std::optional<std::string>& warning, const std::vector<std::string>& header,
                                  const std::vector<ExportRow>& rows) {
    const auto layout = reportPdfLayout(businessName, title, subtitle, warning, header, rows);
    return layout ? reportPdfData(*layout) : std::string();
}

std::string generateProfitAndLossPdfData(const ProfitAndLossStatement&, std::string_view, std::string_view,
                                         std::string_view, std::string_view, std::string_view) {
    return {};
}

std::string generateInvoicePdfData(const Invoice&, const std::optional<Person>&, std::string_view, std::string_view,
                                   std::string_view, std::string_view, std::string_view, std::string_view,
                                   std::string_view, std::string_view, std::string_view) {
    return {};
}

}  // namespace vorstel
