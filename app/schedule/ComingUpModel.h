#pragma once
// ComingUpModel: the "Coming Up" list: every recurring item of the books, by day of the month
// (Orderings::comingUpItems: a stable sort, so items of one day keep the store's order).
//
// A card's roles: `key` (the item's id), `name`, `schedule` (RecurringItem::scheduleDisplay: "Dec
// 15 · Monthly"), `income` (the up arrow in green; money out has the down arrow in black) and
// `amount`, whole units with the book's sign ("$50", "$1200"). Cards do nothing when clicked.
//
// Thread-safety: GUI thread only.

#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ComingUpModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::RowListModel* cards READ cards CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY cardsChanged)

public:
    explicit ComingUpModel(QObject* parent = nullptr);
    explicit ComingUpModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    RowListModel* cards() const { return cards_; }
    bool empty() const { return cards_->count() == 0; }

    // Every card afresh from the books (the list also follows the store's changes by itself).
    Q_INVOKABLE void refresh();

signals:
    void servicesChanged();
    void cardsChanged();

private:
    ScreenServices* services_ = nullptr;
    RowListModel* cards_;
    QMetaObject::Connection watch_;
};

}  // namespace vorstel
