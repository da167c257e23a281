/*
 * Loads the bundled fonts once per process and maps each text style to a font, used both to
 * measure text for layout and to paint it. Measuring is tied to a 72 dpi surface like the PDF's,
 * so widths come out in points and a line that fitted in the layout fits on the page.
 */
#include "printing/ReportTextMetrics.h"

#include "kit/Log.h"

#include <QFontDatabase>
#include <QImage>
#include <QString>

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

// The return after the switch covers a value outside the enumeration. Changing a size here moves
// measuring and painting together.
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

// A page of 72 dots per inch, as the PDF writer's: a point is a dot.
const QImage& pointPage() {
    static const QImage page = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // An image stores its resolution per metre: 72 / 0.0254 is about 2834.6, rounded to 2835.
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return page;
}

}  // namespace

// The outcome of the first call is kept, failure included, so a missing font is logged once and
// not tried again.
std::optional<std::string> reportFontFamily() {
    static std::once_flag once;
    static std::optional<std::string> family;
    std::call_once(once, [] {
        // The fonts' resource paths cannot be opened until this has run.
        initPrintingFonts();
        for (const char* file : kFontFiles) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) {
                log::error("[ReportPdf]", "cannot load the report font {}", file);
                // One failed file discards the family found so far: the set counts as loaded only
                // when each file did.
                family.reset();
                return;
            }
            family = families.front().toStdString();
        }
    });
    return family;
}

QFont reportFont(PdfTextStyle style) {
    const std::optional<std::string> family = reportFontFamily();
    const TextLook look = lookOf(style);
    QFont font;
    // Without the family, Qt's default font is used at the same size and weight, for measuring as
    // well as painting.
    if (family) font.setFamilies({QString::fromStdString(*family)});
    font.setPointSizeF(look.size);
    font.setWeight(look.weight);
    // Hinting would fit letters to a pixel grid and change their widths from the ones the PDF
    // uses.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

ReportTextMetrics::ReportTextMetrics() {
    // Fills the list in enumeration order, because the lookups below index it by style. A style
    // added after subtotal needs this bound moved, or at() throws for it.
    for (int style = 0; style <= static_cast<int>(PdfTextStyle::subtotal); ++style)
        metrics_.emplace_back(reportFont(static_cast<PdfTextStyle>(style)), &pointPage());
}

double ReportTextMetrics::width(std::string_view text, PdfTextStyle style) const {
    return metrics_.at(static_cast<std::size_t>(style))
        .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

double ReportTextMetrics::lineHeight(PdfTextStyle style) const {
    return metrics_.at(static_cast<std::size_t>(style)).lineSpacing();
}

}  // namespace vorstel
