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
// Thread-safety: GUI thread only (the print dialog and the fonts).

#ifndef Q_MOC_RUN
#include "kit/Calendar.h"
#include "reports/ReportData.h"
#include "reports/ReportPdfLayout.h"
#endif

#include <QString>
#include <QUrl>

#include <functional>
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
    // Prints the layout once the print dialog is answered; `done` gets nothing when it printed or
    // the person cancelled, else the reason. The desktop's dialog is shown without waiting: `done`
    // runs later, from the event loop.
    static void print(const ReportPdfLayout& layout, const QString& documentName, std::function<void(QString)> done);
    // Paints every page on a started printer, each scaled to fit its paper; false when a page
    // cannot be started.
    static bool paint(QPrinter& printer, const ReportPdfLayout& layout);
};

}  // namespace vorstel
