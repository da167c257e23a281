#pragma once
// QtMainQueue: the core's MainQueue over the Qt event loop of the thread that made it (the GUI
// thread). post() and postAfter() may be called from any thread; tasks run on that loop, one at a
// time, in posting order for tasks due at the same moment.

#include "platform/MainQueue.h"

#include <QObject>

namespace vorstel {

class QtMainQueue final : public MainQueue {
public:
    QtMainQueue();
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void post(std::function<void()> task) override;
    TimerHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

private:
    // Lives on the GUI thread; queued calls to it run there. Deleting it drops tasks not yet run.
    QObject* receiver_;
};

}  // namespace vorstel
