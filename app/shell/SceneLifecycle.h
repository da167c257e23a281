#pragma once
// SceneLifecycle: the window's scene phases and the ways out of the process, as they touch the
// books. Hidden or minimised is "background": the books are saved at once. Shown again is
// "active". Losing the keyboard focus is "inactive" and does nothing. Quitting, a termination
// signal and the end of the desktop session all save the books at once, and exactly once however
// many of them arrive.
//
// Thread-safety: GUI thread only.

#include <QObject>
#include <QWindow>

#include <functional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class SceneLifecycle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
public:
    enum class Phase { active, inactive, background };

    // `saveNow` writes the books at once (the store's saveDataNow).
    explicit SceneLifecycle(std::function<void()> saveNow, QObject* parent = nullptr);

    Phase phase() const { return phase_; }
    QString phaseName() const;

    // Follows a window: its visibility, whether it is the active window, and its closing (the way
    // out that comes before the window is hidden).
    void watch(QWindow* window);
    void visibilityChanged(QWindow::Visibility visibility);
    void activeChanged(bool active);

    // The process is on its way out (window closed, quit, signal or session end): saves once, and
    // the window hidden on the way out saves nothing more.
    void leaving();
    bool savedForExit() const { return savedForExit_; }

signals:
    void phaseChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(Phase phase);

    std::function<void()> saveNow_;
    Phase phase_ = Phase::active;
    bool savedForExit_ = false;
};

}  // namespace vorstel
