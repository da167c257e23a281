#pragma once
// ReportTextMetrics: the report layout's measure of text (reports/ReportPdfLayout.h), taken from
// the very fonts the page painter draws with, so a text the layout fits into its box is painted
// whole. Sizes are points (the fonts are set up for a 72-dot-per-inch page) and hinting is off, so
// a width measured here is the width the PDF shows.
//
// Thread-safety: needs a QGuiApplication (for the font database); an instance is used by one
// thread at a time, and any thread may make one.

#include "reports/ReportPdfLayout.h"

#include <QFont>
#include <QFontMetricsF>

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

// The family name of the bundled face, once it is registered; nothing when it cannot be loaded
// (the painter then uses Qt's default sans face, and the log says why).
std::optional<std::string> reportFontFamily();

// The font a report text style is painted in: the bundled face (reportFontFamily) at the style's
// size and weight, unhinted.
QFont reportFont(PdfTextStyle style);

class ReportTextMetrics final : public PdfTextMetrics {
public:
    ReportTextMetrics();

    double width(std::string_view text, PdfTextStyle style) const override;
    double lineHeight(PdfTextStyle style) const override;

private:
    std::vector<QFontMetricsF> metrics_;  // by style
};

}  // namespace vorstel
