/*
 * Turns the store's bills into the rows of a paged list and runs the actions on them. refresh()
 * filters and sorts the bills into rows_, a list of positions in the store's own list; the query
 * then picks the shown page, and rebuildPageRows() writes that page as maps for the view. A change
 * of filter or store starts from refresh(), while a change of page, tick or selection only
 * rewrites the page. Menu actions do not touch the rows themselves: they change the store, whose
 * change signal leads back to refresh(). Imports handle a list of files one after another.
 */
#include "bills/BillsPageModel.h"

#include "bills/BillTexts.h"
#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "kit/Text.h"
#include "shell/MoneyText.h"
#include "store/bills/BillOperations.h"

#include <algorithm>

namespace vorstel {

namespace {

constexpr const char* kDash = "\u2014";

std::optional<Uuid> uuidOf(const QString& id) { return Uuid::parse(id.toStdString()); }

}  // namespace

// These names are the same as the keys of the map rowMap() returns, so change the two lists
// together.
BillsPageModel::BillsPageModel(QObject* parent)
    : QObject(parent),
      pageRows_({"billId", "number", "supplier", "issueDate", "dueDate", "amount", "status", "checked", "selected",
                 "checkLabel", "menu"}) {}

BillsPageModel::BillsPageModel(ScreenServices& services, ShellModel* shell, QObject* parent) : BillsPageModel(parent) {
    // The shell goes in first, so the refresh started by setServices() can already mark the
    // selected row.
    setShell(shell);
    setServices(&services);
}

void BillsPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Without this the former store's bridge would go on triggering refreshes, and setting the
    // same services again later would connect it twice.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_)
        storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, &BillsPageModel::storeChanged);
    emit servicesChanged();
    refresh();
}

void BillsPageModel::setShell(ShellModel* shell) {
    if (shell == shell_) return;
    if (shellConnection_) disconnect(shellConnection_);
    shell_ = shell;
    if (shell_) {
        // The present flags are taken as the starting point, so a form that is already open when
        // the shell is attached does not count as just opened.
        shellNewBill_ = shell_->newBill();
        shellShowAI_ = shell_->showAI();
        shellConnection_ = connect(shell_, &ShellModel::overlaysChanged, this, &BillsPageModel::shellOverlaysChanged);
    }
    emit shellChanged();
    rebuildPageRows();
}

// rows_ holds positions in the store's bill list, so a change of the bills has to reach refresh(),
// or those positions could point at other bills or past the end.
void BillsPageModel::storeChanged() {
    if (!services_) return;
    const StoreBridge& bridge = services_->bridge();
    // The business carries the rate and the money sign the rows are written with.
    if (bridge.didChange(StoreProperty::bills) || bridge.didChange(StoreProperty::currentBusiness)) refresh();
}

// The form and the assistant exclude each other; only a flag turning on acts.
void BillsPageModel::shellOverlaysChanged() {
    const bool newBill = shell_->newBill();
    const bool showAI = shell_->showAI();
    const bool formOpened = newBill && !shellNewBill_;
    const bool assistantOpened = showAI && !shellShowAI_;
    // Stored before the setters below run. Should one of them emit overlaysChanged, this slot runs
    // again inside the call, finds the flag already recorded as on, and does not treat it as a
    // second opening.
    shellNewBill_ = newBill;
    shellShowAI_ = showAI;
    // If both turn on in the same signal, the form wins. It also clears the selected bill, which
    // the assistant leaves alone.
    if (formOpened) {
        shell_->setShowAI(false);
        shell_->setSelectedBill(QString());
    } else if (assistantOpened) {
        shell_->setNewBill(false);
    }
    // Read again because the setters above may have changed the flags. With a stale true in
    // shellShowAI_, the next opening of the assistant would not be noticed and the form would stay
    // open beside it.
    shellNewBill_ = shell_->newBill();
    shellShowAI_ = shell_->showAI();
    rebuildPageRows();  // the selected row
}

// ---- Filters ----

void BillsPageModel::setFilter(Filter filter) {
    // The query's setters report whether anything changed, so repeating the current filter costs
    // no new pass over the bills.
    if (query_.setFilter(filter)) filtersMoved();
}

void BillsPageModel::setFilterText(const QString& text) {
    if (query_.setFilterText(text)) filtersMoved();
}

void BillsPageModel::setSearch(const QString& search) {
    if (query_.setSearch(search)) filtersMoved();
}

void BillsPageModel::clearFilters() {
    if (query_.clear()) filtersMoved();
}

void BillsPageModel::filtersMoved() {
    emit filtersChanged();
    refresh();
}

void BillsPageModel::setPage(int page) {
    // A page change only moves the window over rows_, so the filtered list is kept and just the
    // page is written again.
    if (!query_.setPage(page)) return;
    emit pageChanged();
    rebuildPageRows();
    emit checksChanged();  // the select-all box reads the shown page
}

// ---- Lists ----

bool BillsPageModel::hasBills() const { return services_ && !services_->store().bills().empty(); }

// Needs services_ to be set, which refresh() checks before calling. A bill must pass both the
// filter and the search; archived bills are dropped by the caller.
bool BillsPageModel::passes(const Bill& bill, Date now) const {
    const Filter filter = query_.filter();
    if (filter != Filter::all) {
        const AccountingStore& store = services_->store();
        const double rate = bill.figureRate(store.billRate());
        const BillDisplayStatus status = bill.status(rate, now, store.calendar());
        switch (filter) {
            case Filter::all: break;
            case Filter::draft:
                if (status != BillDisplayStatus::draft) return false;
                break;
            // Unpaid means money is still owed in some form, so partly paid and overdue bills are
            // listed here too.
            case Filter::unpaid:
                if (status != BillDisplayStatus::unpaid && status != BillDisplayStatus::partiallyPaid &&
                    status != BillDisplayStatus::overdue)
                    return false;
                break;
            case Filter::overdue:
                // Asks the bill's own overdue test instead of comparing the display status, so the
                // two need not agree for a bill to be listed.
                if (!bill.isOverdue(rate, now, store.calendar())) return false;
                break;
            case Filter::paid:
                if (status != BillDisplayStatus::paid) return false;
                break;
        }
    }
    const QString& search = query_.search();
    if (search.isEmpty()) return true;
    // As typed: a search of spaces only finds names that hold them.
    const std::string needle = search.toStdString();
    // The search looks in the supplier and the number, and a hit in either is enough.
    return text::containsIgnoringCase(bill.supplier, needle) || text::containsIgnoringCase(bill.number, needle);
}

void BillsPageModel::refresh() {
    // Cleared before the services are checked, so a page that has lost its services shows an empty
    // list.
    rows_.clear();
    if (services_) {
        const std::vector<Bill>& bills = services_->store().bills();
        // The clock is read once, so the bills in one pass are judged against the same moment.
        const Date now = services_->clock().now();
        // Archived bills are left out whatever the filter. Positions are stored instead of copies,
        // which keeps the sort cheap but ties rows_ to the store's present list.
        for (std::size_t i = 0; i < bills.size(); ++i)
            if (!bills[i].archived && passes(bills[i], now)) rows_.push_back(i);
        // Latest issue date first; the stable sort keeps the store's order among equal dates.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&bills](std::size_t a, std::size_t b) { return bills[b].issueDate < bills[a].issueDate; });
        // Counts full passes over the bills; page, tick and selection changes do not add to it.
        ++computes_;
    }
    // The page is rewritten before the signals go out, so listeners that read the model find the
    // new rows. The ticks are announced as well because the select-all state depends on which
    // bills are shown.
    rebuildPageRows();
    emit listsChanged();
    emit checksChanged();
}

int BillsPageModel::pageCount() const { return query_.pageCount(rows_.size()); }

int BillsPageModel::currentPage() const { return query_.shownPage(rows_.size()); }

QString BillsPageModel::resultsText() const { return ListQuery<Filter>::resultsText(rows_.size()); }

std::vector<Bill> BillsPageModel::rows() const {
    std::vector<Bill> out;
    if (!services_) return out;
    for (const std::size_t i : rows_) out.push_back(services_->store().bills()[i]);
    return out;
}

std::vector<Bill> BillsPageModel::pageBills() const {
    std::vector<Bill> out;
    if (!services_) return out;
    // The span is half open and counts places in rows_, not in the store. With rows_ = {4, 0, 2}
    // and a span of 0 to 2, the page holds the store's bills 4 and 0, in that order.
    const auto [begin, end] = query_.shownSpan(rows_.size());
    for (std::size_t i = begin; i < end; ++i) out.push_back(services_->store().bills()[rows_[i]]);
    return out;
}

// Needs services_ to be set; rebuildPageRows() calls it only for bills that were read through
// them.
QVariantMap BillsPageModel::rowMap(const Bill& bill, Date now) const {
    const AccountingStore& store = services_->store();
    const std::string& locale = services_->localeId();
    const double rate = bill.figureRate(store.billRate());
    const QString id = QString::fromStdString(bill.id.text());

    QVariantList menu;
    // runMenuItem() recognises an action by this very text. Change a wording in both places, or
    // the click will match no branch and do nothing.
    const auto item = [&menu](const char* text, bool destructive = false) {
        menu << QVariantMap{{"text", QString::fromUtf8(text)}, {"destructive", destructive}};
    };
    switch (bill.lifecycle) {
        case BillLifecycle::draft:
            item("Create bill");
            item("Duplicate");
            item("Archive");
            break;
        case BillLifecycle::posted:
            // Offered only while something is owed, so a settled bill has no payment entry.
            if (bill.outstandingCents(rate) > 0) item("Pay in full");
            item("Duplicate");
            item("Void", true);
            item("Archive");
            break;
        case BillLifecycle::voided:
            item("Duplicate");
            item("Archive");
            break;
    }
    // A bill without a number shows a dash in its column and is labelled "Select bill"; one
    // numbered A12 is labelled "Select A12".
    return {
        {"billId", id},
        {"number", bill.number.empty() ? QString::fromUtf8(kDash) : QString::fromStdString(bill.number)},
        {"supplier", QString::fromStdString(bill.supplier)},
        {"issueDate", BooksFormat::day(bill.issueDate, store.calendar(), locale)},
        {"dueDate", BooksFormat::day(bill.dueDate, store.calendar(), locale)},
        {"amount", moneyText(static_cast<double>(bill.totalCents(rate)) / 100.0, locale, store.moneySign())},
        {"status", toQString(rawValue(bill.status(rate, now, store.calendar())))},
        {"checked", checked_.contains(bill.id)},
        {"selected", shell_ && shell_->selectedBill() == id},
        {"checkLabel", QStringLiteral("Select ") +
                           (bill.number.empty() ? QStringLiteral("bill") : QString::fromStdString(bill.number))},
        {"menu", menu},
    };
}

void BillsPageModel::rebuildPageRows() {
    std::vector<QVariantMap> maps;
    if (services_) {
        const Date now = services_->clock().now();
        for (const Bill& bill : pageBills()) maps.push_back(rowMap(bill, now));
    }
    pageRows_.setRows(std::move(maps));
}

// ---- Checks ----

bool BillsPageModel::isChecked(const QString& id) const { return checked_.contains(id); }

void BillsPageModel::setChecked(const QString& id, bool checked) {
    // An unchanged tick stops here. Otherwise the page must be rewritten, because each row map
    // carries its own copy of the tick.
    if (!checked_.set(id, checked)) return;
    rebuildPageRows();
    emit checksChanged();
}

// Looks at the shown page only, so the answer can change with the page or filter while the ticks
// stay the same.
bool BillsPageModel::allOnPageChecked() const { return checked_.allTicked(pageBills()); }

void BillsPageModel::setAllOnPageChecked(bool checked) {
    checked_.setAll(pageBills(), checked);
    rebuildPageRows();
    emit checksChanged();
}

// ---- Actions ----

const Bill* BillsPageModel::storedBill(const QString& id) const {
    // Null without services, for text that is no UUID, and for a bill that is gone. The pointer
    // leads into the store's list, so copy the bill before changing the store.
    const auto uuid = uuidOf(id);
    if (!services_ || !uuid) return nullptr;
    for (const Bill& bill : services_->store().bills())
        if (bill.id == *uuid) return &bill;
    return nullptr;
}

void BillsPageModel::runMenuItem(const QString& id, const QString& item) {
    if (!services_) return;
    AccountingStore& store = services_->store();
    const std::string& locale = services_->localeId();
    const Bill* found = storedBill(id);
    if (!found) {
        // Gone between drawing and clicking.
        setRowError(BillTexts::refusal(BillStoreError::of(BillStoreErrorKind::notFound), store, locale));
        return;
    }
    // Copied because the operations below change the store, after which found may no longer be
    // valid, while failed still needs the bill to look for its duplicate.
    const Bill bill = *found;
    // Returns true on a refusal, after putting its sentence in the row error. Most branches ignore
    // the answer; the archive branch uses it to decide whether to clear the selection.
    const auto failed = [&](const BillOperations::BillResult& result) {
        if (!result) setRowError(BillTexts::duplicateRefusal(result.error(), bill, store, locale));
        return !result;
    };
    if (item == QLatin1String("Create bill")) {
        failed(BillOperations(store).postBill(bill.id));
    } else if (item == QLatin1String("Pay in full")) {
        failed(BillOperations(store).payBillInFull(bill.id));
    } else if (item == QLatin1String("Void")) {
        failed(BillOperations(store).voidBill(bill.id));
    } else if (item == QLatin1String("Duplicate")) {
        // Only success or failure is used here, so the reason is worked out from the store:
        // read-only when it gives a reason for that, otherwise the bill counts as not found.
        if (!BillOperations(store).duplicateBill(bill.id)) {
            const auto kind = store.readOnlyReason() ? BillStoreErrorKind::readOnly : BillStoreErrorKind::notFound;
            setRowError(BillTexts::refusal(BillStoreError::of(kind), store, locale));
        }
    } else if (item == QLatin1String("Archive")) {
        // A refused archive keeps the drawer on its bill and says why.
        if (!failed(BillOperations(store).archiveBill(bill.id)) && shell_ && shell_->selectedBill() == id)
            shell_->setSelectedBill(QString());
    }
}

void BillsPageModel::openBill(const QString& id) {
    if (shell_) shell_->setSelectedBill(id);
}

void BillsPageModel::newBill() {
    if (shell_) shell_->setNewBill(true);
}

void BillsPageModel::setRowError(const QString& sentence) {
    // An empty sentence means no error, which is how dismissError() clears it. The same refusal
    // twice in a row raises one signal.
    if (sentence == rowError_) return;
    rowError_ = sentence;
    emit rowErrorChanged();
}

void BillsPageModel::dismissError() { setRowError(QString()); }

// ---- Import ----

void BillsPageModel::chooseImport() {
    if (!services_ || importing_) return;
    services_->files().chooseFiles(
        this, {FileKind::receipts, QStringLiteral("Import PDF"), {QStringLiteral("PDF (*.pdf *.PDF)")}, {}},
        [this](const QList<QUrl>& files) { importFiles(files); });
}

void BillsPageModel::importFile(const QUrl& file) { importFiles({file}); }

void BillsPageModel::importFiles(const QList<QUrl>& files) {
    // Checked again although chooseImport() did so, because another import may have begun while
    // the file chooser was open.
    if (!services_ || importing_) return;
    // Set before importFrom(), which can finish within the call, for example when no file is
    // local. Set afterwards, the flag would stay on and block later imports.
    importing_ = true;
    emit importChanged();
    importFrom(files, 0, 0, 0, {});
}

// Handles one file per call and passes the running totals on as arguments. Two files that make 2
// and 1 drafts, the second with 1 unread, give calls with at, made, unread of 0, 0, 0, then 1, 2,
// 0, then 2, 3, 1; the last one finds no file left and writes the note. Files that are not local
// are skipped without being counted.
void BillsPageModel::importFrom(const QList<QUrl>& files, qsizetype at, int made, int unread,
                                std::vector<std::string> notes) {
    while (at < files.size() && !files[at].isLocalFile()) ++at;
    if (at == files.size()) {
        importing_ = false;
        importNote_ = importSentence(made, unread);
        for (const std::string& note : notes) importNote_ += QLatin1Char(' ') + QString::fromStdString(note);
        emit importChanged();
        return;
    }
    // A reader that was supplied takes precedence; otherwise one is made at the first import and
    // kept for later ones.
    if (!reader_ && !ownReader_) ownReader_ = std::make_unique<DocumentBillReader>(*services_);
    BillReader& reader = reader_ ? *reader_ : *ownReader_;
    // The completion may come after the page is gone, so it holds a QPointer and does nothing once
    // that is null. The file list and totals are captured by value because this call's own copies
    // end with it.
    reader.importPDF(files[at].toLocalFile().toStdString(),
                     [self = QPointer<BillsPageModel>(this), files, at, made, unread, notes](
                         int madeHere, int unreadHere, std::vector<std::string> notesHere) {
                         // The captured notes are const inside this lambda, so the joined list is
                         // built in a copy.
                         std::vector<std::string> all = notes;
                         all.insert(all.end(), notesHere.begin(), notesHere.end());
                         if (self)
                             self->importFrom(files, at + 1, made + madeHere, unread + unreadHere, std::move(all));
                     });
}

QString BillsPageModel::importSentence(int made, int unread) {
    // Without a draft the other counts are not mentioned. One draft reads "Made 1 draft bill.",
    // three read "Made 3 draft bills.", and a second sentence follows when at least one had
    // nothing readable.
    if (made <= 0) return QStringLiteral("Nothing could be read from that file.");
    QString sentence =
        QStringLiteral("Made %1 draft bill%2. Check each one, then click Create bill. Nothing is booked yet.")
            .arg(made)
            .arg(made == 1 ? QString() : QStringLiteral("s"));
    if (unread >= 1)
        sentence += QStringLiteral(" %1 had nothing readable \u2014 fill in the supplier and amount.").arg(unread);
    return sentence;
}

void BillsPageModel::dismissImportNote() {
    if (importNote_.isEmpty()) return;
    importNote_.clear();
    emit importChanged();
}

// Leads from the import note to the drafts it speaks of, then removes the note. If the draft
// filter is already on, only the note changes.
void BillsPageModel::showDrafts() {
    setFilter(Filter::draft);
    dismissImportNote();
}

}  // namespace vorstel

#include "moc_BillsPageModel.cpp"
