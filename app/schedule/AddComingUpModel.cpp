/*
 * Collects one recurring entry and hands it to the store through the runSave() of
 * ScheduleEntryForm. Directions and frequencies travel to and from the view as their shown text,
 * and the setters find the value by comparing that text. The day of the month and the due date are
 * held side by side, and save() picks between them by the frequency.
 */
#include "schedule/AddComingUpModel.h"

#include "controls/QtDate.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "model/RecurringItem.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>

namespace vorstel {

namespace {

// Both the label shown and the key setDirection() matches on, so the two cannot drift apart.
QString title(TransactionType type) {
    return type == TransactionType::income ? QStringLiteral("Money In") : QStringLiteral("Money Out");
}

QString raw(RepeatFrequency frequency) { return QString::fromUtf8(rawValue(frequency)); }

}  // namespace

AddComingUpModel::AddComingUpModel(ScreenServices& services, QObject* parent) : ScheduleEntryForm(parent) {
    // Has to come before open(), which reads the clock from the services for the due date.
    setServices(&services);
    open();
}

QStringList AddComingUpModel::directions() { return {title(TransactionType::expense), title(TransactionType::income)}; }

QString AddComingUpModel::direction() const { return title(type_); }

void AddComingUpModel::setDirection(const QString& direction) {
    for (TransactionType type : {TransactionType::expense, TransactionType::income}) {
        if (title(type) != direction || type == type_) continue;
        type_ = type;
        emit formChanged();
    }
}

void AddComingUpModel::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    edited();
}

QString AddComingUpModel::namePlaceholder() const {
    return type_ == TransactionType::income ? QStringLiteral("e.g. Acme Retainer, Client Contract")
                                            : QStringLiteral("e.g. Rent, Adobe, Insurance");
}

// Lists the raw values in the order of the enum's cases, the same texts setFrequency() compares
// with.
QStringList AddComingUpModel::frequencies() {
    QStringList all;
    for (const auto& c : EnumRaw<RepeatFrequency>::cases) all << raw(c.value);
    return all;
}

QString AddComingUpModel::frequency() const { return raw(frequency_); }

void AddComingUpModel::setFrequency(const QString& frequency) {
    for (const auto& c : EnumRaw<RepeatFrequency>::cases) {
        if (raw(c.value) != frequency || c.value == frequency_) continue;
        frequency_ = c.value;
        emit formChanged();
    }
}

void AddComingUpModel::setDayOfMonth(int day) {
    // Clamped before the comparison, so 40 becomes 31 and sends no signal if the day was 31
    // already.
    day = std::clamp(day, kFirstDay, kLastDay);
    if (day == dayOfMonth_) return;
    dayOfMonth_ = day;
    emit formChanged();
}

QDateTime AddComingUpModel::dueDate() const { return toDateTime(due_); }

void AddComingUpModel::setDueDate(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == due_) return;
    due_ = toDate(date);
    emit formChanged();
}

QString AddComingUpModel::dueLabel() const {
    switch (frequency_) {
        case RepeatFrequency::monthly: return QStringLiteral("Due on day %1 of month").arg(dayOfMonth_);
        case RepeatFrequency::oneTime: return QStringLiteral("Due on");
        default: return QStringLiteral("First due");
    }
}

// Covers the name only; a name made of nothing but blanks does not count.
bool AddComingUpModel::ready() const { return !text::isBlank(name_.toStdString()); }

void AddComingUpModel::open() {
    type_ = TransactionType::expense;
    name_.clear();
    clearAmount();
    frequency_ = RepeatFrequency::monthly;
    dayOfMonth_ = kFirstDay;
    // Without services there is no clock, and due_ keeps its earlier value.
    if (services()) due_ = services()->clock().now();
    emit formChanged();
}

// The lambda uses services() and amountValue() without checking them, so it may run only when both
// hold a value.
bool AddComingUpModel::save() {
    return runSave([this] {
        RecurringItem item;
        // Made anew on each attempt, so a retry after a refusal carries a different id.
        item.id = Uuid::random();
        item.name = text::trimmed(name_.toStdString());
        item.amount = *amountValue();
        item.type = type_;
        item.category = type_ == TransactionType::income ? "Client" : "Other";
        item.setRepeatFrequency(frequency_);
        // A monthly item leaves dueDate unset. A weekly one picked for 14 March saves that date
        // and day 14, with the day read in the books' calendar because another time zone could
        // give a different one.
        if (monthly()) {
            item.dayOfMonth = dayOfMonth_;
        } else {
            item.dayOfMonth = services()->calendar().components(due_).day;
            item.dueDate = due_;
        }
        return TransactionOperations(services()->store()).addRecurring(item);
    });
}

}  // namespace vorstel

#include "moc_AddComingUpModel.cpp"
