#include "books/RecurringSheetModel.h"

#include "books/BooksFormat.h"
#include "books/RecurringPageModel.h"
#include "controls/QtDate.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

RecurringSheetModel::RecurringSheetModel(QObject* parent) : QObject(parent) {}

RecurringSheetModel::RecurringSheetModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void RecurringSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    if (services_) {
        first_ = services_->clock().now();
        emit fieldsChanged();
    }
    emit servicesChanged();
}

void RecurringSheetModel::setClient(const QString& client) {
    if (client == client_) return;
    client_ = client;
    emit fieldsChanged();
}

void RecurringSheetModel::setItem(const QString& item) {
    if (item == item_) return;
    item_ = item;
    emit fieldsChanged();
}

void RecurringSheetModel::setTotal(const QString& total) {
    if (total == total_) return;
    total_ = total;
    emit fieldsChanged();
}

QString RecurringSheetModel::every() const { return RecurringPageModel::everyTitle(every_); }

void RecurringSheetModel::setEvery(const QString& every) {
    for (const auto& c : EnumRaw<RecurringInvoice::Every>::cases) {
        if (RecurringPageModel::everyTitle(c.value) != every || c.value == every_) continue;
        every_ = c.value;
        emit fieldsChanged();
    }
}

QStringList RecurringSheetModel::everyOptions() {
    QStringList options;
    for (const auto& c : EnumRaw<RecurringInvoice::Every>::cases) options << RecurringPageModel::everyTitle(c.value);
    return options;
}

QDateTime RecurringSheetModel::first() const { return toDateTime(first_); }

void RecurringSheetModel::setFirst(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == first_) return;
    first_ = toDate(date);
    emit fieldsChanged();
}

void RecurringSheetModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

bool RecurringSheetModel::canSave() const {
    return !text::trimmedSpaces(client_.toStdString()).empty() && BooksFormat::chargeable(total_);
}

QString RecurringSheetModel::raisedSentence(int raised) {
    if (raised <= 0) return QStringLiteral("No invoice is due yet.");
    if (raised == 1) return QStringLiteral("1 invoice was raised.");
    return QStringLiteral("%1 invoices were raised.").arg(raised);
}

bool RecurringSheetModel::save() {
    if (!services_ || !canSave()) return false;
    AccountingStore& store = services_->store();
    const std::string name = text::trimmedSpaces(client_.toStdString());
    RecurringInvoice made;
    made.id = Uuid::random();
    made.clientName = name;
    if (const std::optional<Person> contact = store.findPerson(name)) made.clientPersonId = contact->id;
    made.item = item_.isEmpty() ? std::string("Services") : item_.toStdString();
    made.total = BooksFormat::amountOrZero(total_);
    made.isTaxIncluded = true;
    made.taxRate = store.billRate();
    made.every = every_;
    made.nextDate = first_;
    made.dueAfterDays = kDueAfterDays;
    made.isActive = true;
    store.saveRecurringInvoice(made);
    const auto& stored = store.extras().recurringInvoices;
    if (std::none_of(stored.begin(), stored.end(), [&](const auto& kept) { return kept.id == made.id; })) {
        // Read-only books keep nothing; the sheet stays open with everything typed.
        setError(BooksFormat::unsavedReason(store));
        return false;
    }
    setError({});
    const int raised = store.runRecurringInvoices(services_->clock().now());
    emit saved(raisedSentence(raised));
    return true;
}

}  // namespace vorstel
