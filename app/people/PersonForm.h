#pragma once
// PersonForm: what the add-person and edit-person sheets share: the name, business name, e-mail
// and phone as typed, the avatar's letter, and a photo picked through PictureImport (kept small as
// JPEG, or refused with "That file isn't a picture Vorstel can use.", the previous photo staying),
// read off the window's thread (PhotoReading).
//
// Thread-safety: GUI thread only.

#include "people/PhotoReading.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class PersonForm : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY formChanged)
    Q_PROPERTY(QString businessName READ businessName WRITE setBusinessName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY formChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)
    // True while a picked photo is being read.
    Q_PROPERTY(bool readingPhoto READ readingPhoto NOTIFY formChanged)

public:
    using QObject::QObject;

    QString displayName() const { return displayName_; }
    void setDisplayName(const QString& text) { setField(displayName_, text); }
    QString businessName() const { return businessName_; }
    void setBusinessName(const QString& text) { setField(businessName_, text); }
    QString email() const { return email_; }
    void setEmail(const QString& text) { setField(email_, text); }
    QString phone() const { return phone_; }
    void setPhone(const QString& text) { setField(phone_, text); }
    // The name's first character as typed, "P" while it is empty.
    QString initial() const;
    // The photo as an image source; empty without one.
    QString picture() const;
    // Why the last photo or save was refused; empty otherwise.
    QString error() const { return error_; }

    // Asks the window's file chooser for a photo.
    Q_INVOKABLE void choosePhoto();
    // Takes the photo in this file once it is read; nothing while another is being read.
    Q_INVOKABLE void usePhoto(const QUrl& file);
    bool readingPhoto() const { return photo_.busy(); }

signals:
    void formChanged();

protected:
    // The text trimmed; nothing when that leaves it empty.
    static std::optional<std::string> present(const QString& text);
    void setField(QString& field, const QString& text);
    void setError(const QString& error);
    // Every text and the photo set, the sentence cleared.
    void fill(const QString& name, const QString& business, const QString& email, const QString& phone,
              std::optional<std::vector<std::uint8_t>> avatar);

    QPointer<ScreenServices> services_;
    QString displayName_;
    QString businessName_;
    QString email_;
    QString phone_;
    std::optional<std::vector<std::uint8_t>> avatar_;
    QString error_;
    PhotoReading photo_{*this};
};

}  // namespace vorstel
