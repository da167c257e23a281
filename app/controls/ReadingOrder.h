#pragma once
// Keeps the children of one item in the order they lie down the page, top first. Tab and
// Shift+Tab follow the order of an item's children, and a list (ListView) adds each row it makes
// after all the others: rows made as the person scrolls back up would come last, so the keys would
// jump over them. FocusInView keeps its area's content in order with this.
//
// The order is put right once per turn of the event loop after the children change (a list makes
// and drops several rows at a time, and places each just after making it), and at once when asked.
// Children at the same height keep their order. Main thread only.

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ReadingOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* content READ content WRITE setContent NOTIFY contentChanged)

public:
    explicit ReadingOrder(QObject* parent = nullptr);

    QQuickItem* content() const { return content_.data(); }
    void setContent(QQuickItem* content);

    // Puts `content`'s children in the order of their top edges.
    static void restack(QQuickItem* content);

signals:
    void contentChanged();

private:
    void schedule();

    QPointer<QQuickItem> content_;
    QMetaObject::Connection childrenConnection_;
    bool scheduled_ = false;
};

}  // namespace vorstel
