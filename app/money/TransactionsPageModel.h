#pragma once
// TransactionsPageModel: the rules of the desktop transactions page. The page lists the active
// entries of one date range, newest first, after a kind filter and a title search, eight to a
// page; it checks rows for the two bulk actions (mark reviewed, void) and duplicates or voids single
// entries from a row's menu. It keeps no entries of its own: every list is worked out again from the
// store's active transactions on each filter change and each change of the store's transactions.
//
// The range is a calendar month (counted back from the current one), a calendar year, or all time.
// The range menu offers the current month and the eleven before it, every year the books hold an
// entry in, and all time; a month further back that the page was moved to is offered as well. When
// a statement import brings in entries outside the shown range, the range moves to hold them: their
// month when they share one, else their year, else all time. An import from the import sheet is
// followed when the sheet closes, any other (a statement given to the chat) as soon as it lands.
//
// Books without any entry show an empty state (what to do, with the ways to add entries); a list
// that is empty for its range or filters says so and, when other ranges hold entries that pass the
// filters, offers all time.
//
// The page number is never reset by a filter change and is clamped only where it is read, so going
// back to a longer list shows the page that was open before. Checked ids survive pages, months and
// filters; only the two bulk actions empty them.
//
// The shell's transaction selection and new-entry flag are the page's only ties to the window: the
// model sets them on the ShellModel it is given (none in tests that do not need it).
//
// Thread-safety: GUI thread only.

// moc reads only the Qt parts; the core headers pull in library headers it cannot parse.
#ifndef Q_MOC_RUN
#include "kit/EnumRaw.h"
#include "model/Transaction.h"
#endif
#include "controls/ListQuery.h"
#include "controls/RowTicks.h"
#include "controls/ScreenWork.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

enum class TransactionsPageKind { all, moneyIn, moneyOut, review };
enum class TransactionsRangeKind { month, year, allTime };

#ifndef Q_MOC_RUN
template <>
struct EnumRaw<TransactionsPageKind> {
    static constexpr std::array<EnumCase<TransactionsPageKind>, 4> cases{{
        {TransactionsPageKind::all, "All"},
        {TransactionsPageKind::moneyIn, "Income"},
        {TransactionsPageKind::moneyOut, "Expense"},
        {TransactionsPageKind::review, "Needs review"},
    }};
};
#endif

// Not final: QML makes it through a subclass of its own.
class TransactionsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by QML (a ScreenServices and a ShellModel); tests use the constructor instead.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(QObject* shell READ shellObject WRITE setShellObject NOTIFY shellChanged)

    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY filtersChanged)
    Q_PROPERTY(int monthsAgo READ monthsAgo WRITE setMonthsAgo NOTIFY filtersChanged)
    // The range as the menu names it: "month:2", "year:2024" or "all".
    Q_PROPERTY(QString range READ range WRITE setRange NOTIFY filtersChanged)
    // Worked out anew with the lists, so they follow the clock into a new month and the books into
    // a new year.
    Q_PROPERTY(QStringList rangeOptions READ rangeOptions NOTIFY listsChanged)
    Q_PROPERTY(QStringList rangeTitles READ rangeTitles NOTIFY listsChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

    Q_PROPERTY(int pageCount READ pageCount NOTIFY listsChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY listsChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY listsChanged)
    // No active entry at all: the page shows its empty state instead of the controls and the list.
    Q_PROPERTY(bool booksEmpty READ booksEmpty NOTIFY listsChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    // While the list is empty but the books are not: what found nothing, and how many entries
    // all time holds for the same kind and search (0 when the range is all time already).
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY listsChanged)
    Q_PROPERTY(int elsewhereCount READ elsewhereCount NOTIFY listsChanged)
    Q_PROPERTY(QString elsewhereText READ elsewhereText NOTIFY listsChanged)
    Q_PROPERTY(vorstel::RowListModel* pageRows READ pageRowList CONSTANT)
    // The longest amount and GST texts of the shown page, which size their columns.
    Q_PROPERTY(QString widestAmount READ widestAmount NOTIFY pageRowsChanged)
    Q_PROPERTY(QString widestGst READ widestGst NOTIFY pageRowsChanged)

    Q_PROPERTY(int checkedCount READ checkedCount NOTIFY checksChanged)
    Q_PROPERTY(bool allOnPageChecked READ allOnPageChecked NOTIFY checksChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY checksChanged)

    // Why the last export could not be written (the file and the system's reason); empty while
    // there is nothing to say.
    Q_PROPERTY(QString exportError READ exportError NOTIFY exportErrorChanged)
    // Where the last export went ("Saved to <path>"); empty while there is nothing to say.
    Q_PROPERTY(QString exportNotice READ exportNotice NOTIFY exportErrorChanged)
    // True while an export is being written, off the window's thread.
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportErrorChanged)
    Q_PROPERTY(QString voidProblem READ voidProblem NOTIFY voidProblemChanged)
public:
    using Kind = TransactionsPageKind;
    static constexpr int kPageSize = 8;
    // The month menu offers the current month and the eleven before it.
    static constexpr int kMenuMonths = 12;

    explicit TransactionsPageModel(QObject* parent = nullptr);
    // Refreshes and jumps to the latest month with entries at once, as the page does when shown.
    TransactionsPageModel(ScreenServices& services, ShellModel* shell = nullptr, QObject* parent = nullptr);

    QObject* servicesObject() const { return services_; }
    // Takes a ScreenServices; the first one set starts the page (refresh, then the jump).
    void setServicesObject(QObject* services);
    QObject* shellObject() const { return shell_; }
    void setShellObject(QObject* shell);

    // ---- Filters ----
    QStringList kinds() const { return ListQuery<Kind>::filterTexts(); }
    Kind kind() const { return query_.filter(); }
    void setKind(Kind kind);
    QString kindText() const { return query_.filterText(); }
    // An exact pill text; any other text changes nothing.
    void setKindText(const QString& text);
    int monthsAgo() const { return monthsAgo_; }
    // Shows that month; below 0 counts as 0.
    void setMonthsAgo(int monthsAgo);
    // The year shown while the range is a year.
    int year() const { return year_; }
    void setYear(int year);
    Q_INVOKABLE void showAllTime();
    QString range() const;
    // One of the menu's names ("month:N" with N of 0 or more, "year:YYYY", "all"); any other text
    // changes nothing.
    void setRange(const QString& range);
    QStringList rangeOptions() const;
    QStringList rangeTitles() const;
    // The years the books hold an entry in, newest first.
    const std::vector<int>& years() const { return years_; }
    QString search() const { return query_.search(); }
    void setSearch(const QString& search);
    int page() const { return query_.page(); }
    // The page asked for; kept as it is (above the last page too) and clamped where it is read.
    void setPage(int page);

    // ---- Lists ----
    // A moment of the shown month: now moved back `monthsAgo` calendar months.
    Date monthDate() const;
    // "1 Mar – 31 Mar 2025": the month `monthsAgo` months back, in the person's locale.
    Q_INVOKABLE QString rangeLabel(int monthsAgo) const;
    // The labels of the menu's twelve months, 0 months back first.
    QStringList monthLabels() const;
    // The shown range's entries, newest first, before the kind filter and the search.
    const std::vector<Transaction>& rangeRows() const { return rangeRows_; }
    const std::vector<Transaction>& rows() const { return rows_; }
    int pageCount() const;
    // The rows of the page shown: `page` clamped to the last page.
    std::vector<Transaction> pageTransactions() const;
    int resultCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    bool booksEmpty() const { return booksEmpty_; }
    QString emptyText() const;
    QString noResultsText() const;
    int elsewhereCount() const { return elsewhereCount_; }
    // "Show all time (3 results)"; empty while there is nothing to show elsewhere.
    QString elsewhereText() const;
    // One map per row of the shown page: uuid, date ("12 Dec"), title, category (as stored, for the
    // row icon), categoryText (or "—"), tags ("monthly", "bill payment"), receipt (bool),
    // attention (the attention note or empty), notes (shown only without an attention note),
    // gst ("$4.14" or "—"), amount ("+$1,200.00", "-$45.50"), income (bool), checked (bool).
    RowListModel* pageRowList() { return &pageRows_; }

    QString widestAmount() const { return widestAmount_; }
    QString widestGst() const { return widestGst_; }

    // ---- Table columns ----
    // The widths of the table's cells for a row `rowWidth` wide whose amount and GST texts need
    // `amountText` and `gstText` points. The check, date and actions cells keep their widths and
    // the amount cell widens to its text, so a figure is never cut. The description takes what is
    // left, at least kDescriptionMinimum; to keep that, the others give way in this order: the
    // category narrows from 130 to 90 points, then the GST column goes, then the category column.
    struct TableColumns {
        double description = 0;
        double category = 0;  // 0: not shown
        double gst = 0;       // 0: not shown
        double amount = 0;
    };
    static constexpr double kRowPadding = 24;  // 12 on either side
    static constexpr double kCheckColumn = 28;
    static constexpr double kDateColumn = 70;
    static constexpr double kActionsColumn = 28;
    static constexpr double kCategoryColumn = 130;
    static constexpr double kNarrowCategoryColumn = 90;
    static constexpr double kGstColumn = 80;
    static constexpr double kAmountColumn = 110;
    static constexpr double kDescriptionMinimum = 200;
    static constexpr double kFigureMargin = 8;  // room beside a figure in its column
    static TableColumns tableColumns(double rowWidth, double amountText, double gstText);
    // The same for QML: description, category, gst and amount.
    Q_INVOKABLE QVariantMap columns(double rowWidth, double amountText, double gstText) const;

    // Works the lists out again from the store's active transactions.
    Q_INVOKABLE void refresh();
    // When the shown month has no entries, moves back to the month of the latest entry, counted in
    // whole months from the start of that entry's day to now (not limited to the menu's months).
    Q_INVOKABLE void jumpToLatestMonth();
    // After the statement import sheet closed: when the record of the last import changed since the
    // page last looked, and the entries it brought in or linked lie outside the shown range, moves
    // the range to hold them.
    Q_INVOKABLE void followLastImport();

    // ---- Checks ----
    int checkedCount() const { return int(checked_.size()); }
    const std::set<Uuid>& checked() const { return checked_.ids(); }
    Q_INVOKABLE bool isChecked(const QString& id) const;
    Q_INVOKABLE void setChecked(const QString& id, bool checked);
    // On when the shown page has rows and every one of them is checked.
    bool allOnPageChecked() const;
    // Checks or unchecks the rows of the shown page only.
    Q_INVOKABLE void setAllOnPageChecked(bool checked);
    // "9 results" ("1 result") while nothing is checked, otherwise "2 selected".
    QString caption() const;

    // ---- Actions ----
    // A copy dated now, with a new id and without journal entry or receipt.
    Q_INVOKABLE void duplicate(const QString& id);
    // Voids one entry; closes the detail drawer when it shows that entry. A refusal (a closed
    // period, read-only books) keeps the row and says why in `voidProblem`.
    Q_INVOKABLE void voidEntry(const QString& id);
    // Marks every checked entry reviewed (also those not shown) and clears the checks.
    Q_INVOKABLE void markReviewed();
    // Voids every checked entry that is still active and clears the checks. An id voided meanwhile
    // elsewhere is skipped: voiding it again would post a second reversal. Entries refused are
    // counted in `voidProblem`, with the first one's reason.
    Q_INVOKABLE void voidChecked();
    QString voidProblem() const { return voidProblem_; }
    Q_INVOKABLE void clearVoidProblem();
    // The row's action: shows the entry in the detail drawer and closes the workbench.
    Q_INVOKABLE void openEntry(const QString& id);
    // "New": closes any detail drawer and opens the new-entry workbench.
    Q_INVOKABLE void newEntry();

    // ---- Export ----
    // The CSV of every row of the current list (all pages, after the kind filter and the search;
    // checks play no part), in the book's currency.
    std::string exportText() const;
    // Asks where to save "transactions.csv" and writes the list there as it stands once the place
    // is chosen, atomically; nothing while an export is under way. Where it went is said in `exportNotice`,
    // a failed write in `exportError`.
    Q_INVOKABLE void exportCsv();
    // Writes the CSV of `rows` to the chosen file on the export worker; `exporting` until the
    // outcome is back in `exportNotice` or `exportError`.
    void writeExport(const QUrl& file, std::vector<Transaction> rows);
    QString exportError() const { return exportError_; }
    QString exportNotice() const { return exportNotice_; }
    bool exporting() const { return exporting_; }
    // Puts the outcome away, the notice as the error.
    Q_INVOKABLE void clearExportError();
    // The worker exports are written on, one at a time, for the program's life (tests hold it).
    static SerialQueue& exportWork();

signals:
    void servicesChanged();
    void shellChanged();
    void filtersChanged();
    void pageChanged();
    // Emitted once by every refresh.
    void listsChanged();
    void checksChanged();
    void pageRowsChanged();
    void exportErrorChanged();
    void voidProblemChanged();

private:
    void start();
    void storeChanged();
    void setVoidProblem(QString problem);
    // The years the books hold, from the store's active transactions.
    void recountYears();
    // The bounds [first, second) of the shown range; none for all time.
    std::optional<std::pair<Date, Date>> rangeBounds() const;
    // The menu's title of one of its names.
    QString rangeTitle(const QString& range) const;
    // Months back from now to the month holding `date`: 0 for this month, below 0 for a later one.
    int monthsBackTo(Date date) const;
    void setRangeKind(TransactionsRangeKind kind, int monthsAgo, int year);
    void rebuildPageRows();
    bool passes(const Transaction& t) const;
    QVariantMap rowMap(const Transaction& t) const;

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QMetaObject::Connection storeConnection_;

    ListQuery<Kind> query_{kPageSize};
    TransactionsRangeKind rangeKind_ = TransactionsRangeKind::month;
    int monthsAgo_ = 0;
    int year_ = 0;
    std::vector<int> years_;
    // The last-import record as the page last saw it; a different one is an import to follow.
    std::string seenImport_;
    RowTicks checked_;
    std::vector<Transaction> rangeRows_;
    std::vector<Transaction> rows_;
    bool booksEmpty_ = true;
    int elsewhereCount_ = 0;
    RowListModel pageRows_;
    QString widestAmount_;
    QString widestGst_;
    QString exportError_;
    QString exportNotice_;
    bool exporting_ = false;  // from the click until the outcome is back
    QString voidProblem_;
    ScreenWork work_;
};

}  // namespace vorstel
