/*
 * Backs a form that records one payment against a stored bill. Setting the services or the bill
 * refills the amount text with what is owed, the user's edits replace it, and save() reads that
 * text again and hands the number, date, reference and key to BillOperations. The bill is looked
 * up in the store whenever its figures are needed, so only its id is kept here. One signal,
 * formChanged, covers the form's properties, while closed marks a success or a cancel.
 */
#include "bills/BillPaymentModel.h"

#include "bills/BillTexts.h"
#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "store/bills/BillOperations.h"

#include <algorithm>

namespace vorstel {

namespace {

// Null for text that is no UUID and for an id no stored bill has. The pointer leads into the
// store's own list, so use it before the store changes.
const Bill* findBill(const AccountingStore& store, const QString& id) {
    const auto uuid = Uuid::parse(id.toStdString());
    if (!uuid) return nullptr;
    const auto& bills = store.bills();
    const auto it = std::find_if(bills.begin(), bills.end(), [&](const Bill& bill) { return bill.id == *uuid; });
    return it == bills.end() ? nullptr : &*it;
}

}  // namespace

BillPaymentModel::BillPaymentModel(QObject* parent) : QObject(parent) {}

BillPaymentModel::BillPaymentModel(ScreenServices& services, const QString& billId, QObject* parent)
    : BillPaymentModel(parent) {
    setServices(&services);
    setBillId(billId);
}

void BillPaymentModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    // Only an unset date is filled, so swapping the services keeps a date already picked.
    if (services_ && !date_) date_ = services_->clock().now();
    fillOwed();
}

void BillPaymentModel::setBillId(const QString& id) {
    if (billId_ == id) return;
    billId_ = id;
    fillOwed();
}

// Without services or a matching bill this is 0, the form shows "0.00", and value() then refuses
// it, which disables saving.
std::int64_t BillPaymentModel::owedCents() const {
    if (!services_) return 0;
    const AccountingStore& store = services_->store();
    const Bill* bill = findBill(store, billId_);
    return bill ? bill->outstandingCents(bill->figureRate(store.billRate())) : 0;
}

// Ready to pay in full: two decimals, a point, no grouping or sign.
void BillPaymentModel::fillOwed() {
    amount_ = QString::asprintf("%.2f", static_cast<double>(owedCents()) / 100.0);
    emit formChanged();
}

QString BillPaymentModel::owedLine() const {
    if (!services_) return {};
    const AccountingStore& store = services_->store();
    const Bill* bill = findBill(store, billId_);
    const QString supplier = bill ? QString::fromStdString(bill->supplier) : QString();
    return supplier + QStringLiteral(" \u00b7 ") +
           BooksFormat::money(static_cast<double>(owedCents()) / 100.0, services_->localeId(), store.moneySign()) +
           QStringLiteral(" still owed");
}

void BillPaymentModel::setAmount(const QString& amount) {
    if (amount_ == amount) return;
    amount_ = amount;
    emit formChanged();
}

QDateTime BillPaymentModel::date() const { return date_ ? toDateTime(*date_) : QDateTime(); }

void BillPaymentModel::setDate(const QDateTime& date) {
    // Compared after conversion to Date, so a value that converts to the stored date raises no
    // signal.
    if (!date.isValid() || (date_ && toDate(date) == *date_)) return;
    date_ = toDate(date);
    emit formChanged();
}

void BillPaymentModel::setReference(const QString& reference) {
    if (reference_ == reference) return;
    reference_ = reference;
    emit formChanged();
}

std::optional<double> BillPaymentModel::value() const {
    const std::optional<double> amount = BooksFormat::amount(amount_.toStdString());
    if (!amount || *amount <= 0) return std::nullopt;
    return amount;
}

bool BillPaymentModel::save() {
    const std::optional<double> amount = value();
    const auto id = Uuid::parse(billId_.toStdString());
    // save() can be called while the button is disabled, so the amount is checked again; this exit
    // leaves error_ untouched.
    if (!amount || !services_ || !date_) return false;
    AccountingStore& store = services_->store();
    // An id that does not parse becomes a notFound result, so it takes the same refusal path as an
    // error from the store.
    const auto paid =
        id ? BillOperations(store).recordBillPayment(*id, *amount, *date_, reference_.toStdString(), "", key_)
           : BillOperations::BillResult(makeFailure(BillStoreError::of(BillStoreErrorKind::notFound)));
    if (!paid) {
        // The same key goes with the next press: a refusal stored nothing.
        error_ = BillTexts::refusal(paid.error(), store, services_->localeId());
        emit formChanged();
        return false;
    }
    emit closed();
    return true;
}

}  // namespace vorstel

#include "moc_BillPaymentModel.cpp"
