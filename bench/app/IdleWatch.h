#pragma once
// IdleWatch: what a window did while nobody touched it: the frames it put on screen and the
// process's processor time (every thread) over the time `wait` runs the event loop. The render
// thread reports frames under the threaded render loop, so they are counted where it reports them.
//
// GUI thread only; the window must outlive the watch.

#include "books/ProcessorTime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <atomic>
#include <functional>

namespace vorstel::bench {

struct IdleWatch {
    int frames = 0;
    double cpuSeconds = 0;
    double seconds = 0;

    // The share of one core the process used over the watch.
    double coreShare() const { return seconds > 0 ? cpuSeconds / seconds : 0; }

    static IdleWatch over(QQuickWindow* window, const std::function<void()>& wait) {
        std::atomic<int> frames{0};
        const QMetaObject::Connection counting = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
        const double cpuBefore = ProcessorTime::processSeconds();
        QElapsedTimer timer;
        timer.start();
        wait();
        IdleWatch watched;
        watched.cpuSeconds = ProcessorTime::processSeconds() - cpuBefore;
        watched.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        QObject::disconnect(counting);
        watched.frames = frames.load();
        return watched;
    }
};

}  // namespace vorstel::bench
