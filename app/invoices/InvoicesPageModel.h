#pragma once
// InvoicesPageModel: the rules of the desktop invoices page. The page lists the invoices of the
// open books that are not archived, newest issue date first (equal dates in the store's order),
// after a status filter, a month of issue and a search over client and number, seven to a page.
//
// Filters: All; Draft; Unpaid (sent, part paid or stored as overdue); Overdue (past due by the
// pill's test, InvoiceTexts::pastDue, and not void: a draft past due counts, an invoice stored as
// overdue with a due date ahead does not); Paid. The month menu offers this month and the eleven
// before it ("1 Feb – 28 Feb 2025"), then "All time", where the page starts. The search is used as
// typed (not trimmed) and compared ignoring case. "Clear filters" sets All and an empty search
// and keeps the month.
//
// Each row has a menu: "Mark as paid" while something is owed and the invoice is not void (pays
// the balance, dated now); "Cancel invoice" while nothing is paid and it is not void; "Archive"
// for a paid or void invoice. Cancelling a posted invoice asks first (`cancelQuestion`), since
// the store voids it and moves it to the archive; a refused action shows the store's sentence.
// Cancelling or archiving the invoice open in the drawer closes the drawer.
//
// The page number is never reset by a filter or search change and is clamped only where it is
// read. Ticks survive pages, filters and searches; nothing acts on them. A row click sets the
// shell's selected invoice; "New invoice" clears it and asks for the invoice builder.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "kit/EnumRaw.h"
#include "model/Invoice.h"
#endif
#include "controls/ListQuery.h"
#include "controls/RowTicks.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

enum class InvoicesPageFilter { all, draft, unpaid, overdue, paid };

#ifndef Q_MOC_RUN
template <>
struct EnumRaw<InvoicesPageFilter> {
    static constexpr std::array<EnumCase<InvoicesPageFilter>, 5> cases{{
        {InvoicesPageFilter::all, "All"},
        {InvoicesPageFilter::draft, "Draft"},
        {InvoicesPageFilter::unpaid, "Unpaid"},
        {InvoicesPageFilter::overdue, "Overdue"},
        {InvoicesPageFilter::paid, "Paid"},
    }};
};
#endif

class InvoicesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY shellChanged)

    Q_PROPERTY(QStringList filters READ filters CONSTANT)
    Q_PROPERTY(QString filter READ filterText WRITE setFilterText NOTIFY filtersChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filtersChanged)
    // Months back from this one, or -1 for all time.
    Q_PROPERTY(int monthsAgo READ monthsAgo WRITE setMonthsAgo NOTIFY filtersChanged)
    // 0 … 11, then -1; and their titles.
    Q_PROPERTY(QVariantList monthOptions READ monthOptions CONSTANT)
    Q_PROPERTY(QStringList monthTitles READ monthTitles NOTIFY filtersChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

    Q_PROPERTY(bool hasInvoices READ hasInvoices NOTIFY listsChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY listsChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY listsChanged)
    Q_PROPERTY(QString resultsText READ resultsText NOTIFY listsChanged)
    Q_PROPERTY(vorstel::RowListModel* pageRows READ pageRowList CONSTANT)

    Q_PROPERTY(bool anyChecked READ anyChecked NOTIFY checksChanged)
    Q_PROPERTY(bool allOnPageChecked READ allOnPageChecked NOTIFY checksChanged)

    // The question before a posted invoice is cancelled; empty while none is asked.
    Q_PROPERTY(QString cancelQuestion READ cancelQuestion NOTIFY questionChanged)
    // The sentence of the "Couldn't do that" alert; empty while it is shut.
    Q_PROPERTY(QString rowError READ rowError NOTIFY questionChanged)

public:
    using Filter = InvoicesPageFilter;
    static constexpr int kPageSize = 7;
    static constexpr int kMenuMonths = 12;

    explicit InvoicesPageModel(QObject* parent = nullptr);
    InvoicesPageModel(ScreenServices& services, ShellModel* shell = nullptr, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);

    QStringList filters() const { return ListQuery<Filter>::filterTexts(); }
    void setFilter(Filter filter);
    QString filterText() const { return query_.filterText(); }
    void setFilterText(const QString& text);
    QString search() const { return query_.search(); }
    void setSearch(const QString& search);
    int monthsAgo() const { return monthsAgo_; }
    void setMonthsAgo(int monthsAgo);
    QVariantList monthOptions() const;
    QStringList monthTitles() const;
    // "All time" for -1; "1 Mar – 31 Mar 2025" for a month back.
    Q_INVOKABLE QString rangeLabel(int monthsAgo) const;
    int page() const { return query_.page(); }
    void setPage(int page);
    Q_INVOKABLE void clearFilters();

    bool hasInvoices() const;
    int resultCount() const { return int(rows_.size()); }
    int pageCount() const { return query_.pageCount(rows_.size()); }
    int currentPage() const { return query_.shownPage(rows_.size()); }
    QString resultsText() const { return ListQuery<Filter>::resultsText(rows_.size()); }
    std::vector<Invoice> rows() const;
    std::vector<Invoice> pageInvoices() const;
    // Per shown invoice: invoiceId, number, client, issueDate, dueDate, amount, pillText, pillTone,
    // pillProgress (-1 without a bar), checked, selected, checkLabel, menu (a list of texts).
    RowListModel* pageRowList() { return &pageRows_; }

    bool anyChecked() const { return !checked_.empty(); }
    Q_INVOKABLE void setChecked(const QString& id, bool checked);
    bool allOnPageChecked() const { return checked_.allTicked(pageInvoices()); }
    Q_INVOKABLE void setAllOnPageChecked(bool checked);

    // The row menu's items for this invoice, in order.
    static QStringList menuItems(const Invoice& invoice);
    // "Mark as paid", "Cancel invoice" or "Archive" on the invoice with that id. Cancelling a
    // posted invoice only asks (`cancelQuestion`); `confirmCancel` then does it.
    Q_INVOKABLE void runMenuItem(const QString& id, const QString& item);
    QString cancelQuestion() const { return cancelQuestion_; }
    Q_INVOKABLE void confirmCancel();
    Q_INVOKABLE void dismissQuestion();
    QString rowError() const { return rowError_; }

    Q_INVOKABLE void openInvoice(const QString& id);
    Q_INVOKABLE void newInvoice();

signals:
    void servicesChanged();
    void shellChanged();
    void filtersChanged();
    void pageChanged();
    void listsChanged();
    void checksChanged();
    void questionChanged();

private:
    void refresh();
    void rebuildPageRows();
    void filtersMoved();
    bool passes(const Invoice& invoice, Date now) const;
    void cancel(const QString& id);
    void closeDrawerOn(const QString& id);
    void refused(const StoreResult& result);

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QMetaObject::Connection storeConnection_;
    QMetaObject::Connection shellConnection_;
    ListQuery<Filter> query_{kPageSize};
    int monthsAgo_ = -1;
    RowTicks checked_;
    std::vector<std::size_t> rows_;
    RowListModel pageRows_;
    QString cancelQuestion_;
    QString cancelId_;
    QString rowError_;
};

}  // namespace vorstel
