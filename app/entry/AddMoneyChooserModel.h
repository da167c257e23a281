#pragma once
// AddMoneyChooserModel: the "Add money in or out" chooser. It offers the ways of recording money
// (a photo of a receipt, a file, saying it, typing it in), hands the one picked back once through
// `chosen` and asks to close; closing it any other way hands nothing back. It records nothing.
// "Say it" is offered only while dictation can work on this computer (the services' dictation);
// "Choose a photo" only while the window can read pictures of receipts.
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AddMoneyChooserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY rowsChanged)
    Q_PROPERTY(bool dictation READ dictation NOTIFY rowsChanged)
    Q_PROPERTY(bool pictures READ pictures WRITE setPictures NOTIFY rowsChanged)
    // The rows offered, in order: maps of `choice`, `symbol`, `title`, `subtitle`.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)

public:
    static constexpr std::string_view kTitle = "Add money in or out";
    static constexpr std::string_view kNote = "Screenshots of your banking app work too.";

    explicit AddMoneyChooserModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    bool dictation() const;
    bool pictures() const { return pictures_; }
    void setPictures(bool on);
    QVariantList rows() const;
    bool answered() const { return answered_; }

    // The person picked a row ("photo", "file", "say" or "type"): `chosen` once, then
    // `closeRequested`. Later picks, and choices not offered, do nothing.
    Q_INVOKABLE void choose(const QString& choice);

signals:
    void rowsChanged();
    void answeredChanged();
    void chosen(const QString& choice);
    void closeRequested();

private:
    QPointer<ScreenServices> services_;
    QMetaObject::Connection switchWatch_;
    bool pictures_ = true;
    bool answered_ = false;
};

}  // namespace vorstel
