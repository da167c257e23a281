#pragma once
// Paints report layouts (reports/ReportPdfLayout.h) with Qt: into A4 PDF bytes held in memory, or
// page by page onto any painter whose units are points with the origin at the page's top left.
//
// Text is the bundled Roboto (its digits are all one width, so figures line up), one line inside
// its rectangle, aligned left or right at the top; the layout has measured it in the same font
// (ReportTextMetrics) and made it fit, so it is drawn whole and never clipped. Rules are one point
// wide. Greys are the layout's own. The same painter makes the profit-and-loss statement here and
// the invoice document (printing/InvoicePdf.h).
//
// Thread-safety: needs a QGuiApplication (for the font database); the functions keep no state
// between calls and may run on a worker thread, so screens make documents off the GUI thread.

#include "figures/FinancialStatements.h"
#include "reports/ReportData.h"
#include "reports/ReportPdfLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace vorstel {

// Draws one page's drawings.
void paintReportPage(QPainter& painter, const std::vector<PdfDrawing>& page);

// The layout as a PDF: one page per layout page, 595.2 × 841.8 points, no margins, 72 dpi. Empty
// when the PDF cannot be made (logged).
std::string reportPdfData(const ReportPdfLayout& layout);

// A report of the engine laid out for print: its title, the period text, its warning, its column
// titles (ReportData::columnTitles) and its rows with every amount in the screens' money form
// (moneytext::grouped in the person's locale: "$1,250.00", "-$3,318.54") and each change in per
// cent as the report writes it. Nothing when the layout refuses it.
std::optional<ReportPdfLayout> reportDataLayout(const ReportData& report, std::string_view businessName,
                                                std::string_view subtitle, const Calendar& calendar,
                                                const std::string& localeId, std::string_view moneySign);
// The same as PDF bytes; empty when the layout refuses it or painting fails.
std::string reportDataPdf(const ReportData& report, std::string_view businessName, std::string_view subtitle,
                          const Calendar& calendar, const std::string& localeId, std::string_view moneySign);

// A report whose texts are written already, as a PDF, laid out and painted. Empty when the layout
// refuses it or painting fails.
std::string generateReportPdfData(std::string_view businessName, std::string_view title, std::string_view subtitle,
                                  const std::optional<std::string>& warning, const std::vector<std::string>& header,
                                  const std::vector<ExportRow>& rows);

// The profit-and-loss statement of a reporting window as a one-column report: revenue, cost of
// goods sold, gross profit and margin, the operating expenses by category (largest first), net
// profit and margin. Its subtitle names the window, the tax identifier when there is one, and the
// currency ("Month · ABN 12 345 678 901 · Amounts in AUD"); amounts are moneytext::grouped in
// `localeId` with `currencySymbol`. Empty when painting fails.
std::string generateProfitAndLossPdfData(const ProfitAndLossStatement& statement, std::string_view businessName,
                                         std::string_view taxIdentifier, std::string_view country,
                                         std::string_view currencySymbol, std::string_view currencyCode,
                                         const std::string& localeId);
// Its rows, as the PDF shows them.
std::vector<ExportRow> profitAndLossPdfRows(const ProfitAndLossStatement& statement, const std::string& localeId,
                                            std::string_view currencySymbol);

}  // namespace vorstel
