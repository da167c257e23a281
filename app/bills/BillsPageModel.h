#pragma once
// BillsPageModel: the rules of the desktop bills page. The page lists the bills of the open books
// that are not archived, newest issue date first (equal dates in the store's order), after a status
// filter and a search over supplier and bill number, seven to a page. Each row has a menu with the
// actions that suit its bill (post a draft, pay in full, duplicate, void, archive); a refused action
// shows one sentence in the "Couldn't do that" alert. The page keeps no copy of the bills: the list
// is the positions of the bills in the store's list, worked out again from the store on every
// change of the filter, the search or the bills, and the row texts are made only for the shown page.
//
// The page number is never reset by a filter or search change and is clamped only where it is
// read, so clearing a search shows the page that was open before. Ticks survive pages, filters and
// searches; nothing acts on them.
//
// "Import PDF" asks for PDFs and turns them into draft bills, one file after another
// (BillReader::importPDF, off the GUI thread); the button is disabled while an import runs and the
// rest of the page stays usable. The "PDF imported" alert then says how many drafts were made; its
// "Show drafts" shows them.
//
// The page ties itself to the shell (ShellModel) it is given: a row click sets the shell's
// selected bill, "New bill" its new-bill flag. While the page lives it keeps the overlays apart:
// the new-bill form opening closes the assistant and the bill drawer, and the assistant opening
// closes the form. The shell's own table of exclusions is left as it is.
//
// Thread-safety: GUI thread only.

// moc reads only the Qt parts; the core headers pull in library headers it cannot parse.
#ifndef Q_MOC_RUN
#include "kit/EnumRaw.h"
#include "model/Bill.h"
#include "store/BillStoreError.h"
#endif
#include "bills/BillReader.h"
#include "controls/ListQuery.h"
#include "controls/RowTicks.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

enum class BillsPageFilter { all, draft, unpaid, overdue, paid };

#ifndef Q_MOC_RUN
template <>
struct EnumRaw<BillsPageFilter> {
    static constexpr std::array<EnumCase<BillsPageFilter>, 5> cases{{
        {BillsPageFilter::all, "All"},
        {BillsPageFilter::draft, "Draft"},
        {BillsPageFilter::unpaid, "Unpaid"},
        {BillsPageFilter::overdue, "Overdue"},
        {BillsPageFilter::paid, "Paid"},
    }};
};
#endif

class BillsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by QML; tests use the constructor instead.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY shellChanged)

    Q_PROPERTY(QStringList filters READ filters CONSTANT)
    Q_PROPERTY(QString filter READ filterText WRITE setFilterText NOTIFY filtersChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

    // The books hold bills, archived ones included (without any, only the header and filters show).
    Q_PROPERTY(bool hasBills READ hasBills NOTIFY listsChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY listsChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY listsChanged)
    // "8 results", "1 result".
    Q_PROPERTY(QString resultsText READ resultsText NOTIFY listsChanged)
    // One map per bill of the shown page; see pageRows().
    Q_PROPERTY(vorstel::RowListModel* pageRows READ pageRowList CONSTANT)

    Q_PROPERTY(bool anyChecked READ anyChecked NOTIFY checksChanged)
    Q_PROPERTY(bool allOnPageChecked READ allOnPageChecked NOTIFY checksChanged)

    // The sentence of the "Couldn't do that" alert; empty while it is shut.
    Q_PROPERTY(QString rowError READ rowError NOTIFY rowErrorChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
    // The sentence of the "PDF imported" alert; empty while it is shut.
    Q_PROPERTY(QString importNote READ importNote NOTIFY importChanged)
public:
    using Filter = BillsPageFilter;
    static constexpr int kPageSize = 7;

    explicit BillsPageModel(QObject* parent = nullptr);
    BillsPageModel(ScreenServices& services, ShellModel* shell = nullptr, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);

    // ---- Filters ----
    QStringList filters() const { return ListQuery<Filter>::filterTexts(); }
    Filter filter() const { return query_.filter(); }
    void setFilter(Filter filter);
    QString filterText() const { return query_.filterText(); }
    // One of the five pill texts exactly; any other text changes nothing.
    void setFilterText(const QString& text);
    // Used exactly as typed: a search of one space finds only names with a space.
    QString search() const { return query_.search(); }
    void setSearch(const QString& search);
    int page() const { return query_.page(); }
    // The page asked for, from 0; kept as it is and clamped where it is read.
    void setPage(int page);
    // All, with an empty search.
    Q_INVOKABLE void clearFilters();

    // ---- Lists ----
    bool hasBills() const;
    int resultCount() const { return int(rows_.size()); }
    int pageCount() const;
    // The page shown: `page` clamped to the last page.
    int currentPage() const;
    QString resultsText() const;
    // The bills the filter and the search let through, in display order.
    std::vector<Bill> rows() const;
    // The bills of the shown page.
    std::vector<Bill> pageBills() const;
    // Per shown bill: billId, number ("—" when empty), supplier, issueDate, dueDate ("5 Mar 2025"),
    // amount (the total at the bill's rate, "$1,234.50" in the book's sign), status (the badge's
    // text), checked, selected (the shell's selected bill), checkLabel ("Select A12", "Select
    // bill"), menu (the row menu: a list of {text, destructive}).
    RowListModel* pageRowList() { return &pageRows_; }
    // How often the list was worked out (once per filter, search or bills change).
    int computes() const { return computes_; }

    // ---- Checks ----
    bool anyChecked() const { return !checked_.empty(); }
    Q_INVOKABLE bool isChecked(const QString& id) const;
    Q_INVOKABLE void setChecked(const QString& id, bool checked);
    // False without shown rows; true when every bill of the shown page is ticked.
    bool allOnPageChecked() const;
    // Ticks or unticks the shown page only; ticks on other pages stay.
    Q_INVOKABLE void setAllOnPageChecked(bool checked);

    // ---- Actions ----
    // "Create bill", "Pay in full", "Void", "Duplicate" or "Archive" on the bill with that id, at
    // once. A refusal sets `rowError`.
    Q_INVOKABLE void runMenuItem(const QString& id, const QString& item);
    // The row's action: the shell's selected bill.
    Q_INVOKABLE void openBill(const QString& id);
    // "New bill": opens the form (which closes the assistant and the drawer).
    Q_INVOKABLE void newBill();
    QString rowError() const { return rowError_; }
    Q_INVOKABLE void dismissError();

    // ---- Import ----
    bool importing() const { return importing_; }
    QString importNote() const { return importNote_; }
    // Asks the person for PDFs (the services' file chooser, several at once) and imports the picks.
    Q_INVOKABLE void chooseImport();
    // Imports the PDFs one after another unless an import is running; the alert then counts the
    // drafts of them all ("Nothing could be read from that file." when none gave one, or none was
    // given).
    Q_INVOKABLE void importFiles(const QList<QUrl>& files);
    // One file, as importFiles does it.
    void importFile(const QUrl& file);
    Q_INVOKABLE void dismissImportNote();
    // "Show drafts": the Draft filter, and the alert shut.
    Q_INVOKABLE void showDrafts();
    // "Made 3 draft bills. …", "Nothing could be read from that file.".
    static QString importSentence(int made, int unread);
    // Tests give canned imports; without one the page imports with the document readers.
    void setReader(BillReader* reader) { reader_ = reader; }

signals:
    void servicesChanged();
    void shellChanged();
    void filtersChanged();
    void pageChanged();
    void listsChanged();
    void checksChanged();
    void rowErrorChanged();
    void importChanged();

private:
    void storeChanged();
    void shellOverlaysChanged();
    void filtersMoved();
    void refresh();
    void rebuildPageRows();
    bool passes(const Bill& bill, Date now) const;
    QVariantMap rowMap(const Bill& bill, Date now) const;
    const Bill* storedBill(const QString& id) const;
    void showFailure(const BillStoreError& error, const Bill& bill);
    void setRowError(const QString& sentence);
    // Imports files[at] and then the rest, carrying the counts so far.
    void importFrom(const QList<QUrl>& files, qsizetype at, int made, int unread, std::vector<std::string> notes);

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QMetaObject::Connection storeConnection_;
    QMetaObject::Connection shellConnection_;
    bool shellNewBill_ = false;
    bool shellShowAI_ = false;

    ListQuery<Filter> query_{kPageSize};
    RowTicks checked_;
    // Positions in the store's bills, in display order.
    std::vector<std::size_t> rows_;
    RowListModel pageRows_;
    QString rowError_;
    int computes_ = 0;
    bool importing_ = false;
    QString importNote_;
    BillReader* reader_ = nullptr;
    std::unique_ptr<BillReader> ownReader_;
};

}  // namespace vorstel
