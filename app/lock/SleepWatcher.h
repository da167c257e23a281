#pragma once
// SleepWatcher: tells the app lock that the computer is about to sleep. It listens on the system
// bus for the login manager's PrepareForSleep signal; PrepareForSleep(true) calls
// AppLockService::systemWillSleep() on the GUI thread (false, the wake-up, does nothing). Without
// a system bus nothing is heard and nothing happens.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "accounts/AppLockService.h"
#endif

#include <QObject>

namespace vorstel {

class SleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(AppLockService& lock, QObject* parent = nullptr);

    bool listening() const { return listening_; }

public slots:
    // The signal's handler.
    void prepareForSleep(bool sleeping);

private:
    AppLockService& lock_;
    bool listening_ = false;
};

}  // namespace vorstel
