/*
 * Keeps the invoices page as a list of positions into the store's invoices and turns the shown
 * slice of it into row maps for QML. A changed filter, search or month goes through filtersMoved
 * to refresh, which filters and sorts anew and then calls rebuildPageRows. Turning a page, ticking
 * a row or a change in the shell rebuilds only the row maps. Row actions look the invoice up by
 * id, hand it to the store's operations and pass the result to refused; the list itself is renewed
 * through the store subscription, not by the actions.
 */
#include "invoices/InvoicesPageModel.h"

#include "books/BooksFormat.h"
#include "controls/MonthRange.h"
#include "invoices/InvoiceTexts.h"
#include "kit/Text.h"
#include "store/invoices/InvoiceOperations.h"

#include <algorithm>

namespace vorstel {

// These role names must match the keys of the maps made in rebuildPageRows.
InvoicesPageModel::InvoicesPageModel(QObject* parent)
    : QObject(parent),
      pageRows_({"invoiceId", "number", "client", "issueDate", "dueDate", "amount", "pillText", "pillTone",
                 "pillProgress", "checked", "selected", "checkLabel", "menu"}) {}

InvoicesPageModel::InvoicesPageModel(ScreenServices& services, ShellModel* shell, QObject* parent)
    : InvoicesPageModel(parent) {
    // The shell comes first: without services that rebuild yields no rows, and setServices then
    // fills the list once with the selected row already known.
    setShell(shell);
    setServices(&services);
}

void InvoicesPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // The old subscription must go before services_ is replaced, or the former store would still
    // trigger refresh on this page.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    // rows_ holds positions in the store's invoice list, so they hold good only until that list
    // changes. This subscription renews them after a change to the invoices or a switch of
    // business.
    if (services_)
        storeConnection_ = services_->bridge().onChange(this, {StoreProperty::invoices, StoreProperty::currentBusiness},
                                                        [this] { refresh(); });
    emit servicesChanged();
    emit filtersChanged();  // the month titles read the clock
    refresh();
}

void InvoicesPageModel::setShell(ShellModel* shell) {
    if (shell == shell_) return;
    if (shellConnection_) disconnect(shellConnection_);
    shell_ = shell;
    // Each row carries a selected flag read from the shell, so the maps are rebuilt when its
    // overlays change; the filtered list stays as it is.
    if (shell_)
        shellConnection_ = connect(shell_, &ShellModel::overlaysChanged, this, &InvoicesPageModel::rebuildPageRows);
    emit shellChanged();
    rebuildPageRows();
}

// ---- Filters ----

void InvoicesPageModel::setFilter(Filter filter) {
    if (query_.setFilter(filter)) filtersMoved();
}

void InvoicesPageModel::setFilterText(const QString& text) {
    if (query_.setFilterText(text)) filtersMoved();
}

void InvoicesPageModel::setSearch(const QString& search) {
    if (query_.setSearch(search)) filtersMoved();
}

void InvoicesPageModel::setMonthsAgo(int monthsAgo) {
    // Everything below -1 becomes -1 before the comparison, so passing -5 while "All time" is set
    // counts as no change and emits nothing.
    monthsAgo = std::max(monthsAgo, -1);
    if (monthsAgo == monthsAgo_) return;
    monthsAgo_ = monthsAgo;
    filtersMoved();
}

void InvoicesPageModel::clearFilters() {
    if (query_.clear()) filtersMoved();
}

// Shared end of the filter setters, reached only when a value really changed. The page number is
// left alone here.
void InvoicesPageModel::filtersMoved() {
    emit filtersChanged();
    refresh();
}

QVariantList InvoicesPageModel::monthOptions() const {
    QVariantList options;
    for (int n = 0; n < kMenuMonths; ++n) options << n;
    options << -1;
    return options;
}

QStringList InvoicesPageModel::monthTitles() const {
    QStringList titles;
    // Walks monthOptions itself, so a title and its option have the same index in both lists.
    for (const QVariant& option : monthOptions()) titles << rangeLabel(option.toInt());
    return titles;
}

QString InvoicesPageModel::rangeLabel(int monthsAgo) const {
    // Answered before services_ is needed, so "All time" has its label even while no services are
    // set.
    if (monthsAgo < 0) return QStringLiteral("All time");
    if (!services_) return {};
    return MonthRange::label(services_->calendar(), services_->clock().now(), monthsAgo, services_->localeId());
}

void InvoicesPageModel::setPage(int page) {
    if (!query_.setPage(page)) return;
    emit pageChanged();
    // rows_ is unchanged by a page turn, so no refresh is needed. checksChanged still has to
    // follow, because allOnPageChecked is worked out from the invoices of the shown page.
    rebuildPageRows();
    emit checksChanged();
}

// ---- Lists ----

bool InvoicesPageModel::hasInvoices() const { return services_ && !services_->store().invoices().empty(); }

// An invoice must pass the month, the status filter and the search, tested in that order. The
// caller passes one `now` for the whole list, so all invoices are judged against the same moment.
bool InvoicesPageModel::passes(const Invoice& invoice, Date now) const {
    if (monthsAgo_ >= 0) {
        const Calendar& calendar = services_->calendar();
        // Both dates are brought to the start of their month and compared. With now at 15 March
        // and monthsAgo_ 1, month is 1 February; an invoice issued on 20 February also gives 1
        // February and stays.
        const Date month = calendar.startOfMonth(calendar.addingMonths(now, -monthsAgo_));
        if (calendar.startOfMonth(invoice.issueDate) != month) return false;
    }
    const InvoiceStatus status = invoice.status;
    switch (query_.filter()) {
        case Filter::all: break;
        case Filter::draft:
            if (status != InvoiceStatus::draft) return false;
            break;
        case Filter::unpaid:
            // Goes by the stored status alone, so an invoice past its due date but still stored as
            // sent is listed here and under Overdue as well.
            if (status != InvoiceStatus::sent && status != InvoiceStatus::partiallyPaid &&
                status != InvoiceStatus::overdue)
                return false;
            break;
        case Filter::overdue:
            // pastDue rules out only paid invoices, so void ones need their own test; without it a
            // cancelled invoice with an old due date would be listed as overdue.
            if (status == InvoiceStatus::voided || !InvoiceTexts::pastDue(invoice, now)) return false;
            break;
        case Filter::paid:
            if (status != InvoiceStatus::paid) return false;
            break;
    }
    const QString& search = query_.search();
    if (search.isEmpty()) return true;
    const std::string needle = search.toStdString();
    // A match anywhere in either field is enough: "007" finds INV-0007.
    return text::containsIgnoringCase(invoice.clientName, needle) || text::containsIgnoringCase(invoice.number, needle);
}

// Rebuilds rows_ from nothing, then the page's maps, and only then emits, so that a reader woken
// by a signal finds both in step. Without services the list is simply empty.
void InvoicesPageModel::refresh() {
    rows_.clear();
    if (services_) {
        const std::vector<Invoice>& invoices = services_->store().invoices();
        const Date now = services_->clock().now();
        for (std::size_t i = 0; i < invoices.size(); ++i)
            if (!invoices[i].archived && passes(invoices[i], now)) rows_.push_back(i);
        // The arguments are swapped to put the newest first. For equal dates neither comes before
        // the other, and the stable sort then leaves them in store order.
        std::stable_sort(rows_.begin(), rows_.end(), [&invoices](std::size_t a, std::size_t b) {
            return invoices[b].issueDate < invoices[a].issueDate;
        });
    }
    rebuildPageRows();
    emit listsChanged();
    emit checksChanged();
}

std::vector<Invoice> InvoicesPageModel::rows() const {
    std::vector<Invoice> out;
    if (!services_) return out;
    for (const std::size_t i : rows_) out.push_back(services_->store().invoices()[i]);
    return out;
}

std::vector<Invoice> InvoicesPageModel::pageInvoices() const {
    std::vector<Invoice> out;
    if (!services_) return out;
    // The span is half open and refers to positions in rows_, not in the store. With 16 matching
    // invoices, seven to a page, the third page runs from 14 up to 16 and shows two.
    const auto [begin, end] = query_.shownSpan(rows_.size());
    for (std::size_t i = begin; i < end; ++i) out.push_back(services_->store().invoices()[rows_[i]]);
    return out;
}

// The texts are also the commands: runMenuItem compares against these same strings, so both places
// must change together. An invoice of 100 with 40 paid and 60 owed offers only "Mark as paid",
// since any payment rules out cancelling.
QStringList InvoicesPageModel::menuItems(const Invoice& invoice) {
    QStringList items;
    const bool isVoid = invoice.status == InvoiceStatus::voided;
    if (invoice.balanceRemaining() > 0 && !isVoid) items << QStringLiteral("Mark as paid");
    if (invoice.paidAmount == 0 && !isVoid) items << QStringLiteral("Cancel invoice");
    if (invoice.status == InvoiceStatus::paid || isVoid) items << QStringLiteral("Archive");
    return items;
}

// Replaces all the maps at once with fresh ones for the shown page. The clock, money sign and date
// formatter are read once before the loop, so the rows of a page agree with each other.
void InvoicesPageModel::rebuildPageRows() {
    std::vector<QVariantMap> maps;
    if (services_) {
        const AccountingStore& store = services_->store();
        const Date now = services_->clock().now();
        const std::string sign = store.moneySign();
        const DateFormatter days = BooksFormat::dayFormatter(services_->calendar(), services_->localeId());
        for (const Invoice& invoice : pageInvoices()) {
            const QString id = QString::fromStdString(invoice.id.text());
            const InvoicePill pill = InvoiceTexts::pill(invoice, now);
            maps.push_back({
                {"invoiceId", id},
                {"number", QString::fromStdString(invoice.number)},
                {"client", QString::fromStdString(invoice.clientName)},
                {"issueDate", QString::fromStdString(days.format(invoice.issueDate))},
                {"dueDate", QString::fromStdString(days.format(invoice.dueDate))},
                {"amount", InvoiceTexts::money(invoice.total, services_->localeId(), sign)},
                {"pillText", pill.text},
                {"pillTone", pill.toneName()},
                {"pillProgress", pill.progress.value_or(-1.0)},
                {"checked", checked_.contains(invoice.id)},
                {"selected", shell_ && shell_->selectedInvoice() == id},
                {"checkLabel", QStringLiteral("Select ") + QString::fromStdString(invoice.number)},
                {"menu", menuItems(invoice)},
            });
        }
    }
    pageRows_.setRows(std::move(maps));
}

// ---- Checks ----

void InvoicesPageModel::setChecked(const QString& id, bool checked) {
    // When the tick set reports no change, neither the rows nor the signal are touched.
    if (!checked_.set(id, checked)) return;
    rebuildPageRows();
    emit checksChanged();
}

void InvoicesPageModel::setAllOnPageChecked(bool checked) {
    checked_.setAll(pageInvoices(), checked);
    rebuildPageRows();
    emit checksChanged();
}

// ---- Actions ----

void InvoicesPageModel::runMenuItem(const QString& id, const QString& item) {
    if (!services_) return;
    AccountingStore& store = services_->store();
    const Invoice* found = InvoiceTexts::findInvoice(store.invoices(), id);
    if (!found) return refused(makeFailure(StoreRefusal::unknownId));
    // A copy, because found points into the store's own list and the operations below may change
    // that list while the invoice is still in use.
    const Invoice invoice = *found;
    if (item == QLatin1String("Mark as paid")) {
        refused(InvoiceOperations(store).markInvoicePaid(invoice));
    } else if (item == QLatin1String("Cancel invoice")) {
        const QString question = InvoiceTexts::cancelQuestion(invoice);
        // An empty question means the invoice was never posted, so it is cancelled at once.
        // Otherwise only the id and the question are kept, and the store is not touched until
        // confirmCancel.
        if (question.isEmpty()) return cancel(id);
        cancelId_ = id;
        cancelQuestion_ = question;
        emit questionChanged();
    } else if (item == QLatin1String("Archive")) {
        refused(InvoiceOperations(store).setInvoiceArchived(true, invoice.id));
        closeDrawerOn(id);
    }
}

void InvoicesPageModel::confirmCancel() {
    // The id is copied first because dismissQuestion clears cancelId_. Dismissing must also come
    // before cancelling, or it would wipe the error text that a refused cancel has just set.
    const QString id = cancelId_;
    dismissQuestion();
    if (!id.isEmpty()) cancel(id);
}

void InvoicesPageModel::cancel(const QString& id) {
    const auto uuid = Uuid::parse(id.toStdString());
    if (!services_ || !uuid) return;
    refused(InvoiceOperations(services_->store()).deleteInvoice(*uuid));
    closeDrawerOn(id);
}

void InvoicesPageModel::closeDrawerOn(const QString& id) {
    if (shell_ && shell_->selectedInvoice() == id) shell_->setSelectedInvoice(QString());
}

// Takes the result of a store operation; a success passes through without effect. The error shares
// questionChanged with the cancel question, and dismissQuestion clears both.
void InvoicesPageModel::refused(const StoreResult& result) {
    if (result) return;
    rowError_ = QString::fromUtf8(description(result.error()));
    emit questionChanged();
}

void InvoicesPageModel::dismissQuestion() {
    if (cancelQuestion_.isEmpty() && cancelId_.isEmpty() && rowError_.isEmpty()) return;
    cancelQuestion_.clear();
    cancelId_.clear();
    rowError_.clear();
    emit questionChanged();
}

void InvoicesPageModel::openInvoice(const QString& id) {
    // The row's highlight is not set here: it is read back from the shell at the next rebuild.
    if (shell_) shell_->setSelectedInvoice(id);
}

void InvoicesPageModel::newInvoice() {
    if (!shell_) return;
    shell_->setSelectedInvoice(QString());
    shell_->setAddingInvoice(true);
}

}  // namespace vorstel

#include "moc_InvoicesPageModel.cpp"
