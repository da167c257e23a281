/*
 * Sorts an item's children by their y, either directly through restack or through a queued call
 * started by a change of the children. A flag folds a burst of changes into one pass, and the pass
 * reads the content when it runs, so content swapped in the meantime is the one sorted.
 */
#include "controls/ReadingOrder.h"

#include <algorithm>

namespace vorstel {

ReadingOrder::ReadingOrder(QObject* parent) : QObject(parent) {}

void ReadingOrder::setContent(QQuickItem* content) {
    if (content == content_) return;
    if (childrenConnection_) disconnect(childrenConnection_);
    content_ = content;
    if (content_) {
        childrenConnection_ = connect(content_, &QQuickItem::childrenChanged, this, &ReadingOrder::schedule);
        schedule();
    }
    emit contentChanged();
}

void ReadingOrder::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before sorting, so a change made during the pass can queue another one.
            scheduled_ = false;
            restack(content_);
        },
        Qt::QueuedConnection);
}

void ReadingOrder::restack(QQuickItem* content) {
    if (content == nullptr) return;
    QList<QQuickItem*> rows = content->childItems();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->y() < b->y(); });
    // stackAfter leaves an item that already follows its sibling where it is.
    for (qsizetype i = 1; i < rows.size(); ++i) rows[i]->stackAfter(rows[i - 1]);
}

}  // namespace vorstel

#include "moc_ReadingOrder.cpp"
