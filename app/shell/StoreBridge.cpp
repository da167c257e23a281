#include "shell/StoreBridge.h"

#include <QMetaObject>

namespace vorstel {

StoreBridge::StoreBridge(AccountingStore& store, QObject* parent) : QObject(parent), store_(store) {
    token_ = store_.subscribe([this](StoreChange change) {
        pending_.insert(change);
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &StoreBridge::announce, Qt::QueuedConnection);
    });
}

StoreBridge::~StoreBridge() { store_.unsubscribe(token_); }

void StoreBridge::announce() {
    scheduled_ = false;
    announcing_.swap(pending_);
    pending_.clear();
    emit changed();
    announcing_.clear();
}

}  // namespace vorstel
