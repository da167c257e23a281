#include "controls/StackedPopupWheel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>

namespace vorstel {
namespace {

// The window's overlay: the item Qt Quick lays every popup on, a child of the content item.
QQuickItem* overlayOf(QQuickWindow* window) {
    if (window == nullptr || window->contentItem() == nullptr) return nullptr;
    for (QQuickItem* child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay")) return child;
    return nullptr;
}

// Children in the order they are drawn: by z, then in the order they were added.
QList<QQuickItem*> paintOrder(const QQuickItem* item) {
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    return children;
}

bool holds(const QQuickItem* item, QPointF scenePoint) { return item->contains(item->mapFromScene(scenePoint)); }

// Whether a popup lets input through to what lies below it. A popup item's popup is its owner;
// one whose popup cannot be told is taken as modal.
bool letsInputThrough(const QQuickItem* popupItem) {
    const QObject* popup = popupItem->parent();
    if (popup == nullptr || !popup->inherits("QQuickPopup")) return false;
    return !popup->property("modal").toBool();
}

// The innermost visible, enabled item under the point, and the items it lies in up to `top`.
void itemsUnder(QQuickItem* item, QPointF scenePoint, QList<QQuickItem*>& chain) {
    chain.prepend(item);
    const QList<QQuickItem*> children = paintOrder(item);
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QQuickItem* child = *it;
        if (!child->isVisible() || !child->isEnabled() || !holds(child, scenePoint)) continue;
        itemsUnder(child, scenePoint, chain);
        return;
    }
}

}  // namespace

StackedPopupWheel::StackedPopupWheel(QQuickWindow* window) : QObject(window) {
    if (window != nullptr) window->installEventFilter(this);
}

QList<QQuickItem*> StackedPopupWheel::receivers(QQuickWindow* window, QPointF scenePoint) {
    QQuickItem* overlay = overlayOf(window);
    if (overlay == nullptr) return {};
    QList<QQuickItem*> popups;
    for (QQuickItem* child : paintOrder(overlay))
        if (child->isVisible() && child->inherits("QQuickPopupItem")) popups.append(child);
    if (popups.size() < 2) return {};
    for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
        QQuickItem* popup = *it;
        if (holds(popup, scenePoint)) {
            QList<QQuickItem*> chain;
            itemsUnder(popup, scenePoint, chain);
            return chain;
        }
        if (!letsInputThrough(popup)) return {};
    }
    return {};
}

bool StackedPopupWheel::offer(QQuickItem* item, const QWheelEvent& wheel) {
    QWheelEvent local(item->mapFromScene(wheel.scenePosition()), wheel.globalPosition(), wheel.pixelDelta(),
                      wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                      wheel.source(), wheel.pointingDevice());
    local.setTimestamp(wheel.timestamp());
    local.setAccepted(true);
    QCoreApplication::sendEvent(item, &local);
    return local.isAccepted();
}

bool StackedPopupWheel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    const auto* wheel = static_cast<const QWheelEvent*>(event);
    const QList<QQuickItem*> chain = receivers(window, wheel->scenePosition());
    if (chain.isEmpty()) return false;
    for (QQuickItem* item : chain)
        if (offer(item, *wheel)) break;
    // Over the upper popup the window would have handed it to no item; nothing else wants it.
    return true;
}

}  // namespace vorstel

#include "moc_StackedPopupWheel.cpp"
