/*
 * Reduces one invoice, either by a credit note of the typed amount or by writing off what is owed.
 * Services, invoice id and mode may be set in any order: each setter that changes something calls
 * load, which copies the invoice's figures once services and id are both present and then words
 * the subtitle for the mode. act sends the fields to the store and ends in done or in a sentence
 * in error_.
 */
#include "books/CreditSheetModel.h"

#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "store/receivables/ReceivablesOperations.h"

namespace vorstel {

CreditSheetModel::CreditSheetModel(QObject* parent) : QObject(parent) {}

CreditSheetModel::CreditSheetModel(ScreenServices& services, const QString& invoiceId, bool writeOff, QObject* parent)
    : QObject(parent) {
    setWriteOff(writeOff);
    setInvoiceId(invoiceId);
    // Only now are there services to read from, so the invoice is read here, with mode and id
    // already in place.
    setServices(&services);
}

void CreditSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    if (services_) {
        date_ = services_->clock().now();
        emit fieldsChanged();
    }
    load();
}

void CreditSheetModel::setInvoiceId(const QString& id) {
    if (id == invoiceId_) return;
    invoiceId_ = id;
    load();
}

void CreditSheetModel::setWriteOff(bool writeOff) {
    if (writeOff == writeOff_) return;
    writeOff_ = writeOff;
    load();
}

void CreditSheetModel::load() {
    // Once read_ is set, a change of mode rewrites the subtitle only, and an amount typed
    // meanwhile stays.
    if (services_ && !invoiceId_.isEmpty() && !read_) {
        for (const Invoice& invoice : services_->store().invoices()) {
            if (toQString(invoice.id.text()) != invoiceId_) continue;
            read_ = true;
            number_ = toQString(invoice.number);
            clientName_ = toQString(invoice.clientName);
            // A negative balance counts as nothing owed.
            owing_ = std::max(0.0, invoice.balanceRemaining());
            // What is still owed: crediting more than that would leave the customer in credit.
            // A settled invoice can still be credited up to what no earlier credit took.
            const double creditable = std::max(0.0, invoice.total - invoice.creditedAmount);
            // Below half a cent the balance would print as "0.00", so it is treated as settled. An
            // invoice of 1100 with 100 already credited and nothing owing starts at "1000.00".
            amount_ = QString::number(owing_ > 0.005 ? owing_ : creditable, 'f', 2);
            emit fieldsChanged();
            break;
        }
    }
    if (read_) {
        subtitle_ = writeOff_ ? number_ + QStringLiteral(" · ") + BooksFormat::money(owing_, *services_) +
                                    QStringLiteral(" will be written off and its tax given back.")
                              : number_ + QStringLiteral(" · ") + clientName_ +
                                    QStringLiteral(". The invoice and its tax are reduced; nothing is deleted.");
    }
    // Emitted even when no invoice was read, because the services, id, mode and title properties
    // notify through this signal too.
    emit loaded();
}

QString CreditSheetModel::title() const {
    return writeOff_ ? QStringLiteral("Write off as bad debt") : QStringLiteral("Issue credit note");
}

QString CreditSheetModel::actionTitle() const {
    return writeOff_ ? QStringLiteral("Write off") : QStringLiteral("Issue credit note");
}

QString CreditSheetModel::reasonPlaceholder() const {
    return writeOff_ ? QString::fromLatin1(kDefaultReason) : QStringLiteral("Goods returned");
}

void CreditSheetModel::setAmount(const QString& amount) {
    if (amount == amount_) return;
    amount_ = amount;
    emit fieldsChanged();
}

QDateTime CreditSheetModel::date() const { return toDateTime(date_); }

void CreditSheetModel::setDate(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == date_) return;
    date_ = toDate(date);
    emit fieldsChanged();
}

void CreditSheetModel::setReason(const QString& reason) {
    if (reason == reason_) return;
    reason_ = reason;
    emit fieldsChanged();
}

// The amount is not part of a write-off, so its text cannot hold one back.
bool CreditSheetModel::canAct() const { return writeOff_ || BooksFormat::amount(amount_.toStdString()).has_value(); }

bool CreditSheetModel::act() {
    // act can be invoked whatever state the button is in, so the condition is tested again.
    if (!services_ || !canAct()) return false;
    AccountingStore& store = services_->store();
    // An id that does not read is no invoice of the books: the store answers notFound.
    const Uuid id = Uuid::parse(invoiceId_.toStdString()).value_or(Uuid{});
    // The write-off passes no amount. A credit note's reason goes out as typed, even when empty;
    // its placeholder is only a hint.
    const auto result = writeOff_
                            ? ReceivablesOperations(store).writeOffBadDebt(
                                  id, reason_.isEmpty() ? std::string(kDefaultReason) : reason_.toStdString(), date_)
                            : ReceivablesOperations(store).issueCreditNote(id, BooksFormat::amountOrZero(amount_),
                                                                           reason_.toStdString(), date_);
    if (!result.ok()) {
        const QString sentence = BooksFormat::receivablesMessage(result.error(), store);
        if (sentence != error_) {
            error_ = sentence;
            emit errorChanged();
        }
        return false;
    }
    emit done();
    return true;
}

}  // namespace vorstel

#include "moc_CreditSheetModel.cpp"
