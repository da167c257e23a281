#pragma once
// ContactFields: the texts a contact form on the customers page holds as typed (name, business
// name, e-mail, phone, address) and the one rule both its forms save them by: each trimmed of white
// space and line breaks, an empty optional one left out, and no contact without a name (the
// store's own test).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Person.h"
#endif

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ContactFields : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString business READ business WRITE setBusiness NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)

public:
    using QObject::QObject;

    QString name() const { return name_; }
    void setName(const QString& text) { setField(name_, text); }
    QString business() const { return business_; }
    void setBusiness(const QString& text) { setField(business_, text); }
    QString email() const { return email_; }
    void setEmail(const QString& text) { setField(email_, text); }
    QString phone() const { return phone_; }
    void setPhone(const QString& text) { setField(phone_, text); }
    QString address() const { return address_; }
    void setAddress(const QString& text) { setField(address_, text); }
    // The name holds anything besides white space and line breaks.
    bool canSave() const;

signals:
    void formChanged();

protected:
    void setField(QString& field, const QString& text);
    // Writes the trimmed texts into `person`; false (and nothing written) without a name.
    bool fillIn(Person& person) const;
    // Every text as the contact holds it.
    void takeFrom(const Person& person);
    void clearFields();

private:
    QString name_, business_, email_, phone_, address_;
};

}  // namespace vorstel
