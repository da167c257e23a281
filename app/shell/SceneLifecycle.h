#pragma once
// SceneLifecycle: the window's scene phases and the ways out of the process, as they touch the
// books. Hidden or minimised is "background": the books are handed to their writers at once,
// without waiting for the writes. Shown again is "active". Losing the keyboard focus is "inactive"
// and does nothing. Quitting, a termination signal and the end of the desktop session all save the
// books at once, waiting until they are written (the process ends next), and exactly once however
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

    // `saveForExit` writes the books and returns once they are written (the session's saveNow);
    // `saveInBackground` starts the same writes without waiting for them (saveSoon).
    SceneLifecycle(std::function<void()> saveForExit, std::function<void()> saveInBackground,
                   QObject* parent = nullptr);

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

    std::function<void()> saveForExit_;
    std::function<void()> saveInBackground_;
    Phase phase_ = Phase::active;
    bool savedForExit_ = false;
};

}  // namespace vorstel
