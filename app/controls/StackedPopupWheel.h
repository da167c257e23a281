#pragma once
// StackedPopupWheel: makes the mouse wheel scroll what lies under the pointer in a popup that is
// open over another popup (the statement import over the first-run sheet, a sheet's own dialog over
// the sheet).
//
// With more than one popup open and a modal one among the lower ones, Qt Quick 6.4 hands a wheel
// turned over the upper popup to none of its items: its lists and pages cannot be scrolled by wheel
// (dragging and the scroll bar still work). While two or more popups are open, this watches the
// wheel events that reach the window, before the window hands them to any item. When the pointer is
// over an item of the uppermost popup under it, and every popup above that one lets input through
// (is not modal), the event goes to the items under the pointer, innermost first, as the window
// would hand it on, until one takes it; the window then does nothing more with it. In every other
// case (one popup or none, the pointer outside every popup, a modal popup above) the window handles
// the wheel itself.
//
// Put one on the window once (WindowLoader does); it goes with the window. Main thread only.

#include <QList>
#include <QObject>
#include <QPointF>

class QQuickItem;
class QQuickWindow;
class QWheelEvent;

namespace vorstel {

class StackedPopupWheel : public QObject {
    Q_OBJECT
public:
    explicit StackedPopupWheel(QQuickWindow* window);

    // The items that should scroll for a wheel at `scenePoint` of `window`, in the order the wheel
    // is offered to them (innermost first), or empty when the window should handle it itself.
    static QList<QQuickItem*> receivers(QQuickWindow* window, QPointF scenePoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool offer(QQuickItem* item, const QWheelEvent& wheel);
};

}  // namespace vorstel
