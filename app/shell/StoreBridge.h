#pragma once
// StoreBridge: the accounting store's change notices as a Qt signal. The store tells its observers
// synchronously after every single change, and loading or replacing the books changes a dozen
// properties in a row; the bridge gathers them and emits `changed` once, on the next turn of the
// Qt event loop, so that the view models recompute their figures once per burst.
//
// Thread-safety: GUI thread only, like the store. The store must outlive the bridge.

// moc reads only the Qt parts; the core headers pull in library headers it cannot parse.
#ifndef Q_MOC_RUN
#include "store/AccountingStore.h"
#endif

#include <QObject>

#include <functional>
#include <initializer_list>
#include <set>

namespace vorstel {

class StoreBridge final : public QObject {
    Q_OBJECT
public:
    explicit StoreBridge(AccountingStore& store, QObject* parent = nullptr);
    ~StoreBridge() override;

    AccountingStore& store() const { return store_; }
    // Whether `property` changed in the burst now being announced (valid inside `changed`).
    bool didChange(StoreProperty property) const { return announcing_.count(property) > 0; }
    // Runs `react` in `context` after each burst that changed any of `properties`; the connection
    // ends with `context` or when disconnected.
    QMetaObject::Connection onChange(QObject* context, std::initializer_list<StoreProperty> properties,
                                     std::function<void()> react);

signals:
    void changed();

private:
    void announce();

    AccountingStore& store_;
    AccountingStore::SubscriptionToken token_ = 0;
    std::set<StoreProperty> pending_;
    std::set<StoreProperty> announcing_;
    bool scheduled_ = false;
};

}  // namespace vorstel
