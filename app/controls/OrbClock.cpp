/*
 * Serves either the frozen time or the running timer, the frozen one first.
 */
#include "controls/OrbClock.h"

#include <QElapsedTimer>

namespace vorstel {

std::optional<double>& OrbClock::frozen() {
    static std::optional<double> value;
    return value;
}

double OrbClock::now() {
    if (frozen()) return *frozen();
    // Starts at the first unfrozen read and keeps running through later freezes, so a release does
    // not resume from the frozen value.
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void OrbClock::freezeAt(double seconds) { frozen() = seconds; }

void OrbClock::release() { frozen().reset(); }

}  // namespace vorstel
