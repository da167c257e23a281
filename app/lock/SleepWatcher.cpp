/*
 * Subscribes to the login manager's sleep signal at construction and passes each going-to-sleep
 * announcement to the lock service; a missing bus or refused subscription is logged and leaves
 * `listening_` false.
 */
#include "lock/SleepWatcher.h"

#include "kit/Log.h"

#include <QDBusConnection>

namespace vorstel {

SleepWatcher::SleepWatcher(AppLockService& lock, QObject* parent) : QObject(parent), lock_(lock) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        log::info("SleepWatcher", "no system bus: the lock does not hear the computer go to sleep");
        return;
    }
    // The slot is matched by its text at run time, so its name and bool parameter must stay in
    // step with this string.
    listening_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                             SLOT(prepareForSleep(bool)));
    if (!listening_) log::info("SleepWatcher", "the login manager's sleep signal cannot be followed");
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (!sleeping) return;
    log::info("SleepWatcher", "the computer is going to sleep");
    lock_.systemWillSleep();
}

}  // namespace vorstel

#include "moc_SleepWatcher.cpp"
