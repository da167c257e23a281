#pragma once
// AppointmentDetailModel: one appointment as the detail shows it, and what can be done to it.
//
// - `open(key)` takes the stored appointment as the working copy; the copy changes only when a
//   status is chosen, when `reread()` runs (after the booking sheet closed) and when it is
//   converted. `found` is false for an id the books do not hold.
// - Header: `title`, `client`, `when` (the weekday, day and month, " · " and the time, each in the
//   person's locale's order and the books' zone: "Saturday 13 Dec · 3:00 pm" in en_AU), `duration` (Appointment::durationLabel) and `price` with cents and the book's sign
//   ("$79.60").
// - Status: the four statuses as pills; `pillColor(status)` is "F4F4F6" for every pill but the
//   current one, which is black (Upcoming), "34C759" (Done), "FF3B30" (Cancelled) or "FF9500" (No
//   Show). Choosing one, even the current one, updates the stored appointment (stamped updated).
// - Invoice: a done appointment with no invoice and a price above 0 offers "Convert to Invoice"
//   (`convertLine` "Pre-fill a $80 invoice for Acme"; the question's action "Create Invoice for
//   Acme" and message "A draft invoice for $79.60 will be created and saved."). `convert()` opens
//   the new-invoice form (`invoiceForm`, shown while `invoicing`) on a draft made as the invoice
//   builder makes one: the next number, the service, the price, the client, the book's tax rate
//   included and the payment-terms preference's due date. The form stores the invoice and links
//   the appointment when it saves (a draft) or sends it; closing it stores nothing. The detail
//   then shows the invoice it made (`invoiceLine` "Invoice INV-0003 · $79.60"). A linked
//   appointment shows its invoice whatever its status.
// - `notes` show when they are not empty (spaces count). `remove()` deletes the appointment and
//   emits `removed`, also when the books no longer held it; a refusal (read-only books) keeps the
//   detail open with the reason.
// - A refused change is said in `problem` until the next action.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Appointment.h"
#include "store/AccountingStore.h"
#endif
#include "invoices/NewInvoiceFormModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QStringList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AppointmentDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString key READ key NOTIFY shownChanged)
    Q_PROPERTY(bool found READ found NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QString client READ client NOTIFY shownChanged)
    Q_PROPERTY(QString when READ when NOTIFY shownChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY shownChanged)
    Q_PROPERTY(QString price READ price NOTIFY shownChanged)
    Q_PROPERTY(QStringList statuses READ statuses CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY shownChanged)
    Q_PROPERTY(bool convertShown READ convertShown NOTIFY shownChanged)
    Q_PROPERTY(QString convertLine READ convertLine NOTIFY shownChanged)
    Q_PROPERTY(QString convertAction READ convertAction NOTIFY shownChanged)
    Q_PROPERTY(QString convertMessage READ convertMessage NOTIFY shownChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY shownChanged)
    Q_PROPERTY(QString invoiceLine READ invoiceLine NOTIFY shownChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY shownChanged)
    Q_PROPERTY(bool notesShown READ notesShown NOTIFY shownChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY shownChanged)
    Q_PROPERTY(bool invoicing READ invoicing NOTIFY shownChanged)
    Q_PROPERTY(vorstel::NewInvoiceFormModel* invoiceForm READ invoiceForm CONSTANT)

public:
    explicit AppointmentDetailModel(QObject* parent = nullptr);
    explicit AppointmentDetailModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    const std::optional<Appointment>& shown() const { return shown_; }
    QString key() const;
    bool found() const { return shown_.has_value(); }
    QString title() const;
    QString client() const;
    QString when() const;
    QString duration() const;
    QString price() const;
    static QStringList statuses();
    QString status() const;
    Q_INVOKABLE static QString pillColor(const QString& pill, const QString& current);
    bool convertShown() const;
    QString convertLine() const;
    QString convertAction() const;
    QString convertMessage() const;
    bool linked() const { return shown_ && shown_->linkedInvoiceId.has_value(); }
    QString invoiceLine() const;
    QString notes() const;
    bool notesShown() const { return shown_ && shown_->notes && !shown_->notes->empty(); }
    QString problem() const { return problem_; }
    bool invoicing() const { return invoicing_; }
    NewInvoiceFormModel* invoiceForm() { return &form_; }
    // The invoice the conversion starts from; none for an appointment the books no longer hold.
    std::optional<Invoice> draft() const;

    Q_INVOKABLE void open(const QString& key);
    // The stored appointment again, when the books still hold it.
    Q_INVOKABLE void reread();
    Q_INVOKABLE void setStatus(const QString& status);
    // Opens the new-invoice form on the appointment's draft; true when it opened.
    Q_INVOKABLE bool convert();
    // The form closed without storing anything.
    Q_INVOKABLE void closeInvoiceForm();
    Q_INVOKABLE void remove();

signals:
    void servicesChanged();
    void shownChanged();
    void removed();

private:
    std::string sign() const;
    const Appointment* stored() const;

    ScreenServices* services_ = nullptr;
    std::optional<Appointment> shown_;
    QString problem_;
    NewInvoiceFormModel form_;
    bool invoicing_ = false;
};

}  // namespace vorstel
