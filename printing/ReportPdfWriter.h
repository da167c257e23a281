#pragma once
// Paints report layouts (reports/ReportPdfLayout.h) with Qt: into A4 PDF bytes held in memory, or
// page by page onto any painter whose units are points with the origin at the page's top left.
//
// Text is the bundled Roboto (its digits are all one width, so figures line up), one line inside
// its rectangle, aligned left or right at the top, and cut with a tail ellipsis when too wide.
// Rules are one point wide. Greys are the layout's own.
//
// Thread-safety: needs a QGuiApplication (for the font database); the functions keep no state
// between calls and may run on a worker thread, so screens make documents off the GUI thread.

#include "figures/FinancialStatements.h"
#include "model/Invoice.h"
#include "model/Person.h"
#include "reports/ReportPdfLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace vorstel {

// The family name of the bundled face, once it is registered; nothing when it cannot be loaded
// (the painter then uses Qt's default sans face, and the log says why).
std::optional<std::string> reportFontFamily();

// Draws one page's drawings.
void paintReportPage(QPainter& painter, const std::vector<PdfDrawing>& page);

// The layout as a PDF: one page per layout page, 595.2 × 841.8 points, no margins, 72 dpi. Empty
// when the PDF cannot be made (logged).
std::string reportPdfData(const ReportPdfLayout& layout);

// A report as a PDF, laid out and painted. Empty when the layout refuses it or painting fails.
std::string generateReportPdfData(std::string_view businessName, std::string_view title, std::string_view subtitle,
                                  const std::optional<std::string>& warning, const std::vector<std::string>& header,
                                  const std::vector<ExportRow>& rows);

// The profit-and-loss statement and invoice documents are not made: both give empty data, so no
// caller has a file to save or share from them (the README says so).
std::string generateProfitAndLossPdfData(const ProfitAndLossStatement& statement, std::string_view businessName,
                                         std::string_view taxIdentifier, std::string_view country,
                                         std::string_view currencySymbol, std::string_view currencyCode);
std::string generateInvoicePdfData(const Invoice& invoice, const std::optional<Person>& person,
                                   std::string_view businessName, std::string_view tradingName,
                                   std::string_view address, std::string_view email, std::string_view phone,
                                   std::string_view taxIdentifier, std::string_view taxLabel, std::string_view country,
                                   std::string_view bankDetails);

}  // namespace vorstel
