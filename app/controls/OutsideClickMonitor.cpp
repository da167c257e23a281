/*
 * Watches the field's window through an event filter and decides for each press whether it fell
 * outside both frames. Activation and a change of field pass through start(), which first drops
 * the old window, so the filter is never left on two windows. Field, list and window are held by
 * guarded pointers that turn null when their object is destroyed.
 */
#include "controls/OutsideClickMonitor.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace vorstel {
namespace {

// A missing or hidden item gives an empty frame, which holds no point.
QRectF sceneFrame(const QQuickItem* item) {
    if (item == nullptr || !item->isVisible()) return {};
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

bool holds(const QRectF& frame, QPointF point) {
    // An empty frame (a list that is not showing) holds nothing.
    return !frame.isEmpty() && frame.contains(point);
}

}  // namespace

OutsideClickMonitor::OutsideClickMonitor(QObject* parent) : QObject(parent) {}

OutsideClickMonitor::~OutsideClickMonitor() { stop(); }

bool OutsideClickMonitor::closes(Qt::MouseButton button, QPointF point, QRectF field, QRectF list) {
    if (button != Qt::LeftButton) return false;
    return !holds(field, point) && !holds(list, point);
}

void OutsideClickMonitor::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_) start();
    else stop();
    emit activeChanged();
}

QQuickItem* OutsideClickMonitor::field() const { return field_.data(); }

void OutsideClickMonitor::setField(QQuickItem* field) {
    if (field == field_) return;
    field_ = field;
    // The new field may sit in another window, so the watch moves with it. A new list needs no
    // restart, since its frame is read at each press.
    if (active_) start();
    emit fieldChanged();
}

QQuickItem* OutsideClickMonitor::list() const { return list_.data(); }

void OutsideClickMonitor::setList(QQuickItem* list) {
    if (list == list_) return;
    list_ = list;
    emit listChanged();
}

void OutsideClickMonitor::start() {
    // Never more than one watched window per monitor.
    stop();
    if (field_.isNull() || field_->window() == nullptr) return;
    watched_ = field_->window();
    watched_->installEventFilter(this);
}

void OutsideClickMonitor::stop() {
    if (watched_.isNull()) return;
    watched_->removeEventFilter(this);
    watched_.clear();
}

bool OutsideClickMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Items receive their events directly, not through the window, so each press is seen once here.
    if (event->type() != QEvent::MouseButtonPress || watched != watched_.data()) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (closes(press->button(), press->scenePosition(), sceneFrame(field_), sceneFrame(list_))) emit outsideClicked();
    // Returning false lets the press travel on to the items, whether or not it closed the list.
    return false;
}

}  // namespace vorstel

#include "moc_OutsideClickMonitor.cpp"
