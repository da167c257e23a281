#pragma once
// InvoiceReminderModel: the rules of the payment reminder sheet. It takes a copy of the invoice
// when given the id and writes the reminder in the chosen tone ("Friendly", "Formal", "Urgent";
// the sheet starts on "Friendly") with generateReminder, quoting what the invoice still owes in
// the book's money sign. "Copy Message" puts the text shown on the services' clipboard and turns
// into "Copied", which stays through changes of tone; a clipboard that refuses the text leaves it
// at "Copy Message". Nothing in the books changes.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InvoiceReminderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY reminderChanged)
    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY reminderChanged)
    Q_PROPERTY(QStringList tones READ tones CONSTANT)
    // One of `tones`.
    Q_PROPERTY(QString tone READ tone WRITE setTone NOTIFY reminderChanged)
    Q_PROPERTY(QString text READ text NOTIFY reminderChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY reminderChanged)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY reminderChanged)

public:
    explicit InvoiceReminderModel(QObject* parent = nullptr);
    InvoiceReminderModel(ScreenServices& services, const QString& invoiceId, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString invoiceId() const { return invoiceId_; }
    void setInvoiceId(const QString& id);

    QStringList tones() const;
    QString tone() const { return tone_; }
    void setTone(const QString& tone);
    QString text() const;
    bool copied() const { return copied_; }
    QString copyLabel() const { return copied_ ? QStringLiteral("Copied") : QStringLiteral("Copy Message"); }
    Q_INVOKABLE void copy();

signals:
    void reminderChanged();

private:
    void takeCopy();

    QPointer<ScreenServices> services_;
    QString invoiceId_;
    std::optional<Invoice> invoice_;
    QString tone_ = QStringLiteral("Friendly");
    bool copied_ = false;
};

}  // namespace vorstel
