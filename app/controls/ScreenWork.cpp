#include "controls/ScreenWork.h"

#include <QMetaObject>

namespace vorstel {

ScreenWork::ScreenWork(QObject& owner, SerialQueue& worker) : worker_(worker) { owner_->object = &owner; }

ScreenWork::~ScreenWork() {
    // An answer already posted goes with the owner's events when the owner goes, right after this.
    std::lock_guard lock(owner_->mutex);
    owner_->object = nullptr;
}

void ScreenWork::post(const std::shared_ptr<Owner>& owner, std::function<void()> step) {
    std::lock_guard lock(owner->mutex);
    if (!owner->object) return;
    QMetaObject::invokeMethod(owner->object, std::move(step), Qt::QueuedConnection);
}

}  // namespace vorstel
