#pragma once
// BookAppointmentModel: the rules of the booking sheet, "New Appointment" or "Edit Appointment":
// the service, the client (one of the books' customers or a typed name), the start, the length,
// the price and optional notes.
//
// - `open("")` books a new one: nothing typed, the start at the next half hour (nextHalfHour, once),
//   "1 hr" with the custom length at 60, no notes field. `open(key)` edits the stored appointment:
//   its texts, start and price ("80.00"; a price of 0 leaves the field empty), the preset of its
//   length ("Custom" for any other length, whose minutes are kept) and its notes field when the
//   notes are not empty.
// - Client: the first eight customers of the books (people with the customer role, archived ones
//   too, in the books' order) are chips, then "Other". A chip sets the person and their name;
//   "Other" clears both. The typed-name field shows while no person is chosen ("Or type client
//   name"), or alone when the books have no customers ("Client name").
// - Length: the presets set the custom minutes too; "Custom" shows the stepper, 5 to 480 by 5.
// - Price: commas dropped and trimmed; empty is 0; otherwise a number from 0 to 10,000,000, rounded
//   to cents by numbertext::readAmount (halves away from zero; what rounds to nothing is 0). Any
//   other text keeps Save grey with "Enter a price from $0 to $10,000,000." under the field.
// - Save needs a service and a client name (trimmed) and a price it can read. A new appointment is
//   upcoming, with no invoice; an edit changes only the service, client, person, start, length,
//   price and notes (the store stamps it updated). Notes of spaces only are stored as none.
//   `saving` stays set once the store took it, so a second Save adds nothing; a refusal keeps the
//   sheet open with the reason and all that was typed.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Appointment.h"
#include "store/AccountingStore.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BookAppointmentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY formChanged)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY formChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY formChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(QString clientName READ clientName WRITE setClientName NOTIFY formChanged)
    Q_PROPERTY(QString personKey READ personKey NOTIFY formChanged)
    Q_PROPERTY(QVariantList customers READ customers NOTIFY formChanged)
    Q_PROPERTY(bool hasCustomers READ hasCustomers NOTIFY formChanged)
    Q_PROPERTY(bool nameFieldShown READ nameFieldShown NOTIFY formChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY formChanged)
    Q_PROPERTY(bool otherBold READ otherBold NOTIFY formChanged)
    Q_PROPERTY(bool otherFaded READ otherFaded NOTIFY formChanged)
    Q_PROPERTY(QDateTime start READ start NOTIFY formChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY formChanged)
    Q_PROPERTY(QStringList durations READ durations CONSTANT)
    Q_PROPERTY(QString duration READ duration WRITE setDuration NOTIFY formChanged)
    Q_PROPERTY(int customMinutes READ customMinutes WRITE setCustomMinutes NOTIFY formChanged)
    Q_PROPERTY(bool custom READ custom NOTIFY formChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY formChanged)
    Q_PROPERTY(QString sign READ sign NOTIFY servicesChanged)
    Q_PROPERTY(bool signFaded READ signFaded NOTIFY formChanged)
    Q_PROPERTY(QString priceProblem READ priceProblem NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(bool notesShown READ notesShown NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    explicit BookAppointmentModel(QObject* parent = nullptr) : QObject(parent) {}
    explicit BookAppointmentModel(ScreenServices& services, QObject* parent = nullptr);

    static constexpr int kCustomersShown = 8;
    static constexpr int kShortest = 5;
    static constexpr int kLongest = 480;
    static constexpr double kHighestPrice = 10'000'000;

    // The price a typed text stands for (see above); none when it cannot be saved.
    static std::optional<double> readPrice(const QString& typed);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    bool editing() const { return editing_.has_value(); }
    QString sheetTitle() const;
    QString confirmText() const;
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString clientName() const { return clientName_; }
    void setClientName(const QString& name);
    QString personKey() const;
    // {key, name, chosen} for each chip.
    QVariantList customers() const;
    bool hasCustomers() const { return !customers().isEmpty(); }
    bool nameFieldShown() const { return !person_ || !hasCustomers(); }
    QString namePlaceholder() const;
    bool otherBold() const { return !person_ && !clientName_.isEmpty(); }
    bool otherFaded() const { return person_.has_value(); }
    QDateTime start() const;
    Date startDate() const { return start_; }
    QString timeText() const;
    static QStringList durations();
    QString duration() const;
    // An unknown text changes nothing.
    void setDuration(const QString& label);
    int customMinutes() const { return customMinutes_; }
    // Kept within 5…480.
    void setCustomMinutes(int minutes);
    bool custom() const { return duration_ == AppointmentDuration::custom; }
    int minutes() const { return custom() ? customMinutes_ : rawValue(duration_); }
    QString price() const { return price_; }
    void setPrice(const QString& price);
    QString sign() const;
    bool signFaded() const { return price_.isEmpty(); }
    QString priceProblem() const;
    QString notes() const { return notes_; }
    void setNotes(const QString& notes);
    bool notesShown() const { return notesShown_; }
    bool canSave() const;
    bool saving() const { return saving_; }
    QString error() const { return error_; }

    // "" books a new appointment; an appointment's id edits it (an unknown id books a new one).
    Q_INVOKABLE void open(const QString& key = QString());
    Q_INVOKABLE void choosePerson(const QString& key);
    Q_INVOKABLE void chooseOther();
    // The start moves to this day, keeping its time of day.
    Q_INVOKABLE void setDay(const QDateTime& day);
    // The start moves by this many minutes (into the next or last day when it gets there).
    Q_INVOKABLE void moveStart(int minutes);
    Q_INVOKABLE void showNotes();
    // Adds or updates the appointment; true when the store took it.
    Q_INVOKABLE bool save();

signals:
    void servicesChanged();
    void formChanged();
    // The store took the appointment: the host closes the sheet.
    void saved();

private:
    std::vector<const Person*> chips() const;
    void edited();

    ScreenServices* services_ = nullptr;
    std::optional<Appointment> editing_;
    QString title_;
    QString clientName_;
    std::optional<Uuid> person_;
    Date start_;
    AppointmentDuration duration_ = AppointmentDuration::oneHour;
    int customMinutes_ = 60;
    QString price_;
    QString notes_;
    bool notesShown_ = false;
    bool saving_ = false;
    QString error_;
};

}  // namespace vorstel
