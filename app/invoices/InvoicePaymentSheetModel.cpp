/*
 * Runs one payment sheet from open() to a successful save(). open() must come first: until then
 * there is neither an invoice nor services, and save() returns false. value() judges the text
 * alone, without looking at the invoice; the limit of what is owed is applied in save(), against
 * the store's balance at that moment and not the copy's.
 */
#include "invoices/InvoicePaymentSheetModel.h"

#include "accounts/HapticsService.h"
#include "controls/QtDate.h"
#include "invoices/InvoicePaymentModel.h"
#include "kit/NumberText.h"
#include "shell/MoneyText.h"
#include "store/invoices/InvoiceOperations.h"

#include <algorithm>

namespace vorstel {

void InvoicePaymentSheetModel::open(ScreenServices* services, const Invoice& invoice) {
    services_ = services;
    invoice_ = invoice;
    amount_ = QString::fromStdString(numbertext::fixed(invoice.balanceRemaining(), 2));
    date_ = services_ ? services_->clock().now() : Date();
    error_.clear();
    emit sheetChanged();
}

QString InvoicePaymentSheetModel::stillOwed() const {
    if (!invoice_ || !services_) return {};
    return moneyText(invoice_->balanceRemaining(), services_->localeId(), "$");
}

void InvoicePaymentSheetModel::setAmount(const QString& text) {
    if (amount_ == text) return;
    amount_ = text;
    emit sheetChanged();
}

QDateTime InvoicePaymentSheetModel::date() const { return toDateTime(date_); }

void InvoicePaymentSheetModel::setDate(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == date_) return;
    date_ = toDate(date);
    emit sheetChanged();
}

std::optional<double> InvoicePaymentSheetModel::value() const { return numbertext::readAmount(amount_.toStdString()); }

QString InvoicePaymentSheetModel::amountHint() const {
    // A blank field shows no hint although it cannot be saved; the hint waits for text that fails
    // to read.
    return amount_.trimmed().isEmpty() || value() ? QString() : kAmountHint;
}

bool InvoicePaymentSheetModel::save() {
    const std::optional<double> typed = value();
    if (!typed || !invoice_ || !services_) return false;
    // With 150 typed and 100 owed, min(150, 100) books 100. When the store gives no balance for
    // this id, value_or keeps the typed amount and recordInvoicePayment decides.
    AccountingStore& store = services_->store();
    // More than is owed pays what is owed.
    const double amount = std::min(*typed, invoiceBalanceRemaining(store, invoice_->id).value_or(*typed));
    if (const StoreResult booked =
            InvoiceOperations(store).recordInvoicePayment(invoice_->id, amount, date_, std::nullopt);
        !booked) {
        // The typed amount and the day are left alone, so the person can change one and save
        // again.
        error_ = InvoicePaymentModel::refusalSentence(booked.error());
        emit sheetChanged();
        return false;
    }
    HapticsService(services_->settings()).tap(HapticType::success);
    // Clears the sentence of an earlier refused try before `saved` goes out.
    error_.clear();
    emit sheetChanged();
    emit saved();
    return true;
}

}  // namespace vorstel

#include "moc_InvoicePaymentSheetModel.cpp"
