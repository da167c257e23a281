/*
 * Shows one stored invoice and carries out the actions on it: sending, crediting, cancelling and
 * archiving. lookUp() copies the invoice with the set id out of the store, again after each store
 * change, and the texts, menu and rows are computed from that copy. Actions write through
 * InvoiceOperations and leave the copy alone, so what is shown follows the store. One sheet name
 * and one pending cancel question form the remaining state, both announced by sheetChanged.
 * Closing means clearing the shell's selection.
 */
#include "invoices/InvoiceDetailModel.h"

#include "invoices/InvoicePdfFile.h"
#include "invoices/InvoiceTexts.h"
#include "model/CreditNote.h"
#include "store/invoices/InvoiceOperations.h"

#include <QVariantMap>

#include <algorithm>

namespace vorstel {

InvoiceDetailModel::InvoiceDetailModel(QObject* parent) : QObject(parent) {
    // The send sheet only reports that the invoice went out; the status change is made here.
    connect(&send_, &InvoiceSendModel::sent, this, &InvoiceDetailModel::markSent);
}

InvoiceDetailModel::InvoiceDetailModel(ScreenServices& services, ShellModel* shell, const QString& invoiceId,
                                       QObject* parent)
    : InvoiceDetailModel(parent) {
    // Services come last, so the first lookup that can reach a store already has the id to look
    // for.
    setShell(shell);
    setInvoiceId(invoiceId);
    setServices(&services);
}

// With null services the lookup finds nothing, which also closes an open sheet.
void InvoiceDetailModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_)
        storeConnection_ = services_->bridge().onChange(this, {StoreProperty::invoices, StoreProperty::currentBusiness},
                                                        [this] { lookUp(); });
    lookUp();
}

void InvoiceDetailModel::setShell(ShellModel* shell) {
    if (shell == shell_) return;
    shell_ = shell;
    emit detailChanged();
}

void InvoiceDetailModel::setInvoiceId(const QString& id) {
    if (id == invoiceId_) return;
    invoiceId_ = id;
    // Closed before the lookup, so a sheet opened for the previous invoice doesn't stay up over
    // the new one.
    setSheet(QString());
    lookUp();
}

// Cleared first, so an id that is no longer stored ends as "no invoice" instead of keeping old
// data. The copy stays valid when the store's list changes.
void InvoiceDetailModel::lookUp() {
    invoice_.reset();
    if (services_)
        if (const Invoice* stored = InvoiceTexts::findInvoice(services_->store().invoices(), invoiceId_))
            invoice_ = *stored;
    // A sheet of an invoice that went away closes with it.
    if (!invoice_) setSheet(QString());
    emit detailChanged();
}

QString InvoiceDetailModel::money(double amount) const {
    if (!services_) return {};
    return InvoiceTexts::money(amount, services_->localeId(), services_->store().moneySign());
}

bool InvoiceDetailModel::owed() const { return invoice_ && invoice_->balanceRemaining() > 0; }

QString InvoiceDetailModel::number() const { return invoice_ ? QString::fromStdString(invoice_->number) : QString(); }

QString InvoiceDetailModel::pillText() const {
    return invoice_ && services_ ? InvoiceTexts::pill(*invoice_, services_->clock().now()).text : QString();
}

QString InvoiceDetailModel::pillTone() const {
    return invoice_ && services_ ? InvoiceTexts::pill(*invoice_, services_->clock().now()).toneName() : QString();
}

double InvoiceDetailModel::pillProgress() const {
    if (!invoice_ || !services_) return -1;
    // -1 stands for "no progress to draw", here as well as without an invoice; 0 remains a real
    // value.
    return InvoiceTexts::pill(*invoice_, services_->clock().now()).progress.value_or(-1.0);
}

// owed() has to come first: it also establishes that invoice_ is there before the status is read.
bool InvoiceDetailModel::canRecordPayment() const { return owed() && invoice_->status != InvoiceStatus::voided; }

// These texts are also the keys runMenuItem() compares with, so change both together. A sent
// invoice of 100 with nothing paid offers the reminder, credit note, write-off and cancel entries.
// With 40 paid, cancel drops out. A voided one offers only Archive.
QStringList InvoiceDetailModel::menuItems() const {
    QStringList items;
    if (!invoice_) return items;
    const InvoiceStatus status = invoice_->status;
    const bool isVoid = status == InvoiceStatus::voided;
    const bool issued = status != InvoiceStatus::draft && !isVoid;
    if (owed() && !isVoid) items << QStringLiteral("Send a reminder");
    if (issued) items << QStringLiteral("Issue credit note\u2026");
    if (owed() && issued) items << QStringLiteral("Write off as bad debt\u2026");
    if (invoice_->paidAmount == 0 && !isVoid) items << QStringLiteral("Cancel invoice");
    if (status == InvoiceStatus::paid || isVoid) items << QStringLiteral("Archive");
    return items;
}

bool InvoiceDetailModel::showsPaidRows() const {
    return invoice_ && (invoice_->paidAmount > 0 || invoice_->creditedAmount > 0) &&
           invoice_->status != InvoiceStatus::paid;
}

QVariantList InvoiceDetailModel::credits() const {
    QVariantList rows;
    if (!invoice_ || !services_) return rows;
    for (const CreditNote& note : services_->store().extras().creditNotes) {
        // Prepayment notes are left out, as are notes of other invoices.
        if (note.invoiceId != invoice_->id || note.kind == CreditNoteKind::prepayment) continue;
        const char* kind = note.kind == CreditNoteKind::badDebt ? "Written off " : "Credit note ";
        rows << QVariantMap{{QStringLiteral("label"), QString::fromUtf8(kind) + QString::fromStdString(note.number)},
                            {QStringLiteral("amount"), money(-note.total)}};
    }
    return rows;
}

QString InvoiceDetailModel::paidSoFar() const { return invoice_ ? money(invoice_->paidAmount) : QString(); }

QString InvoiceDetailModel::stillOwed() const {
    // An overpaid invoice has a negative balance, for example -5; it is shown as 0.
    return invoice_ ? money(std::max(0.0, invoice_->balanceRemaining())) : QString();
}

void InvoiceDetailModel::setSheet(const QString& sheet) {
    // Repeating the open sheet's name does nothing, so the send sheet isn't set up again over what
    // is in it. The found() part lets a repeated name through once the invoice is gone, and the
    // next line then closes the sheet.
    if (sheet == sheet_ && (sheet.isEmpty() || found())) return;
    sheet_ = found() ? sheet : QString();
    if (sheet_ == QLatin1String("send") && services_) {
        // The invoice's contact (none without a client id or when no contact has it); the books'
        // business signs.
        std::optional<Person> person;
        if (invoice_->clientPersonId)
            for (const Person& candidate : services_->store().people())
                if (candidate.id == *invoice_->clientPersonId) {
                    person = candidate;
                    break;
                }
        // Prepared before sheetChanged, so the sheet appears with its invoice, contact and file
        // details in place.
        send_.setUp(services_, *invoice_, std::move(person),
                    QString::fromStdString(services_->store().currentBusiness().name));
        send_.attachPdf(InvoicePdfFile::details(*services_),
                        InvoicePdfFile::folder(services_->store().currentBusiness()));
    }
    emit sheetChanged();
}

void InvoiceDetailModel::runMenuItem(const QString& item) {
    // The menu is worked out again at this moment: an entry from a menu drawn before the invoice
    // changed, such as Cancel invoice after a payment came in, is ignored.
    if (!invoice_ || !menuItems().contains(item)) return;
    if (item == QLatin1String("Send a reminder")) {
        setSheet(QStringLiteral("reminder"));
    } else if (item.startsWith(QLatin1String("Issue credit note")) || item.startsWith(QLatin1String("Write off"))) {
        // The second argument tells a write-off (true) from a credit note (false). Prefixes are
        // compared because both texts end in an ellipsis.
        if (shell_) shell_->openCreditSheet(invoiceId_, item.startsWith(QLatin1String("Write off")));
    } else if (item == QLatin1String("Cancel invoice")) {
        cancelQuestion_ = InvoiceTexts::cancelQuestion(*invoice_);
        // No question means nothing needs confirming, so the invoice is cancelled at once.
        // Otherwise the text waits in cancelQuestion_ for confirmCancel() or dismissQuestion().
        if (cancelQuestion_.isEmpty()) return cancel();
        emit sheetChanged();
    } else if (item == QLatin1String("Archive")) {
        // The drawer closes whether or not the store archived it; the page shows what it holds.
        static_cast<void>(InvoiceOperations(services_->store()).setInvoiceArchived(true, invoice_->id));
        close();
    }
}

// Acts only while a question is pending. The question is cleared before cancelling, so a second
// confirmation finds none and does nothing.
void InvoiceDetailModel::confirmCancel() {
    if (cancelQuestion_.isEmpty()) return;
    dismissQuestion();
    cancel();
}

void InvoiceDetailModel::dismissQuestion() {
    if (cancelQuestion_.isEmpty()) return;
    cancelQuestion_.clear();
    emit sheetChanged();
}

// The store removes an invoice never posted, and voids and archives any other; the drawer closes
// either way.
void InvoiceDetailModel::cancel() {
    if (!invoice_ || !services_) return;
    static_cast<void>(InvoiceOperations(services_->store()).deleteInvoice(invoice_->id));
    close();
}

// Only a draft moves to sent. After a reminder for an invoice that is already sent, paid or
// voided, the status stays as it was.
void InvoiceDetailModel::markSent() {
    if (!invoice_ || !services_ || invoice_->status != InvoiceStatus::draft) return;
    Invoice sent = *invoice_;
    sent.status = InvoiceStatus::sent;
    // A copy of a stored invoice with only its status changed: nothing the store would refuse.
    static_cast<void>(InvoiceOperations(services_->store()).updateInvoice(sent));
}

// Clears the selection only while it is still this invoice, so a late close doesn't shut another
// one opened meanwhile.
void InvoiceDetailModel::close() {
    if (shell_ && shell_->selectedInvoice() == invoiceId_) shell_->setSelectedInvoice(QString());
}

}  // namespace vorstel

#include "moc_InvoiceDetailModel.cpp"
