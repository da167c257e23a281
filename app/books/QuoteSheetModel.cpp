#include "books/QuoteSheetModel.h"

#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

QuoteSheetModel::QuoteSheetModel(QObject* parent) : QObject(parent) {}

QuoteSheetModel::QuoteSheetModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void QuoteSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    if (services_) {
        validUntil_ = services_->calendar().addingDays(services_->clock().now(), kValidDays);
        emit fieldsChanged();
    }
    emit servicesChanged();
}

void QuoteSheetModel::setClient(const QString& client) {
    if (client == client_) return;
    client_ = client;
    emit fieldsChanged();
}

void QuoteSheetModel::setItem(const QString& item) {
    if (item == item_) return;
    item_ = item;
    emit fieldsChanged();
}

void QuoteSheetModel::setTotal(const QString& total) {
    if (total == total_) return;
    total_ = total;
    emit fieldsChanged();
}

QDateTime QuoteSheetModel::validUntil() const { return toDateTime(validUntil_); }

void QuoteSheetModel::setValidUntil(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == validUntil_) return;
    validUntil_ = toDate(date);
    emit fieldsChanged();
}

void QuoteSheetModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

bool QuoteSheetModel::canSave() const {
    return !text::trimmedSpaces(client_.toStdString()).empty() && BooksFormat::chargeable(total_);
}

bool QuoteSheetModel::save() {
    if (!services_ || !canSave()) return false;
    AccountingStore& store = services_->store();
    const std::string name = text::trimmedSpaces(client_.toStdString());
    Quote quote;
    quote.id = Uuid::random();
    quote.number = store.nextQuoteNumber();
    quote.clientName = name;
    if (const std::optional<Person> contact = store.findPerson(name)) quote.clientPersonId = contact->id;
    quote.item = item_.isEmpty() ? std::string("Services") : item_.toStdString();
    quote.total = BooksFormat::amountOrZero(total_);
    quote.isTaxIncluded = true;
    quote.taxRate = store.billRate();
    quote.issueDate = services_->clock().now();
    quote.validUntil = validUntil_;
    quote.status = QuoteStatus::draft;
    store.saveQuote(quote);
    const auto& stored = store.extras().quotes;
    if (std::none_of(stored.begin(), stored.end(), [&](const auto& kept) { return kept.id == quote.id; })) {
        // Read-only books keep nothing; the sheet stays open with everything typed.
        setError(BooksFormat::unsavedReason(store));
        return false;
    }
    setError({});
    emit saved();
    return true;
}

}  // namespace vorstel
