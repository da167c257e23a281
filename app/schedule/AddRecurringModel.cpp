/*
 * Collects a name, an amount, a direction and a day of the month, and turns them into one monthly
 * RecurringItem for the store. The setters signal a change only when the value differs from the
 * current one; the amount and the saving run belong to ScheduleEntryForm. open() has to run before
 * a fresh entry, since save() itself clears no field.
 */
#include "schedule/AddRecurringModel.h"

#include "kit/Text.h"
#include "model/RecurringItem.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>

namespace vorstel {

namespace {

QString kindTitle(TransactionType type) {
    return type == TransactionType::income ? QStringLiteral("Monthly Income") : QStringLiteral("Monthly Expense");
}

}  // namespace

AddRecurringModel::AddRecurringModel(ScreenServices& services, QObject* parent) : ScheduleEntryForm(parent) {
    setServices(&services);
    open();
}

void AddRecurringModel::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    edited();
}

QStringList AddRecurringModel::kinds() {
    return {kindTitle(TransactionType::expense), kindTitle(TransactionType::income)};
}

QString AddRecurringModel::kind() const { return kindTitle(type_); }

void AddRecurringModel::setKind(const QString& kind) {
    for (TransactionType type : {TransactionType::expense, TransactionType::income}) {
        if (kindTitle(type) != kind || type == type_) continue;
        type_ = type;
        emit formChanged();
    }
}

// Clamping comes before the comparison, so 40 asked for on day 31 becomes 31 and signals nothing.
void AddRecurringModel::setDay(int day) {
    day = std::clamp(day, kFirstDay, kLastDay);
    if (day == day_) return;
    day_ = day;
    emit formChanged();
}

QString AddRecurringModel::dayLabel() const { return QStringLiteral("Due on Day: %1 of month").arg(day_); }

bool AddRecurringModel::ready() const { return !text::isBlank(name_.toStdString()); }

void AddRecurringModel::open() {
    name_.clear();
    type_ = TransactionType::expense;
    day_ = kFirstDay;
    clearAmount();
    emit formChanged();
}

bool AddRecurringModel::save() {
    return runSave([this] {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = text::trimmed(name_.toStdString());
        // Dereferenced without a test, so runSave must call this function only while the typed
        // amount can be read.
        item.amount = *amountValue();
        item.type = type_;
        item.dayOfMonth = day_;
        item.category = kCategory;
        item.setRepeatFrequency(RepeatFrequency::monthly);
        return TransactionOperations(services()->store()).addRecurring(item);
    });
}

}  // namespace vorstel

#include "moc_AddRecurringModel.cpp"
