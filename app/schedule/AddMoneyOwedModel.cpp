/*
 * Records money a client owes as an invoice, from only a name, a note, an amount and a due date.
 * open() resets the fields and the setters change them. save() builds the invoice inside
 * runSave(), filling in the id, number, issue date and status itself.
 */
#include "schedule/AddMoneyOwedModel.h"

#include "controls/QtDate.h"
#include "kit/Text.h"
#include "model/Invoice.h"
#include "store/invoices/InvoiceIssue.h"
#include "store/invoices/InvoiceOperations.h"

namespace vorstel {

AddMoneyOwedModel::AddMoneyOwedModel(ScreenServices& services, QObject* parent) : ScheduleEntryForm(parent) {
    setServices(&services);
    open();
}

void AddMoneyOwedModel::setClientName(const QString& name) {
    if (clientName_ == name) return;
    clientName_ = name;
    edited();
}

void AddMoneyOwedModel::setNote(const QString& note) {
    if (note_ == note) return;
    note_ = note;
    edited();
}

bool AddMoneyOwedModel::ready() const { return !text::isBlank(clientName_.toStdString()); }

QDateTime AddMoneyOwedModel::dueDate() const { return toDateTime(due_); }

// Moves the due date to the picked day but keeps its time of day. With due_ at 15:30, the offset
// is 55800 seconds, and picking 20 March gives 20 March 15:30. Picking the day already set
// therefore changes nothing.
void AddMoneyOwedModel::setDueDate(const QDateTime& day) {
    if (!day.isValid() || !services()) return;
    const Calendar& calendar = services()->calendar();
    const double timeOfDay = due_.secondsSince(calendar.startOfDay(due_));
    const Date moved = calendar.startOfDay(toDate(day)).addingSeconds(timeOfDay);
    if (moved == due_) return;
    due_ = moved;
    edited();
}

void AddMoneyOwedModel::open() {
    clientName_.clear();
    note_.clear();
    clearAmount();
    if (services()) due_ = services()->clock().now().addingSeconds(kDueAfterSeconds);
    emit formChanged();
}

bool AddMoneyOwedModel::save() {
    return runSave([this] {
        AccountingStore& store = services()->store();
        Invoice invoice;
        invoice.id = Uuid::random();
        // Asked for at save time rather than in open(), so it reflects the invoices in the store
        // at that moment.
        invoice.number = nextInvoiceNumber(store);
        invoice.clientName = text::trimmed(clientName_.toStdString());
        invoice.item = text::trimmed(note_.toStdString());
        invoice.total = *amountValue();
        // Marks the typed amount as the full sum owed, with its tax already inside.
        invoice.isTaxIncluded = true;
        invoice.issueDate = services()->clock().now();
        invoice.dueDate = due_;
        invoice.status = InvoiceStatus::sent;
        return InvoiceOperations(store).addInvoice(invoice);
    });
}

}  // namespace vorstel

#include "moc_AddMoneyOwedModel.cpp"
