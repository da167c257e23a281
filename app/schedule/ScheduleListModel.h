#pragma once
// ScheduleListModel: what the money owed and coming-up lists share: the services they read the
// books through, the cards (rows made afresh from the books whenever one of the store properties a
// list names changes), and whether there is none. A list given no services (hidden) holds no
// cards and follows nothing.
//
// Thread-safety: GUI thread only.

#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>

#include <initializer_list>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ScheduleListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the money owed and coming-up lists")
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::RowListModel* cards READ cards CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY cardsChanged)

public:
    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    RowListModel* cards() const { return cards_; }
    bool empty() const { return cards_->count() == 0; }

    // Every card afresh from the books (the list also follows the store's changes by itself).
    Q_INVOKABLE void refresh();

signals:
    void servicesChanged();
    void cardsChanged();
    // The cards were made afresh: figures a list shows beside them may have changed too.
    void refreshed();

protected:
    ScheduleListModel(QStringList roles, std::initializer_list<StoreProperty> watched, QObject* parent);
    // The cards of the books as they are now; called only with services.
    virtual std::vector<QVariantMap> rows() const { return {}; }
    // The list was given other services (or none): what it kept of the last ones goes.
    virtual void forget() {}
    // Runs after the cards were made afresh, before `refreshed`: a list with more than one set of
    // rows fills the others here (with services or without).
    virtual void afterRefresh() {}

private:
    ScreenServices* services_ = nullptr;
    RowListModel* cards_;
    std::vector<StoreProperty> watched_;
    QMetaObject::Connection watch_;
};

}  // namespace vorstel
