#pragma once
// ReportPageModel: one report of the Reports page. It holds the page's choices (period or custom
// dates, comparison, grouping, ledger account, profit-and-loss account filter) and builds the
// report from the books again whenever they or the books change. It gives the page the sentence
// that says what the report covers, the empty states, and the table as rows of texts (section,
// line, subtotal and total rows; every amount "–" for 0 and clickable when it is not 0 and has
// lines behind it). A clicked figure sets the shell's drill and this page's drill panel.
//
// Rules the page keeps:
// - A custom end before the start gives the start day alone.
// - Changing the period, comparison, grouping, ledger account or account filter closes the drill
//   panel; changing a custom date keeps it.
// - A grouping or ledger account that is no longer offered falls back to the first offered.
// - Grouped by month, no comparison is shown or built, though the sentence still names it.
// - Save stores the page's choices as a saved report of the business (the name trimmed of spaces
//   and tabs; a blank one stores nothing and keeps the sheet open). Export writes the PDF or CSV
//   where the person chooses; Print sends the PDF layout through the print dialog. A failed write
//   or print is said in `error`.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/SavedReport.h"
#include "reports/ReportData.h"
#include "reports/ReportKind.h"
#include "reports/ReportRange.h"
#endif
#include "controls/ScreenWork.h"
#include "reports/ReportDrillModel.h"
#include "reports/ReportOutput.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ReportPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reports index")
    Q_PROPERTY(QString kind READ kindTitle CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)

    Q_PROPERTY(bool showLedger READ showLedger CONSTANT)
    Q_PROPERTY(QStringList ledgerOptions READ ledgerOptions NOTIFY changed)
    Q_PROPERTY(QStringList ledgerTitles READ ledgerTitles NOTIFY changed)
    Q_PROPERTY(QString ledgerAccount READ ledgerAccount NOTIFY changed)
    Q_PROPERTY(bool showGrouping READ showGrouping CONSTANT)
    Q_PROPERTY(QStringList groupOptions READ groupOptions CONSTANT)
    Q_PROPERTY(QStringList groupTitles READ groupTitles CONSTANT)
    Q_PROPERTY(QString group READ groupName NOTIFY changed)
    Q_PROPERTY(bool showPeriod READ showPeriod CONSTANT)
    Q_PROPERTY(QStringList periodOptions READ periodOptions CONSTANT)
    Q_PROPERTY(QString period READ periodText NOTIFY changed)
    Q_PROPERTY(bool showCustom READ showCustom NOTIFY changed)
    Q_PROPERTY(QDateTime customStart READ customStart NOTIFY changed)
    Q_PROPERTY(QDateTime customEnd READ customEnd NOTIFY changed)
    Q_PROPERTY(bool showCompare READ showCompare NOTIFY changed)
    Q_PROPERTY(QStringList compareOptions READ compareOptions CONSTANT)
    Q_PROPERTY(QStringList compareTitles READ compareTitles CONSTANT)
    Q_PROPERTY(QString compare READ compareText NOTIFY changed)
    Q_PROPERTY(bool showAccountFilter READ showAccountFilter CONSTANT)
    // "Account", or "Account: " and the filtered account's name.
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(bool accountSet READ accountSet NOTIFY changed)
    // "All accounts" (id empty) first, then the profit-and-loss accounts.
    Q_PROPERTY(QStringList accountOptions READ accountOptions NOTIFY changed)
    Q_PROPERTY(QStringList accountTitles READ accountTitles NOTIFY changed)

    // "none" (no journal entries: "No transactions yet."), "nothing" (every figure 0: "Nothing
    // recorded in this period.") or "table".
    Q_PROPERTY(QString content READ content NOTIFY changed)
    // The figure columns: {title, width}.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY changed)
    // The width of all the figure columns together.
    Q_PROPERTY(int figuresWidth READ figuresWidth NOTIFY changed)
    // Per row: rowId, kind ("section", "line", "subtotal", "total"), label, cells (a list of
    // {text, clickable, width, change}); the change columns (change true) are the last two cells
    // when comparing.
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(vorstel::ReportDrillModel* drillModel READ drillModel CONSTANT)

    Q_PROPERTY(bool showSave READ showSave NOTIFY saveChanged)
    Q_PROPERTY(QString saveName READ saveName WRITE setSaveName NOTIFY saveChanged)
    // The sentence of a failed export or print; empty while there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // True while an export is being laid out and written, off the window's thread.
    Q_PROPERTY(bool exporting READ exporting NOTIFY errorChanged)
    // True from the print dialog's answer until the printer has taken the pages, off the window's
    // thread.
    Q_PROPERTY(bool printing READ printing NOTIFY errorChanged)
public:
    static constexpr int kSaveSheetWidth = 400;

    ReportPageModel(ScreenServices& services, ShellModel* shell, ReportKind kind,
                    const std::optional<SavedReport>& saved = std::nullopt, QObject* parent = nullptr);

    ReportKind reportKind() const { return kind_; }
    QString kindTitle() const;
    const ReportData& data() const { return data_; }
    QString title() const { return QString::fromStdString(data_.title); }
    QString summary() const { return summary_; }
    QString warning() const { return data_.warning ? QString::fromStdString(*data_.warning) : QString(); }

    bool showLedger() const { return kind_ == ReportKind::accountTransactions; }
    QStringList ledgerOptions() const;
    QStringList ledgerTitles() const;
    QString ledgerAccount() const { return QString::fromStdString(acctId_); }
    Q_INVOKABLE void setLedgerAccount(const QString& id);
    bool showGrouping() const { return !groupings(kind_).empty(); }
    QStringList groupOptions() const;
    QStringList groupTitles() const;
    QString groupName() const { return QString::fromStdString(groupName_); }
    Q_INVOKABLE void setGroup(const QString& group);
    bool showPeriod() const { return usesDates(kind_); }
    QStringList periodOptions() const;
    QString periodText() const;
    // One of the five period texts; any other text changes nothing.
    Q_INVOKABLE void setPeriod(const QString& period);
    bool showCustom() const { return showPeriod() && period_ == ReportPeriod::custom; }
    QDateTime customStart() const;
    QDateTime customEnd() const;
    Q_INVOKABLE void setCustomStart(const QDateTime& day);
    Q_INVOKABLE void setCustomEnd(const QDateTime& day);
    void setCustomDates(Date start, Date end);
    bool showCompare() const { return comparable(kind_) && groupName_ != "Month"; }
    QStringList compareOptions() const;
    QStringList compareTitles() const;
    QString compareText() const;
    Q_INVOKABLE void setCompare(const QString& compare);
    bool showAccountFilter() const { return hasAccountFilter(kind_); }
    QString accountLabel() const;
    bool accountSet() const { return account_.has_value(); }
    QStringList accountOptions() const;
    QStringList accountTitles() const;
    // An empty id clears the filter.
    Q_INVOKABLE void setAccount(const QString& id);

    QString content() const;
    QVariantList columns() const { return columns_; }
    int figuresWidth() const;
    RowListModel* rowList() { return &rows_; }
    ReportDrillModel* drillModel() { return &drill_; }
    // "Change dates": the financial year.
    Q_INVOKABLE void changeDates();
    // "Add a transaction": the shell's new-entry workbench.
    Q_INVOKABLE void addTransaction();
    // Opens the drill panel for a figure, when it is clickable.
    Q_INVOKABLE void drillCell(int row, int cell);

    bool showSave() const { return showSave_; }
    QString saveName() const { return saveName_; }
    void setSaveName(const QString& name);
    // "Save report": the sheet with the report's title as the name.
    Q_INVOKABLE void openSave();
    Q_INVOKABLE void cancelSave();
    // Stores the report under the typed name; false (and the sheet stays) for a blank name.
    Q_INVOKABLE bool save();
    // The saved report Save would store under `name`.
    SavedReport savedReport(const std::string& name) const;

    // Asks where to save the PDF or CSV, proposing the title and ".pdf" or ".csv".
    Q_INVOKABLE void exportPdf();
    Q_INVOKABLE void exportCsv();
    // Writes the export to `file` (what the save request's answer runs): laid out and written on
    // the export worker, the outcome said in `error` once it is done; `exporting` meanwhile.
    void writeExport(const QUrl& file, bool pdf);
    bool exporting() const { return exporting_ > 0; }
    // The worker exports are written on, one at a time, for the program's life (tests hold it).
    static SerialQueue& exportWork();
    // Asks the print dialog for a printer, then lays the report out and paints it there on the
    // export worker, from the figures as they stood at the answer; `printing` meanwhile, and a
    // second print asked for meanwhile does nothing. A failure is said in `error`.
    Q_INVOKABLE void print();
    bool printing() const { return printing_; }
    QString error() const { return error_; }
    Q_INVOKABLE void dismissError();

    ReportTexts texts() const;

signals:
    void changed();
    void saveChanged();
    void errorChanged();

private:
    void refresh();
    void choicesChanged();  // a choice other than the custom dates: closes the drill panel
    void closeDrill();
    void setError(const QString& error);
    QString buildSummary() const;
    void buildTable();

    ScreenServices& services_;
    QPointer<ShellModel> shell_;
    const ReportKind kind_;
    ReportPeriod period_ = ReportPeriod::thisMonth;
    Date customStart_;
    Date customEnd_;
    ReportCompare compare_ = ReportCompare::none;
    std::optional<std::string> account_;
    std::string group_;
    std::string ledgerAccount_;

    // Worked out by refresh().
    ReportRange range_;
    std::string groupName_;
    std::string acctId_;
    std::optional<std::string> accountName_;
    ReportData data_;
    QString summary_;
    QVariantList columns_;
    RowListModel rows_{{"rowId", "kind", "label", "cells"}};
    ReportDrillModel drill_;

    bool showSave_ = false;
    QString saveName_;
    QString error_;
    int exporting_ = 0;    // exports handed to the worker whose outcome has not come back
    bool asking_ = false;  // the print dialog is open
    bool printing_ = false;
    ScreenWork work_;
};

}  // namespace vorstel
