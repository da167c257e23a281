#pragma once
// The thinking orb's drawing: one painted item that asks the frame pipeline (src/orb) for the frame
// of its state at the elapsed time and paints the lines, then the dots, antialiased. It repaints on
// every animation tick only while it runs: shown in a shown window, not paused, reduce motion off and
// with a size and speed above 0. Paused or still, it keeps its last pose. The clock starts on the
// first appearance and never restarts: a new state, size, speed or theme continues from it.

#include "orb/OrbPipeline.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <memory>

#include <QtQml/qqmlregistration.h>

class QAbstractAnimation;

namespace vorstel {

class ThinkingOrbCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // "working", "searching", … ; any other text draws as `working`.
    Q_PROPERTY(QString orbState READ orbState WRITE setOrbState NOTIFY orbStateChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    // "auto", "dark" or "light".
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    // Whether the desktop's colours are dark, for the `auto` theme.
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY themeChanged)
    Q_PROPERTY(QString label READ label NOTIFY orbStateChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool isInline READ isInline NOTIFY isInlineChanged)

public:
    explicit ThinkingOrbCanvas(QQuickItem* parent = nullptr);
    ~ThinkingOrbCanvas() override;

    QString orbState() const { return orbState_; }
    void setOrbState(const QString& state);
    double speed() const { return speed_; }
    void setSpeed(double speed);
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    QString theme() const { return theme_; }
    void setTheme(const QString& theme);
    bool systemDark() const { return systemDark_; }
    void setSystemDark(bool dark);
    QString label() const;
    bool running() const { return running_; }
    bool isInline() const;

    // The square side the frame is drawn on: the smaller of width and height.
    double side() const;
    // The elapsed pace the next frame is drawn at.
    double pace() const;
    // The frame the next paint draws, and that paint on a transparent picture of the item's size.
    orb::OrbFrame currentFrame() const;
    QImage render() const;

    void paint(QPainter* painter) override;

signals:
    void orbStateChanged();
    void speedChanged();
    void pausedChanged();
    void themeChanged();
    void runningChanged();
    void isInlineChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    void draw(QPainter& painter) const;
    void updateRunning();
    void watchWindow(QQuickWindow* window);

    QString orbState_ = "breathing";
    orb::OrbState state_ = orb::OrbState::Breathing;
    double speed_ = 1;
    bool paused_ = false;
    QString theme_ = "auto";
    bool systemDark_ = false;
    bool running_ = false;
    double startTime_ = -1;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<QAbstractAnimation> ticker_;
};

}  // namespace vorstel
