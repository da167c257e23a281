/*
 * Shows one appointment from a working copy, shown_, and writes changes to it through to the
 * store. open() fills the copy by key, the getters build their texts from it when asked, and
 * setStatus(), convert() and remove() act on it. One signal, shownChanged, covers the copy, the
 * problem text and the invoicing flag, so it has to follow a change to any of them. Converting
 * hands a draft to the embedded invoice form, whose completed signal leads back to reread(), which
 * picks up what the store then holds.
 */
#include "schedule/AppointmentDetailModel.h"

#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "kit/EnumRaw.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "schedule/ScheduleEntryForm.h"
#include "settings/PreferencesPanelModel.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/invoices/InvoiceIssue.h"

namespace vorstel {

AppointmentDetailModel::AppointmentDetailModel(QObject* parent) : QObject(parent) {
    connect(&form_, &NewInvoiceFormModel::completed, this, [this] {
        // Cleared before reread(), whose shownChanged then announces the closed form and the fresh
        // copy together.
        invoicing_ = false;
        reread();
    });
}

AppointmentDetailModel::AppointmentDetailModel(ScreenServices& services, QObject* parent)
    : AppointmentDetailModel(parent) {
    setServices(&services);
}

void AppointmentDetailModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit servicesChanged();
    // The price, time and invoice texts depend on the services as well as on the copy, so they
    // have to be read again too.
    emit shownChanged();
}

std::string AppointmentDetailModel::sign() const { return services_ ? services_->store().moneySign() : "$"; }

// Returns a pointer into the store's own list, or null without services, without a shown
// appointment or once the books have dropped it. Use it at once and do not keep it across a change
// to the store.
const Appointment* AppointmentDetailModel::stored() const {
    if (!services_ || !shown_) return nullptr;
    for (const Appointment& appointment : services_->store().appointments())
        if (appointment.id == shown_->id) return &appointment;
    return nullptr;
}

QString AppointmentDetailModel::key() const { return shown_ ? QString::fromStdString(shown_->id.text()) : QString(); }

QString AppointmentDetailModel::title() const { return shown_ ? toQString(shown_->title) : QString(); }

QString AppointmentDetailModel::client() const {
    return shown_ ? QString::fromStdString(shown_->clientName) : QString();
}

QString AppointmentDetailModel::when() const {
    if (!shown_ || !services_) return {};
    // The day and the time each in the person's locale's own order ("Saturday 13 Dec" in en_AU,
    // "Saturday, Dec 13" in en_US), never one locale's pattern for all.
    const std::string zone = services_->calendar().timeZoneId();
    const std::string& locale = services_->localeId();
    // The "j" in the skeleton asks for the locale's own hour cycle, so the same start reads as
    // 3:00 pm in one locale and 15:00 in another.
    return QString::fromStdString(formatDateSkeleton(shown_->date, "EEEEMMMd", locale, zone) + " \u00B7 " +
                                  formatDateSkeleton(shown_->date, "jmm", locale, zone));
}

QString AppointmentDetailModel::duration() const {
    return shown_ ? QString::fromStdString(shown_->durationLabel()) : QString();
}

QString AppointmentDetailModel::price() const {
    return shown_ ? QString::fromStdString(moneytext::cents(shown_->price, sign())) : QString();
}

// These raw texts are also what setStatus() parses back and pillColor() compares, so a changed raw
// text has to be changed in pillColor() too.
QStringList AppointmentDetailModel::statuses() {
    QStringList all;
    for (const auto& c : EnumRaw<AppointmentStatus>::cases) all << QString::fromUtf8(c.raw);
    return all;
}

QString AppointmentDetailModel::status() const {
    return shown_ ? QString::fromUtf8(rawValue(shown_->status)) : QString();
}

QString AppointmentDetailModel::pillColor(const QString& pill, const QString& current) {
    if (pill != current) return QStringLiteral("#F4F4F6");
    if (pill == QLatin1String("Done")) return QStringLiteral("#34C759");
    if (pill == QLatin1String("Cancelled")) return QStringLiteral("#FF3B30");
    if (pill == QLatin1String("No Show")) return QStringLiteral("#FF9500");
    return QStringLiteral("#000000");
}

bool AppointmentDetailModel::convertShown() const {
    if (!shown_ || shown_->status != AppointmentStatus::done || shown_->linkedInvoiceId) return false;
    // Tested in cents, not as a double, so a price without a positive cent value offers no
    // conversion, and neither does one that toCents cannot express.
    const auto cents = toCents(shown_->price);
    return cents && *cents > 0;  // a free appointment has nothing to invoice
}

QString AppointmentDetailModel::convertLine() const {
    if (!shown_) return {};
    return QString::fromStdString("Pre-fill a " + moneytext::whole(shown_->price, sign()) + " invoice for " +
                                  shown_->clientName);
}

QString AppointmentDetailModel::convertAction() const {
    return shown_ ? QString::fromStdString("Create Invoice for " + shown_->clientName) : QString();
}

QString AppointmentDetailModel::convertMessage() const {
    if (!shown_) return {};
    return QString::fromStdString("A draft invoice for " + moneytext::cents(shown_->price, sign()) +
                                  " will be created and saved.");
}

QString AppointmentDetailModel::invoiceLine() const {
    if (!linked() || !services_) return {};
    for (const Invoice& invoice : services_->store().invoices())
        if (invoice.id == *shown_->linkedInvoiceId)
            return QString::fromStdString("Invoice " + invoice.number + " \u00B7 " +
                                          moneytext::cents(invoice.total, sign()));
    // The link is set but no invoice in the books has its id, so the line falls back to a text
    // without number or total.
    return QStringLiteral("Invoice created");
}

QString AppointmentDetailModel::notes() const {
    return shown_ ? QString::fromStdString(shown_->notes.value_or("")) : QString();
}

// A key that matches nothing leaves shown_ empty, which found() reports as false; the signal goes
// out either way so that the previous appointment disappears from view.
void AppointmentDetailModel::open(const QString& key) {
    shown_.reset();
    problem_.clear();
    if (services_)
        for (const Appointment& appointment : services_->store().appointments())
            if (QString::fromStdString(appointment.id.text()) == key) {
                shown_ = appointment;
                break;
            }
    emit shownChanged();
}

void AppointmentDetailModel::reread() {
    // An appointment that has left the books keeps its last copy on display instead of going
    // blank.
    if (const Appointment* now = stored()) shown_ = *now;
    emit shownChanged();
}

void AppointmentDetailModel::setStatus(const QString& status) {
    if (!shown_ || !services_) return;
    const auto chosen = enumFromRaw<AppointmentStatus>(status.toStdString());
    if (!chosen) return;
    Appointment changed = *shown_;
    changed.status = *chosen;
    changed.updatedAt = services_->clock().now();
    const StoreResult result = AppointmentOperations(services_->store()).updateAppointment(changed);
    // unknownId counts as success for the display: the pill moves to the chosen status and no
    // problem is said, although the store had nothing to update. Any other refusal, such as a
    // change from Upcoming to Done in read-only books, leaves the copy at Upcoming and gives the
    // reason.
    problem_ = result || result.error() == StoreRefusal::unknownId
                   ? QString()
                   : ScheduleEntryForm::refusalSentence(result.error(), services_->store());
    if (result || result.error() == StoreRefusal::unknownId) shown_ = changed;
    emit shownChanged();
}

std::optional<Invoice> AppointmentDetailModel::draft() const {
    // Built from the stored appointment, not the working copy, so a deleted one yields no draft.
    // The null test also covers missing services, which the lines below use unchecked.
    const Appointment* appointment = stored();
    if (!appointment) return std::nullopt;
    const AccountingStore& store = services_->store();
    const Date now = services_->clock().now();
    Invoice draft;
    draft.id = Uuid::random();
    draft.number = nextInvoiceNumber(store);
    draft.clientName = appointment->clientName;
    draft.clientPersonId = appointment->clientPersonId;
    draft.item = appointment->title;
    draft.total = roundMoney(appointment->price);
    // The appointment's price is the final total with the tax inside it, so a price of 79.60 stays
    // a total of 79.60 whatever the rate.
    draft.isTaxIncluded = true;
    draft.taxRate = BookFigures(store).currentTaxRate();
    draft.issueDate = now;
    draft.dueDate =
        services_->calendar().addingDays(now, PreferencesPanelModel::defaultTermsDays(services_->settings()));
    draft.status = InvoiceStatus::draft;
    return draft;
}

bool AppointmentDetailModel::convert() {
    if (!shown_ || !services_) return false;
    const std::optional<Invoice> made = draft();
    if (!made) {
        problem_ = QStringLiteral("This appointment is no longer in the books.");
        emit shownChanged();
        return false;
    }
    problem_.clear();
    reread();
    // The form is filled before invoicing_ turns true, so a view that appears on that flag finds
    // the draft in place. The appointment's id goes along so that the form can link the invoice to
    // it.
    form_.openDraft(services_, *made, shown_->id);
    invoicing_ = true;
    emit shownChanged();
    return true;
}

void AppointmentDetailModel::closeInvoiceForm() {
    // After a completed form the flag is already false, so a close that follows it does nothing.
    if (!invoicing_) return;
    invoicing_ = false;
    reread();
}

void AppointmentDetailModel::remove() {
    // With nothing shown there is nothing to delete, and removed is still emitted.
    if (shown_ && services_) {
        const StoreResult result = AppointmentOperations(services_->store()).deleteAppointment(shown_->id);
        if (!result && result.error() != StoreRefusal::unknownId) {  // gone already is as good as deleted
            problem_ = ScheduleEntryForm::refusalSentence(result.error(), services_->store());
            emit shownChanged();
            return;
        }
    }
    emit removed();
}

}  // namespace vorstel

#include "moc_AppointmentDetailModel.cpp"
