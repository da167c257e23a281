#pragma once
// ReportOutput: a report shown on screen as files and on paper. The CSV is reportCsv over the
// report's title, its summary sentence, its column titles and its rows with "%.2f" amounts; the
// PDF is the report layout (A4, bundled font) with the screens' amounts in the book's money sign
// ("–" for 0), the business
// name and the report's warning. Files are written atomically, so a failed write leaves nothing
// half-written and any file already there as it was; the failure is said in one sentence naming
// the path. Printing paints the same layout on the printer the print dialog gives, each page
// scaled to fit the paper.
//
// Thread-safety: choosePrinter on the GUI thread (the print dialog); the others on any thread, one
// at a time per printer (they need a QGuiApplication for the fonts).

#ifndef Q_MOC_RUN
#include "kit/Calendar.h"
#include "reports/ReportData.h"
#include "reports/ReportPdfLayout.h"
#endif

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QPrinter;

namespace vorstel {

struct ReportTexts {
    std::string businessName;
    std::string subtitle;  // the page's summary sentence
    Calendar calendar;
    std::string localeId;
    std::string moneySign = "$";  // the book's (AccountingStore::moneySign)
};

class ReportOutput {
public:
    static std::string csv(const ReportData& data, const ReportTexts& texts);
    static std::optional<ReportPdfLayout> layout(const ReportData& data, const ReportTexts& texts);
    // The PDF bytes; empty when the layout refuses the report or painting fails.
    static std::string pdf(const ReportData& data, const ReportTexts& texts);

    // Writes `bytes` to the local file `to`, replacing it whole. Empty on success, else
    // "Couldn't save the file: " and the reason with the path.
    static QString write(const QUrl& to, std::string_view bytes);

    // Answers the print dialog over `printer` at once; true when the person chose to print. The
    // window shows the desktop's dialog; tests put their own answer in place (nullptr brings the
    // dialog back).
    using PrintDialog = std::function<bool(QPrinter& printer)>;
    static void setPrintDialog(PrintDialog dialog);
    // Asks the print dialog for a printer for `documentName` (A4); `chosen` gets it once the person
    // chose to print, or null when they cancelled or there is no dialog (`refusal` then says why,
    // empty after a cancel). The desktop's dialog is shown without waiting: `chosen` runs later,
    // from the event loop.
    using Chosen = std::function<void(std::shared_ptr<QPrinter> printer, QString refusal)>;
    static void choosePrinter(const QString& documentName, Chosen chosen);
    // Paints every page on a started printer, each scaled to fit its paper; false when a page
    // cannot be started.
    static bool paint(QPrinter& printer, const ReportPdfLayout& layout);
    // Lays the report out and paints it on the chosen printer: empty once the printer took the
    // pages, else "Couldn't print: " and the reason.
    static QString print(QPrinter& printer, const ReportData& data, const ReportTexts& texts);
};

}  // namespace vorstel
