/*
 * Holds the typed amount as text and works out its value and problem sentence afresh on each call,
 * so neither can go stale. Edits pass through edited(), which clears the last refusal and tells
 * the bindings.
 */
#include "schedule/ScheduleEntryForm.h"

#include "kit/NumberText.h"

namespace vorstel {

void ScheduleEntryForm::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit servicesChanged();
    // The problem sentence contains the book's sign, so it has to be read again as well.
    emit formChanged();
}

void ScheduleEntryForm::setAmount(const QString& amount) {
    if (amount_ == amount) return;
    amount_ = amount;
    edited();
}

QString ScheduleEntryForm::sign() const {
    return services_ ? QString::fromStdString(services_->store().moneySign()) : QStringLiteral("$");
}

std::optional<double> ScheduleEntryForm::amountValue() const { return numbertext::readAmount(amount_.toStdString()); }

QString ScheduleEntryForm::amountProblem() const {
    if (amount_.isEmpty() || amountValue()) return {};
    return amountSentence(sign());
}

QString ScheduleEntryForm::amountSentence(const QString& sign) {
    return QStringLiteral("Enter an amount from ") + sign + QStringLiteral("0.01 to ") + sign +
           QStringLiteral("10,000,000.");
}

QString ScheduleEntryForm::refusalSentence(StoreRefusal refusal, const AccountingStore& store) {
    switch (refusal) {
        case StoreRefusal::lockedPeriod: return QStringLiteral("That date is in a closed period; nothing was saved.");
        case StoreRefusal::readOnly:
            // A read-only book that gives no reason falls through to the general description
            // below.
            if (const std::optional<std::string> reason = store.readOnlyReason())
                return QString::fromStdString(*reason);
            break;
        default: break;
    }
    return QString::fromUtf8(description(refusal));
}

// Emits no signal, so the caller has to announce the change after resetting its own fields.
void ScheduleEntryForm::clearAmount() {
    amount_.clear();
    saving_ = false;
    error_.clear();
}

// Leaves saving_ alone: typing while a save is under way does not enable Save again.
void ScheduleEntryForm::edited() {
    error_.clear();
    emit formChanged();
}

}  // namespace vorstel

#include "moc_ScheduleEntryForm.cpp"
