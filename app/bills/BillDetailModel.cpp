/*
 * Turns one stored bill into the texts, flags and row lists of the bill drawer, and sends the
 * drawer's actions to the store. A change of the books arrives over the bridge and leads to
 * refresh(), which finds the bill by its id and rebuilds what is shown. The actions set none of
 * those texts themselves: they call BillOperations, and run() turns the outcome into the error
 * sentence or clears it. File copies finish later through a callback, which holds the id of the
 * bill the file was picked for.
 */
#include "bills/BillDetailModel.h"

#include "bills/BillFormModel.h"
#include "bills/BillTexts.h"
#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "kit/EnumRaw.h"
#include "shell/MoneyText.h"
#include "store/bills/BillOperations.h"

#include <algorithm>
#include <filesystem>

namespace vorstel {

// The names given to each list are the keys that refresh() and rebuildAttachments() put into their
// rows, so a column has to be added in both places.
BillDetailModel::BillDetailModel(QObject* parent)
    : QObject(parent),
      lines_({"description", "quantity", "amount"}),
      attachments_({"name", "title", "previewing", "previewShown", "previewUrl"}),
      payments_({"paymentId", "date", "amount", "reversed"}) {}

BillDetailModel::BillDetailModel(ScreenServices& services, ShellModel* shell, const QString& billId, QObject* parent)
    : BillDetailModel(parent) {
    // The services go in last: without them the refresh() in setBillId() finds nothing, and the
    // one in setServices() then looks up the bill with its id already known.
    setShell(shell);
    setBillId(billId);
    setServices(&services);
}

void BillDetailModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Without this the bridge of the earlier services would go on calling refresh(). On the first
    // call the connection is empty and disconnecting does nothing.
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    if (services_)
        bridgeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] { refresh(); });
    emit servicesChanged();
    refresh();
}

void BillDetailModel::setShell(ShellModel* shell) {
    if (shell_ == shell) return;
    shell_ = shell;
    emit shellChanged();
}

void BillDetailModel::setBillId(const QString& id) {
    if (billId_ == id) return;
    // What was said, opened or previewed belongs to the bill it was made for.
    const bool another = !billId_.isEmpty();
    // `another` was worked out from the old id, so it has to be read before this line. The first
    // id, set over an empty one, skips the reset.
    billId_ = id;
    if (another) {
        previewing_.clear();
        setError(QString());
        setAttachError(QString());
        setPaying(false);
        setEditing(false);
    }
    emit billIdChanged();
    refresh();
}

// Takes the value as given; refresh() is what withdraws it once canPay_ is false.
void BillDetailModel::setPaying(bool paying) {
    if (paying_ == paying) return;
    paying_ = paying;
    emit popupsChanged();
}

void BillDetailModel::setEditing(bool editing) {
    if (editing_ == editing) return;
    editing_ = editing;
    emit popupsChanged();
}

// Text that is no UUID gives none, which makes refresh() show an empty drawer and the actions
// return early.
std::optional<Uuid> BillDetailModel::id() const { return Uuid::parse(billId_.toStdString()); }

// Reads services_ unchecked: refresh() calls it only with a bill found, which needs services. 8950
// cents go on as 89.5.
QString BillDetailModel::money(std::int64_t cents) const {
    return moneyText(static_cast<double>(cents) / 100.0, services_->localeId(), services_->store().moneySign());
}

void BillDetailModel::refresh() {
    // Cleared first, so a bill that is gone from the store, an unreadable id or missing services
    // all end in the empty branch below.
    bill_.reset();
    if (services_)
        if (const auto wanted = id()) {
            const auto& bills = services_->store().bills();
            const auto it = std::find_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.id == *wanted; });
            if (it != bills.end()) bill_ = *it;
        }
    std::vector<QVariantMap> lines;
    std::vector<QVariantMap> payments;
    if (bill_) {
        const AccountingStore& store = services_->store();
        const std::string& locale = services_->localeId();
        const Bill& bill = *bill_;
        // One rate serves the status, the amount owed, the lines and the totals, so the figures in
        // the drawer agree with each other.
        const double rate = bill.figureRate(store.billRate());
        title_ = bill.number.empty() ? QStringLiteral("Bill") : QString::fromStdString(bill.number);
        status_ = toQString(rawValue(bill.status(rate, services_->clock().now(), store.calendar())));
        isDraft_ = bill.lifecycle == BillLifecycle::draft;
        const std::int64_t owed = bill.outstandingCents(rate);
        // Both parts count: a draft with money owed can't be paid yet, and a posted bill with 0
        // cents owed has nothing left to pay.
        canPay_ = bill.lifecycle == BillLifecycle::posted && owed > 0;
        // runMenuItem() compares with these exact words, so a changed label has to change there
        // too. A void bill gets "Duplicate" and "Archive".
        menuItems_ = {QStringLiteral("Duplicate")};
        if (bill.lifecycle != BillLifecycle::voided) menuItems_ << QStringLiteral("Void");
        menuItems_ << QStringLiteral("Archive");
        supplier_ = QString::fromStdString(bill.supplier);
        const DateFormatter days = BooksFormat::dayFormatter(store.calendar(), locale);
        const auto day = [&days](Date date) { return QString::fromStdString(days.format(date)); };
        datesText_ =
            QStringLiteral("Issue ") + day(bill.issueDate) + QStringLiteral(" \u00b7 Due ") + day(bill.dueDate);
        for (const BillLine& line : bill.lines)
            lines.push_back({{"description", QString::fromStdString(line.itemDescription)},
                             {"quantity", BillTexts::numberText(line.quantity, locale)},
                             {"amount", money(line.cents(rate).net)}});
        subtotalText_ = money(bill.subtotalCents(rate));
        gstText_ = money(bill.gstCents(rate));
        totalText_ = money(bill.totalCents(rate));
        const std::int64_t paid = bill.paidCents();
        // Whole cents, so this means at least one cent: 0 hides the paid and owed figures, 1 shows
        // them.
        hasPaid_ = paid >= 1;
        paidText_ = money(paid);
        owedText_ = money(owed);
        // Reversed payments stay in the list and are only marked. The amount here is already in
        // whole money units, so it goes to moneyText() without the division by 100 that money()
        // does.
        for (const BillPayment& payment : bill.payments)
            payments.push_back({{"paymentId", QString::fromStdString(payment.id.text())},
                                {"date", day(payment.date)},
                                {"amount", moneyText(payment.amount, locale, store.moneySign())},
                                {"reversed", payment.reversedAt.has_value()}});
    } else {
        // Every text and flag goes back to empty, so nothing of the bill shown before lingers.
        title_.clear();
        status_.clear();
        isDraft_ = canPay_ = hasPaid_ = false;
        menuItems_.clear();
        supplier_.clear();
        datesText_.clear();
        subtotalText_.clear();
        gstText_.clear();
        totalText_.clear();
        paidText_.clear();
        owedText_.clear();
    }
    // Outside the branches on purpose: with no bill the vectors are empty and the lists are
    // emptied by the same call.
    lines_.setRows(std::move(lines));
    payments_.setRows(std::move(payments));
    rebuildAttachments();
    // A popup outlives no change that takes away its reason.
    if (!canPay_) setPaying(false);
    if (!isDraft_) setEditing(false);
    // Sent after the last field is set, so a binding that reads several texts doesn't mix the old
    // bill with the new one.
    emit detailsChanged();
}

// Separate from refresh() because togglePreview() changes these rows alone. It reads bill_, so
// refresh() calls it after the lookup.
void BillDetailModel::rebuildAttachments() {
    std::vector<QVariantMap> rows;
    if (bill_)
        for (const std::string& stored : bill_->attachmentNames) {
            const QString name = QString::fromStdString(stored);
            const bool open = previewing_.contains(name);
            // The folder is asked only for files whose preview is open. An open preview of a
            // missing file gives previewing true, previewShown false and an empty URL.
            const std::optional<QUrl> file = open ? storedFile(name) : std::nullopt;
            rows.push_back({{"name", name},
                            {"title", givenName(name)},
                            {"previewing", open},
                            {"previewShown", file.has_value()},
                            {"previewUrl", file.value_or(QUrl())}});
        }
    attachments_.setRows(std::move(rows));
}

QString BillDetailModel::givenName(const QString& name) const {
    ReceiptStorageService* receipts = services_ ? services_->receipts() : nullptr;
    return receipts ? QString::fromStdString(receipts->givenName(name.toStdString())) : name;
}

std::optional<QUrl> BillDetailModel::storedFile(const QString& name) const {
    ReceiptStorageService* receipts = services_ ? services_->receipts() : nullptr;
    if (!receipts) return std::nullopt;
    const auto path = receipts->getReceiptURL(name.toStdString());
    if (!path) return std::nullopt;
    return QUrl::fromLocalFile(QString::fromStdString(path->string()));
}

void BillDetailModel::setError(const QString& error) {
    if (error_ == error) return;
    error_ = error;
    emit errorChanged();
}

// Shares errorChanged with `error` and `attaching`, which is why attachFile() sends that signal as
// well.
void BillDetailModel::setAttachError(const QString& error) {
    if (attachError_ == error) return;
    attachError_ = error;
    emit errorChanged();
}

// One sentence for a refusal; a success clears it.
void BillDetailModel::run(const BillOperations::BillResult& result) {
    // The callers have checked services_ before they get here; the refusal branch below reads it
    // without a check.
    if (result) {
        setError(QString());
        return;
    }
    const AccountingStore& store = services_->store();
    if (result.error().kind == BillStoreErrorKind::duplicate && bill_) {
        // The bill as it stands now: the refused post left it as it was.
        refresh();
        // Asked again because refresh() may just have found the bill gone. With no bill or no
        // match the general refusal sentence at the end is used.
        if (bill_)
            if (const std::optional<Bill> match = BookFigures(store).possibleDuplicate(*bill_)) {
                // The status named in the sentence is the matching bill's, so it is worked out
                // with that bill's own rate and not with the open one's.
                const double rate = match->figureRate(store.billRate());
                const auto status = match->status(rate, services_->clock().now(), store.calendar());
                setError(BillTexts::duplicate(*match, toQString(rawValue(status))));
                return;
            }
    }
    setError(BillTexts::refusal(result.error(), store, services_->localeId()));
}

void BillDetailModel::close() {
    if (shell_) shell_->setSelectedBill(QString());
}

void BillDetailModel::post() {
    if (const auto billId = id(); billId && services_) run(BillOperations(services_->store()).postBill(*billId));
}

void BillDetailModel::payInFull() {
    if (const auto billId = id(); billId && services_) run(BillOperations(services_->store()).payBillInFull(*billId));
}

// Words other than the three below do nothing.
void BillDetailModel::runMenuItem(const QString& item) {
    const auto billId = id();
    if (!billId || !services_) return;
    AccountingStore& store = services_->store();
    if (item == QLatin1String("Duplicate")) {
        // The copy goes first in the list; the drawer stays on this bill and says nothing.
        BillOperations(store).duplicateBill(*billId);
    } else if (item == QLatin1String("Void")) {
        run(BillOperations(store).voidBill(*billId));
    } else if (item == QLatin1String("Archive")) {
        const auto archived = BillOperations(store).archiveBill(*billId);
        run(archived);
        if (archived) close();
    }
}

// Both ids have to parse before the store is called; a malformed payment id leaves the error
// sentence as it was.
void BillDetailModel::reversePayment(const QString& paymentId) {
    const auto billId = id();
    const auto payment = Uuid::parse(paymentId.toStdString());
    if (!billId || !payment || !services_) return;
    run(BillOperations(services_->store()).reverseBillPayment(*billId, *payment));
}

void BillDetailModel::chooseFile() {
    if (!services_) return;
    services_->files().chooseFile(
        this, {FileKind::receipts, QStringLiteral("Attach PDF or image"), BillFormModel::fileFilters(), {}},
        [this](const QUrl& file) { attachFile(file); });
}

void BillDetailModel::attachFile(const QUrl& file) {
    const auto billId = id();
    if (!billId || !services_ || !bill_ || !file.isLocalFile()) return;
    const std::filesystem::path from = file.toLocalFile().toStdString();
    // The id is captured by value because the drawer may have moved to another bill when the copy
    // ends. A false result means no copy began, so `attaching` has not changed.
    const bool started =
        attaching_.attach(services_->receipts(), from, [this, bill = *billId](std::optional<std::string> name) {
            emit errorChanged();
            if (!name) return setAttachError(QString::fromUtf8(kAttachError));
            setAttachError(QString());
            // Checked again: the services may have gone while the file was being copied.
            if (services_) BillOperations(services_->store()).attachToBill(bill, *name);
        });
    if (started) emit errorChanged();
}

void BillDetailModel::openFile(const QString& name) {
    // storedFile() gives a file only when services_ is set, so the opener needs no check of its
    // own.
    if (const std::optional<QUrl> file = storedFile(name)) services_->opener().open(*file);
}

void BillDetailModel::togglePreview(const QString& name) {
    // remove() tells whether the name was in the set, so one call both closes an open preview and
    // detects a closed one.
    if (!previewing_.remove(name)) previewing_.insert(name);
    rebuildAttachments();
}

// The row isn't taken out here: it goes when the store's change brings refresh() round.
void BillDetailModel::removeFile(const QString& name) {
    if (const auto billId = id(); billId && services_)
        BillOperations(services_->store()).removeBillAttachment(*billId, name.toStdString());
}

}  // namespace vorstel

#include "moc_BillDetailModel.cpp"
