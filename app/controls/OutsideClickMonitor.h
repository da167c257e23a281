#pragma once
// Closes a drop-down list that a control draws inside the window (the select's list, the date
// field's calendar) when the user presses the left mouse button anywhere in the window outside the
// control's own box (`field`) and outside the open list (`list`).
//
// While `active` it watches the presses that reach the box's window, before the window hands them
// to any item, and it never swallows one: an outside click emits `outsideClicked` and then still
// presses whatever lies under the pointer. Other buttons and keys close nothing. Each control has
// its own monitor, so with two lists open one click outside both closes both. The window is watched
// only while active, and no longer once the monitor is gone.
//
// The two frames are measured at the moment of the press, in the window's scene coordinates. Main
// thread only.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

class QQuickWindow;

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class OutsideClickMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged)

public:
    explicit OutsideClickMonitor(QObject* parent = nullptr);
    ~OutsideClickMonitor() override;

    // Whether a press of `button` at `point` closes the list: only the left button, and only
    // outside both frames. An empty (or missing) list frame holds no point.
    static bool closes(Qt::MouseButton button, QPointF point, QRectF field, QRectF list);

    bool active() const { return active_; }
    void setActive(bool active);
    QQuickItem* field() const;
    void setField(QQuickItem* field);
    QQuickItem* list() const;
    void setList(QQuickItem* list);

    // Whether a window is being watched now.
    bool isMonitoring() const { return !watched_.isNull(); }

signals:
    void activeChanged();
    void fieldChanged();
    void listChanged();
    void outsideClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void stop();

    bool active_ = false;
    QPointer<QQuickItem> field_;
    QPointer<QQuickItem> list_;
    QPointer<QQuickWindow> watched_;
};

}  // namespace vorstel
