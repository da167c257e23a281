/*
 * Collects the store's synchronous notices in a set and announces them together from the event
 * loop.
 */
#include "shell/StoreBridge.h"

#include <QMetaObject>

namespace vorstel {

StoreBridge::StoreBridge(AccountingStore& store, QObject* parent) : QObject(parent), store_(store) {
    token_ = store_.subscribe([this](StoreChange change) {
        pending_.insert(change);
        if (scheduled_) return;
        // Later notices in the burst only join the set; one queued call serves them all.
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &StoreBridge::announce, Qt::QueuedConnection);
    });
}

StoreBridge::~StoreBridge() { store_.unsubscribe(token_); }

QMetaObject::Connection StoreBridge::onChange(QObject* context, std::initializer_list<StoreProperty> properties,
                                              std::function<void()> react) {
    return connect(this, &StoreBridge::changed, context,
                   [this, wanted = std::set<StoreProperty>(properties), react = std::move(react)] {
                       // Stops at the first match, so `react` runs once even when several wanted
                       // properties changed.
                       for (StoreProperty property : wanted)
                           if (didChange(property)) return react();
                   });
}

void StoreBridge::announce() {
    scheduled_ = false;
    // Swapped out before the signal: a change made by a slot lands in `pending_` and queues
    // another announcement.
    announcing_.swap(pending_);
    pending_.clear();
    emit changed();
    announcing_.clear();
}

}  // namespace vorstel

#include "moc_StoreBridge.cpp"
