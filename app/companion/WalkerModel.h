#pragma once
// WalkerModel: the companion in following mode, walking over the window to the text field that has
// the keyboard focus and standing just above it, near its right end. Each step covers 12 % of the
// way left; stopped, the character stands, waves after 1.5 s and sits after 8 s, and stands again
// when the person types. The window's character (a floating CompanionView) is handed the walk, the
// lean, the facing, the speed and the pose; it shows only while there is a field to stand at.
//
// step() is one step of the walk, from where the field wants the character, the height of the
// window's content and the length of the focused text; tick(), from a 16 ms timer in the window,
// takes one step for every 1/60 s that has passed, so the pace does not depend on the frame rate.
// Coordinates are the overlay's (the window's content): origin top-left, y growing downward.
//
// Main thread only.

#include "companion/CompanionMood.h"
#include "companion/FocusProbe.h"

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vorstel {

class WalkerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item whose coordinates the walker walks in; its window is the one looked in.
    Q_PROPERTY(QQuickItem* overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    // While shown, the timer runs.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QPointF pos READ pos NOTIFY posChanged)
    Q_PROPERTY(bool walking READ walking NOTIFY walkChanged)
    Q_PROPERTY(qreal lean READ lean NOTIFY walkChanged)
    Q_PROPERTY(qreal facing READ facing NOTIFY walkChanged)
    Q_PROPERTY(qreal speed READ speed NOTIFY walkChanged)
    Q_PROPERTY(QString pose READ poseName NOTIFY walkChanged)
    // A field to stand at exists; the shell's flag, which the walker starts from and writes.
    Q_PROPERTY(bool atField READ atField WRITE setAtField NOTIFY atFieldChanged)

public:
    explicit WalkerModel(QObject* parent = nullptr);
    // Tests hand in the probe and the seconds (which only move forward).
    WalkerModel(FocusProbe* probe, std::function<double()> seconds, QObject* parent = nullptr);
    ~WalkerModel() override;

    // Where the character stands at a field: 85 % along it and 31 points above its top. Nothing
    // for a field no wider than 20 or no taller than 8, out of view, or not in the content's own
    // window (another window, a popup or a modal card over it).
    static std::optional<QPointF> target(const std::optional<FieldSight>& field, QSizeF content);

    // One step toward `target` (none: no field to stand at), in a window content `contentHeight`
    // high, with the focused text `textLength` characters long (-1: none).
    void step(const std::optional<QPointF>& target, qreal contentHeight, int textLength);
    // Takes the steps due since the last tick from what the probe sees; nothing at all without a
    // window.
    Q_INVOKABLE void tick();

    QQuickItem* overlay() const { return overlay_; }
    void setOverlay(QQuickItem* overlay);
    bool running() const { return timer_.isActive(); }
    void setRunning(bool running);
    QPointF pos() const { return pos_; }
    bool walking() const { return walking_; }
    qreal lean() const { return lean_; }
    qreal facing() const { return facing_; }
    qreal speed() const { return speed_; }
    companion::Pose pose() const { return pose_; }
    QString poseName() const;
    bool atField() const { return atField_; }
    void setAtField(bool atField);
    int still() const { return still_; }

signals:
    void overlayChanged();
    void runningChanged();
    void posChanged();
    void walkChanged();
    void atFieldChanged();

private:
    double now() const;
    FocusProbe* probe();

    FocusProbe* probe_ = nullptr;
    std::unique_ptr<WindowFocusProbe> ownProbe_;
    QPointer<QQuickWindow> ownProbeWindow_;
    std::function<double()> seconds_;
    QElapsedTimer monotonic_;
    QPointer<QQuickItem> overlay_;
    QTimer timer_;
    // When the steps were first counted, and how many have been taken since.
    std::optional<double> since_;
    long long taken_ = 0;

    QPointF pos_{200, 200};
    bool walking_ = false;
    qreal lean_ = 0;
    qreal facing_ = 1;
    qreal speed_ = 0;
    companion::Pose pose_ = companion::Pose::walk;
    bool atField_ = false;
    int lastLen_ = -1;
    int still_ = 0;
};

}  // namespace vorstel
