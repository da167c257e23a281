/*
 * Keeps the state of the payment form and books the result. A change of services or invoice id
 * ends in takeCopy(), which looks the invoice up afresh and puts its balance back as the amount,
 * so the two can be set in either order. value() is the one gate between typed text and booking:
 * canSave and save() both go through it. It measures the text against the copy, while save()
 * leaves the final word to the store.
 */
#include "invoices/InvoicePaymentModel.h"

#include "controls/QtDate.h"
#include "invoices/InvoiceTexts.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel {

InvoicePaymentModel::InvoicePaymentModel(QObject* parent) : QObject(parent) {}

InvoicePaymentModel::InvoicePaymentModel(ScreenServices& services, const QString& invoiceId, QObject* parent)
    : InvoicePaymentModel(parent) {
    setServices(&services);
    setInvoiceId(invoiceId);
}

void InvoicePaymentModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    // The date is filled only while it is empty, so giving other services later keeps a day
    // already chosen.
    if (services_ && !date_) date_ = services_->clock().now();
    takeCopy();
}

void InvoicePaymentModel::setInvoiceId(const QString& id) {
    if (invoiceId_ == id) return;
    invoiceId_ = id;
    takeCopy();
}

void InvoicePaymentModel::takeCopy() {
    // Dropping the old copy first means an unknown id leaves no earlier invoice behind; the amount
    // then becomes "0.00", which value() turns down.
    invoice_.reset();
    if (services_)
        if (const Invoice* stored = InvoiceTexts::findInvoice(services_->store().invoices(), invoiceId_))
            invoice_ = *stored;
    amount_ = QString::asprintf("%.2f", invoice_ ? invoice_->balanceRemaining() : 0.0);
    emit formChanged();
}

QString InvoicePaymentModel::owedLine() const {
    if (!services_ || !invoice_) return {};
    return QString::fromStdString(invoice_->number) + QStringLiteral(" \u00b7 ") +
           InvoiceTexts::money(invoice_->balanceRemaining(), services_->localeId(), services_->store().moneySign()) +
           QStringLiteral(" still owed");
}

void InvoicePaymentModel::setAmount(const QString& amount) {
    if (amount_ == amount) return;
    amount_ = amount;
    emit formChanged();
}

QDateTime InvoicePaymentModel::date() const { return date_ ? toDateTime(*date_) : QDateTime(); }

void InvoicePaymentModel::setDate(const QDateTime& date) {
    // Both sides are compared as Date, the form that is kept, so setting the same day and time
    // again emits nothing.
    if (!date.isValid() || (date_ && toDate(date) == *date_)) return;
    date_ = toDate(date);
    emit formChanged();
}

std::optional<double> InvoicePaymentModel::value() const {
    const std::optional<double> typed = InvoiceTexts::typedAmount(amount_);
    // A copy with nothing left to pay accepts no amount, as none is both above 0 and at most 0.
    if (!typed || !invoice_ || *typed <= 0 || *typed > invoice_->balanceRemaining()) return std::nullopt;
    return typed;
}

QString InvoicePaymentModel::refusalSentence(StoreRefusal refusal) {
    return refusal == StoreRefusal::lockedPeriod
               ? QString::fromUtf8(kLockedSentence)
               : QString::fromUtf8(description(refusal)) + QStringLiteral(" Nothing was recorded.");
}

bool InvoicePaymentModel::save() {
    const std::optional<double> amount = value();
    if (!amount || !services_ || !date_) return false;
    // A set value() implies a set invoice_, so reading its id here needs no check of its own.
    const StoreResult booked =
        InvoiceOperations(services_->store()).recordInvoicePayment(invoice_->id, *amount, *date_, std::nullopt);
    if (!booked) {
        error_ = refusalSentence(booked.error());
        emit formChanged();
        return false;
    }
    emit closed();
    return true;
}

}  // namespace vorstel

#include "moc_InvoicePaymentModel.cpp"
