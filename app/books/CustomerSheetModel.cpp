/*
 * Holds the typed fields of a customer sheet, with the checks and conversions its derived sheets
 * save by. Setting the services runs the derived start and then announces the fields. After
 * saving, a derived sheet calls kept with the store's records, and refused supplies the error when
 * the new one is not among them.
 */
#include "books/CustomerSheetModel.h"

#include "books/BooksFormat.h"
#include "kit/Text.h"
#include "store/contacts/ContactActivity.h"

namespace vorstel {

void CustomerSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    if (services_) {
        // Runs before fieldsChanged, so that bound fields read the sheet's defaults.
        start();
        emit fieldsChanged();
    }
    emit servicesChanged();
}

void CustomerSheetModel::setClient(const QString& client) {
    if (client == client_) return;
    client_ = client;
    emit fieldsChanged();
}

void CustomerSheetModel::setItem(const QString& item) {
    if (item == item_) return;
    item_ = item;
    emit fieldsChanged();
}

void CustomerSheetModel::setTotal(const QString& total) {
    if (total == total_) return;
    total_ = total;
    emit fieldsChanged();
}

bool CustomerSheetModel::canSave() const { return !customerName().empty() && BooksFormat::chargeable(total_); }

QString CustomerSheetModel::totalProblem() const {
    // A blank total gets no message although canSave is false, so a fresh sheet does not open with
    // a complaint.
    if (text::isBlank(total_.toStdString()) || BooksFormat::chargeable(total_)) return {};
    return QStringLiteral("Enter the total as a number of at least one cent, such as 2750 or 2,750.00.");
}

// canSave tests this trimmed form, so a name of spaces alone does not count as a customer.
std::string CustomerSheetModel::customerName() const { return text::trimmedSpaces(client_.toStdString()); }

std::optional<Uuid> CustomerSheetModel::contactFor(const std::string& name) const {
    if (!services_) return std::nullopt;
    if (const std::optional<Person> contact = ContactActivity(services_->store()).findPerson(name)) return contact->id;
    // A customer without a contact is no error; the result is just empty.
    return std::nullopt;
}

std::string CustomerSheetModel::itemOrServices() const {
    return item_.isEmpty() ? std::string("Services") : item_.toStdString();
}

double CustomerSheetModel::typedTotal() const { return BooksFormat::amountOrZero(total_); }

void CustomerSheetModel::refused() {
    if (services_) setError(BooksFormat::unsavedReason(services_->store()));
}

void CustomerSheetModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

}  // namespace vorstel

#include "moc_CustomerSheetModel.cpp"
