#include "books/RecurringSheetModel.h"

#include "books/RecurringPageModel.h"
#include "controls/QtDate.h"
#include "kit/EnumRaw.h"
#include "store/quotes/QuoteOperations.h"

namespace vorstel {

RecurringSheetModel::RecurringSheetModel(ScreenServices& services, QObject* parent) : CustomerSheetModel(parent) {
    setServices(&services);
}

void RecurringSheetModel::start() { first_ = services()->clock().now(); }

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

QString RecurringSheetModel::raisedSentence(int raised) {
    if (raised <= 0) return QStringLiteral("No invoice is due yet.");
    if (raised == 1) return QStringLiteral("1 invoice was raised.");
    return QStringLiteral("%1 invoices were raised.").arg(raised);
}

bool RecurringSheetModel::save() {
    if (!services() || !canSave()) return false;
    AccountingStore& store = services()->store();
    RecurringInvoice made;
    made.id = Uuid::random();
    made.clientName = customerName();
    made.clientPersonId = contactFor(made.clientName);
    made.item = itemOrServices();
    made.total = typedTotal();
    made.isTaxIncluded = true;
    made.taxRate = store.billRate();
    made.every = every_;
    made.nextDate = first_;
    made.dueAfterDays = kDueAfterDays;
    made.isActive = true;
    QuoteOperations(store).saveRecurringInvoice(made);
    if (!kept(store.extras().recurringInvoices, made.id)) return false;
    const int raised = QuoteOperations(store).runRecurringInvoices(services()->clock().now());
    emit saved(raisedSentence(raised));
    return true;
}

}  // namespace vorstel

#include "moc_RecurringSheetModel.cpp"
