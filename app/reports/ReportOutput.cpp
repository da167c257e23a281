/*
 * Turns a report's figures and its page texts into CSV bytes, PDF bytes or painted printer pages.
 * PDF and print both go through layout(), so they refuse the same reports, while the CSV skips the
 * layout and takes plain amounts. Making bytes and saving them are separate steps: the caller
 * hands what csv() or pdf() returned to write(). Printing likewise takes two calls,
 * choosePrinter() for a printer and print() to fill it.
 */
#include "reports/ReportOutput.h"

#include "platform/AtomicFile.h"
// The statements below the writer name a variable `slots`, which Qt's keyword macro would rewrite.
#pragma push_macro("slots")
#undef slots
#include "printing/ReportPdfWriter.h"
#pragma pop_macro("slots")
#include "printing/ReportTextMetrics.h"
#include "reports/RecordsCsv.h"
#include "reports/ReportFormat.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace vorstel {
namespace {

// Returned by reference so that setPrintDialog can assign to it; it starts empty, which
// choosePrinter reads as "show the desktop's dialog".
ReportOutput::PrintDialog& printDialog() {
    static ReportOutput::PrintDialog dialog;
    return dialog;
}

}  // namespace

std::string ReportOutput::csv(const ReportData& data, const ReportTexts& texts) {
    // Negative zero equals 0, so it is swapped for 0.0 here; fmt would otherwise print it as
    // "-0.00".
    const auto money = [](double amount) { return fmt::format("{:.2f}", amount == 0 ? 0.0 : amount); };
    return reportCsv(data.title, texts.subtitle, data.columnTitles(texts.calendar, texts.localeId),
                     data.exportRows(money));
}

std::optional<ReportPdfLayout> ReportOutput::layout(const ReportData& data, const ReportTexts& texts) {
    const auto money = [&texts](double amount) {
        return ReportFormat::money(amount, texts.localeId, texts.moneySign).toStdString();
    };
    return reportPdfLayout(ReportTextMetrics(), texts.businessName, data.title, texts.subtitle, data.warning,
                           data.columnTitles(texts.calendar, texts.localeId), data.exportRows(money));
}

std::string ReportOutput::pdf(const ReportData& data, const ReportTexts& texts) {
    const auto laid = layout(data, texts);
    return laid ? reportPdfData(*laid) : std::string();
}

QString ReportOutput::write(const QUrl& to, std::string_view bytes) {
    const QString path = to.toLocalFile();
    if (!to.isLocalFile() || path.isEmpty())
        return QStringLiteral("Couldn't save the file: %1 is not a file on this computer.").arg(to.toString());
    // Exports are for the person to share: readable by others as any document they save.
    const auto written = writeFileAtomically(std::filesystem::path(path.toStdString()), bytes, 0644);
    if (written.ok()) return {};
    return QStringLiteral("Couldn't save the file: %1").arg(QString::fromStdString(written.error().message));
}

void ReportOutput::setPrintDialog(PrintDialog dialog) { printDialog() = std::move(dialog); }

bool ReportOutput::paint(QPrinter& printer, const ReportPdfLayout& layout) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (std::size_t i = 0; i < layout.pages.size(); ++i) {
        // begin() has already started the first page, so a layout of 3 pages calls newPage()
        // twice; calling it for page 0 too would put out a blank sheet first.
        if (i > 0 && !printer.newPage()) return false;
        // The layout is in points on an A4 page; the paper may be another size.
        const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
        // The smaller ratio fits the page both ways and keeps its proportions: with 8 across and
        // 7.5 down, 7.5 is used and some width stays empty.
        const double scale = std::min(paper.width() / ReportPdfPage::width, paper.height() / ReportPdfPage::height);
        // scale() multiplies the painter's current transform, so without save and restore the
        // second page would be drawn at the square of the scale.
        painter.save();
        painter.scale(scale, scale);
        paintReportPage(painter, layout.pages[i]);
        painter.restore();
    }
    return painter.end();
}

QString ReportOutput::print(QPrinter& printer, const ReportData& data, const ReportTexts& texts) {
    const auto laid = layout(data, texts);
    if (!laid) return QStringLiteral("Couldn't print: the report has more columns than a page holds.");
    if (paint(printer, *laid)) return {};
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    return QStringLiteral("Couldn't print: the printer %1 did not take the pages.")
        .arg(where.isEmpty() ? QStringLiteral("chosen") : where);
}

void ReportOutput::choosePrinter(const QString& documentName, Chosen chosen) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    printer->setPageSize(QPageSize(QPageSize::A4));
    if (printDialog()) {
        if (!printDialog()(*printer)) return chosen(nullptr, {});
        return chosen(std::move(printer), {});
    }
    // QPrintDialog is a widget and needs a QApplication; a QGuiApplication alone cannot show one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return chosen(nullptr, QStringLiteral("Couldn't print: this window has no print dialog."));
    // Shown and left: its answer comes through the event loop, never inside the caller's handler.
    auto* dialog = new QPrintDialog(printer.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Print %1").arg(documentName));
    // The dialog was given only a raw pointer to the printer, so the shared copy in this handler
    // keeps the printer alive while the dialog is open.
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, chosen = std::move(chosen)](int result) {
        chosen(result == QDialog::Accepted ? printer : nullptr, {});
    });
    dialog->open();
}

}  // namespace vorstel
