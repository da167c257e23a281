/*
 * Holds the fields of the booking sheet, for a new appointment or for a stored one being edited,
 * and writes them to the store as one Appointment. open() decides between the two by filling
 * editing_ or leaving it empty, and the titles, the button text and save() follow that. The price
 * stays as typed text, and readPrice() is the one place that judges it, for the message, the Save
 * button and the saved value alike. After a successful save the sheet stays locked until open()
 * runs again.
 */
#include "schedule/BookAppointmentModel.h"

#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "model/AppointmentStart.h"
#include "schedule/ScheduleEntryForm.h"
#include "store/appointments/AppointmentOperations.h"

#include <algorithm>

namespace vorstel {

BookAppointmentModel::BookAppointmentModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    // The services have to be in place before open(), which takes the first start time from their
    // clock and calendar.
    setServices(&services);
    open();
}

// Commas are dropped wherever they stand, so "1,250.50" reads as 1250.5. An empty text is a valid
// price of 0, while no value means the text cannot be read, is negative or is above the limit.
std::optional<double> BookAppointmentModel::readPrice(const QString& typed) {
    std::string text = typed.toStdString();
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    text = text::trimmed(text);
    if (text.empty()) return 0.0;
    const std::optional<double> value = numbertext::parseDecimal(text);
    if (!value || *value < 0 || *value > kHighestPrice) return std::nullopt;
    return numbertext::readAmount(text).value_or(0.0);  // what rounds to no cent is free
}

void BookAppointmentModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit servicesChanged();
    // The fields stay as they are here; a sheet that gets its services this way needs open() to
    // receive a start time.
    emit formChanged();
}

QString BookAppointmentModel::sheetTitle() const {
    return editing() ? QStringLiteral("Edit Appointment") : QStringLiteral("New Appointment");
}

QString BookAppointmentModel::confirmText() const {
    return editing() ? QStringLiteral("Save Changes") : QStringLiteral("Book Appointment");
}

void BookAppointmentModel::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    edited();
}

void BookAppointmentModel::setClientName(const QString& name) {
    if (clientName_ == name) return;
    clientName_ = name;
    edited();
}

QString BookAppointmentModel::personKey() const {
    return person_ ? QString::fromStdString(person_->text()) : QString();
}

// Customers in the store's order, cut off at kCustomersShown. The pointers lead into the store's
// list, so they are for immediate use and not for keeping.
std::vector<const Person*> BookAppointmentModel::chips() const {
    std::vector<const Person*> shown;
    if (!services_) return shown;
    for (const Person& person : services_->store().people()) {
        if (std::find(person.roles.begin(), person.roles.end(), PersonRole::customer) == person.roles.end()) continue;
        shown.push_back(&person);
        if (shown.size() == kCustomersShown) break;
    }
    return shown;
}

QVariantList BookAppointmentModel::customers() const {
    QVariantList list;
    // With no person chosen, person_ is empty and equals no id, so no chip is marked.
    for (const Person* person : chips())
        list.push_back(QVariantMap{{"key", QString::fromStdString(person->id.text())},
                                   {"name", QString::fromStdString(person->displayName)},
                                   {"chosen", person_ == person->id}});
    return list;
}

QString BookAppointmentModel::namePlaceholder() const {
    return hasCustomers() ? QStringLiteral("Or type client name") : QStringLiteral("Client name");
}

QDateTime BookAppointmentModel::start() const { return toDateTime(start_); }

QString BookAppointmentModel::timeText() const {
    if (!services_) return {};
    return QString::fromStdString(
        formatDate(start_, "h:mm a", services_->localeId(), services_->calendar().timeZoneId()));
}

QStringList BookAppointmentModel::durations() {
    QStringList all;
    for (AppointmentDuration duration : kAppointmentDurations) all << QString::fromUtf8(label(duration));
    return all;
}

QString BookAppointmentModel::duration() const { return QString::fromUtf8(label(duration_)); }

void BookAppointmentModel::setDuration(const QString& chosen) {
    for (AppointmentDuration duration : kAppointmentDurations) {
        if (QString::fromUtf8(label(duration)) != chosen) continue;
        duration_ = duration;
        // A preset also sets the custom length, so switching to custom afterwards starts from the
        // preset last chosen. Choosing custom itself leaves the minutes alone.
        if (duration != AppointmentDuration::custom) customMinutes_ = rawValue(duration);
        emit formChanged();
    }
}

void BookAppointmentModel::setCustomMinutes(int minutes) {
    // Clamped first, so a step beyond either end stops at the limit and signals nothing once
    // there.
    minutes = std::clamp(minutes, kShortest, kLongest);
    if (minutes == customMinutes_) return;
    customMinutes_ = minutes;
    emit formChanged();
}

void BookAppointmentModel::setPrice(const QString& price) {
    if (price_ == price) return;
    price_ = price;
    edited();
}

QString BookAppointmentModel::sign() const {
    return services_ ? QString::fromStdString(services_->store().moneySign()) : QStringLiteral("$");
}

QString BookAppointmentModel::priceProblem() const {
    // The same reader decides canSave(), so an unreadable price never blocks Save without this
    // sentence being available. An empty field gives no sentence, because it reads as 0.
    if (readPrice(price_)) return {};
    return QStringLiteral("Enter a price from ") + sign() + QStringLiteral("0 to ") + sign() +
           QStringLiteral("10,000,000.");
}

void BookAppointmentModel::setNotes(const QString& notes) {
    if (notes_ == notes) return;
    notes_ = notes;
    edited();
}

void BookAppointmentModel::showNotes() {
    if (notesShown_) return;
    notesShown_ = true;
    emit formChanged();
}

bool BookAppointmentModel::canSave() const {
    return services_ && !saving_ && !text::isBlank(title_.toStdString()) && !text::isBlank(clientName_.toStdString()) &&
           readPrice(price_).has_value();
}

// An empty or unknown key both lead to a new booking with default values.
void BookAppointmentModel::open(const QString& key) {
    editing_.reset();
    if (services_ && !key.isEmpty())
        for (const Appointment& stored : services_->store().appointments())
            if (QString::fromStdString(stored.id.text()) == key) {
                editing_ = stored;
                break;
            }
    // Releases the lock a successful save() leaves behind; without it a reopened sheet could not
    // save.
    saving_ = false;
    error_.clear();
    if (editing_) {
        const Appointment& a = *editing_;
        title_ = toQString(a.title);
        clientName_ = QString::fromStdString(a.clientName);
        person_ = a.clientPersonId;
        start_ = a.date;
        // A stored length that matches no preset is shown as custom, with its minutes kept in the
        // field below.
        duration_ = appointmentDurationFromRaw(a.durationMinutes).value_or(AppointmentDuration::custom);
        customMinutes_ = int(a.durationMinutes);
        // A free appointment opens with an empty field, which readPrice() turns back into 0, and
        // 79.6 opens as "79.60".
        price_ = a.price > 0 ? QString::fromStdString(numbertext::fixed(a.price, 2)) : QString();
        notes_ = QString::fromStdString(a.notes.value_or(""));
        notesShown_ = !notes_.isEmpty();
    } else {
        title_.clear();
        clientName_.clear();
        person_.reset();
        start_ = services_ ? nextHalfHour(services_->clock().now(), services_->calendar()) : Date{};
        duration_ = AppointmentDuration::oneHour;
        customMinutes_ = rawValue(AppointmentDuration::oneHour);
        price_.clear();
        notes_.clear();
        notesShown_ = false;
    }
    emit formChanged();
}

// Sets the person and the name together, so that the appointment carries the link as well as a
// readable name. Only a customer among the chips can be chosen; another key changes nothing.
void BookAppointmentModel::choosePerson(const QString& key) {
    for (const Person* person : chips()) {
        if (QString::fromStdString(person->id.text()) != key) continue;
        person_ = person->id;
        clientName_ = QString::fromStdString(person->displayName);
        edited();
    }
}

void BookAppointmentModel::chooseOther() {
    person_.reset();
    // The name goes too, or the chosen customer's name would stay on an appointment no longer
    // linked to them.
    clientName_.clear();
    edited();
}

void BookAppointmentModel::setDay(const QDateTime& day) {
    if (!day.isValid() || !services_) return;
    const Calendar& calendar = services_->calendar();
    // The time of day is carried over as seconds since the day began: a start at 15:30 is 55,800
    // s, added to the start of the picked day. The picker's own time of day is dropped by
    // startOfDay.
    const double timeOfDay = start_.secondsSince(calendar.startOfDay(start_));
    const Date moved = calendar.startOfDay(toDate(day)).addingSeconds(timeOfDay);
    if (moved == start_) return;
    start_ = moved;
    edited();
}

void BookAppointmentModel::moveStart(int minutes) {
    if (!services_ || minutes == 0) return;
    // The day moves along when the step crosses midnight: 23:45 plus 30 minutes is 0:15 on the
    // next day.
    start_ = services_->calendar().addingMinutes(start_, minutes);
    edited();
}

bool BookAppointmentModel::save() {
    // Checked here too, since save() can be called without the button. It also guarantees that the
    // price read on the next line has a value.
    if (!canSave()) return false;
    const std::optional<double> price = readPrice(price_);
    const std::string notes = text::trimmed(notes_.toStdString());
    Appointment appointment;
    if (editing_) {
        // Starting from the stored copy keeps what the sheet does not show, such as the id, the
        // status and the linked invoice.
        appointment = *editing_;
    } else {
        const Date now = services_->clock().now();
        appointment.id = Uuid::random();
        appointment.status = AppointmentStatus::upcoming;
        appointment.createdAt = now;
        appointment.updatedAt = now;
    }
    appointment.title = text::trimmed(title_.toStdString());
    appointment.clientName = text::trimmed(clientName_.toStdString());
    appointment.clientPersonId = person_;
    appointment.date = start_;
    appointment.durationMinutes = minutes();
    appointment.price = *price;
    // Notes of nothing but spaces are stored as no notes at all.
    appointment.notes = notes.empty() ? std::nullopt : std::optional<std::string>(notes);

    // Set and announced before the store is called, so Save is already off while the change goes
    // through. Only a refusal clears it here; after a success it stays set, so a second press
    // cannot book the appointment twice.
    saving_ = true;
    error_.clear();
    emit formChanged();
    AppointmentOperations operations(services_->store());
    const StoreResult result =
        editing_ ? operations.updateAppointment(appointment) : operations.addAppointment(appointment);
    // Every refusal is reported and keeps the fields as typed, including an edit of an appointment
    // the books no longer hold.
    if (!result) {
        saving_ = false;
        error_ = ScheduleEntryForm::refusalSentence(result.error(), services_->store());
        emit formChanged();
        return false;
    }
    emit saved();
    return true;
}

void BookAppointmentModel::edited() {
    // The reason for the last refusal belongs to the values it was given for, so it goes as soon
    // as one of them is edited.
    error_.clear();
    emit formChanged();
}

}  // namespace vorstel

#include "moc_BookAppointmentModel.cpp"
