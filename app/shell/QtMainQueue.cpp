#include "shell/QtMainQueue.h"

#include <QMetaObject>
#include <QTimer>

namespace vorstel {

QtMainQueue::QtMainQueue() : receiver_(new QObject) {}

QtMainQueue::~QtMainQueue() { delete receiver_; }

void QtMainQueue::post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        receiver_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

TimerHandle QtMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    TimerHandle handle = makeHandle();
    // The timer has to start on the receiver's thread, so the start itself is queued there.
    QObject* receiver = receiver_;
    QMetaObject::invokeMethod(
        receiver,
        [receiver, delay, handle, task = std::move(task)]() mutable {
            QTimer::singleShot(delay, receiver, [handle, task = std::move(task)] {
                if (isLive(handle)) task();
            });
        },
        Qt::QueuedConnection);
    return handle;
}

}  // namespace vorstel
