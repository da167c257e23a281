/*
 * Keeps its own copy of one invoice and builds the reminder text from it anew on each read of
 * text(). Both setters retake the copy, so services and id may arrive in either order, and the
 * text stays empty until together they lead to a stored invoice.
 */
#include "invoices/InvoiceReminderModel.h"

#include "invoices/InvoiceTexts.h"
#include "language/PaymentReminder.h"
#include "shell/Clipboard.h"

namespace vorstel {

InvoiceReminderModel::InvoiceReminderModel(QObject* parent) : QObject(parent) {}

InvoiceReminderModel::InvoiceReminderModel(ScreenServices& services, const QString& invoiceId, QObject* parent)
    : InvoiceReminderModel(parent) {
    setServices(&services);
    setInvoiceId(invoiceId);
}

void InvoiceReminderModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    takeCopy();
}

void InvoiceReminderModel::setInvoiceId(const QString& id) {
    if (invoiceId_ == id) return;
    invoiceId_ = id;
    takeCopy();
}

void InvoiceReminderModel::takeCopy() {
    // Cleared first, so an id that matches nothing does not leave the earlier invoice on show.
    invoice_.reset();
    if (services_)
        if (const Invoice* stored = InvoiceTexts::findInvoice(services_->store().invoices(), invoiceId_))
            invoice_ = *stored;
    emit reminderChanged();
}

QStringList InvoiceReminderModel::tones() const {
    return {QStringLiteral("Friendly"), QStringLiteral("Formal"), QStringLiteral("Urgent")};
}

void InvoiceReminderModel::setTone(const QString& tone) {
    // An unknown tone is dropped without a signal. text() relies on this, as it treats anything
    // but "Friendly" and "Formal" as urgent.
    if (tone == tone_ || !tones().contains(tone)) return;
    tone_ = tone;
    emit reminderChanged();
}

QString InvoiceReminderModel::text() const {
    if (!invoice_ || !services_) return {};
    const char* value = tone_ == QLatin1String("Friendly") ? "friendly"
                        : tone_ == QLatin1String("Formal") ? "professional"
                                                           : "urgent";
    return QString::fromStdString(
        generateReminder(*invoice_, value, services_->store(), services_->clock().now(), services_->calendar()));
}

void InvoiceReminderModel::copy() {
    if (!services_ || !invoice_) return;
    // The clipboard is written on each call, but only the first success sets copied_ and signals.
    if (!services_->clipboard().copy(text()) || copied_) return;
    copied_ = true;
    emit reminderChanged();
}

}  // namespace vorstel

#include "moc_InvoiceReminderModel.cpp"
