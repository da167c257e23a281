#pragma once
// ForYouSheetModel: the "For You" sheet of the compact home: the books' For You cards, each with
// its kind in capitals, headline, explanation and, when it has one, an action. Choosing an action
// asks the sheet to close first and then hands the action's label to the presenter, which decides
// where to go; "Done" only closes. The cards are worked out afresh whenever the books change and
// leave appointments out (the sheet is about money).
//
// Thread-safety: GUI thread only.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ForYouSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY cardsChanged)
    // Maps of category (upper case), headline, explanation and actionLabel (empty: no action).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)

public:
    explicit ForYouSheetModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QVariantList cards() const;

    // A card's action button: closes, then delivers the label.
    Q_INVOKABLE void chooseAction(const QString& label);
    // "Done": closes and delivers nothing.
    Q_INVOKABLE void done();
    // Where the compact view takes a delivered label: "appointments", "coming_up", "recurring",
    // "activity", else "chat".
    Q_INVOKABLE static QString destinationOf(const QString& label);

signals:
    void cardsChanged();
    void closeRequested();
    void actionChosen(const QString& label);

private:
    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
};

}  // namespace vorstel
