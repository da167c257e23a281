#include "shell/SceneLifecycle.h"

#include "kit/Log.h"

#include <QEvent>

namespace vorstel {

SceneLifecycle::SceneLifecycle(std::function<void()> saveForExit, std::function<void()> saveInBackground,
                               QObject* parent)
    : QObject(parent), saveForExit_(std::move(saveForExit)), saveInBackground_(std::move(saveInBackground)) {}

QString SceneLifecycle::phaseName() const {
    switch (phase_) {
        case Phase::active: return QStringLiteral("active");
        case Phase::inactive: return QStringLiteral("inactive");
        case Phase::background: return QStringLiteral("background");
    }
    return {};
}

void SceneLifecycle::watch(QWindow* window) {
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, &SceneLifecycle::visibilityChanged);
    connect(window, &QWindow::activeChanged, this, [this, window] { activeChanged(window->isActive()); });
}

bool SceneLifecycle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) leaving();
    return QObject::eventFilter(watched, event);
}

void SceneLifecycle::visibilityChanged(QWindow::Visibility visibility) {
    if (visibility == QWindow::Hidden || visibility == QWindow::Minimized) enter(Phase::background);
    else if (phase_ == Phase::background) enter(Phase::active);
}

void SceneLifecycle::activeChanged(bool active) {
    if (phase_ == Phase::background) return;  // only showing the window again leaves the background
    enter(active ? Phase::active : Phase::inactive);
}

void SceneLifecycle::enter(Phase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    // A window hidden on the way out was saved by leaving() already.
    if (phase_ == Phase::background && !savedForExit_) {
        log::info("SceneLifecycle", "window went to the background: saving the books");
        // A handler of the window: the writes start, the window's thread does not wait for them.
        saveInBackground_();
    }
    emit phaseChanged();
}

void SceneLifecycle::leaving() {
    if (savedForExit_) return;
    savedForExit_ = true;
    log::info("SceneLifecycle", "leaving: saving the books");
    // The one place the window's thread waits for the writes: the process ends next, and must not
    // end before the books are on disk.
    saveForExit_();
}

}  // namespace vorstel

#include "moc_SceneLifecycle.cpp"
