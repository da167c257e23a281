#include "shell/ScreenWork.h"

namespace vorstel {

ScreenWork::ScreenWork(QObject& owner, SerialQueue& worker) : worker_(worker) { owner_->object = &owner; }

ScreenWork::~ScreenWork() {
    // An answer already posted goes with the owner's events when the owner goes, right after this.
    std::lock_guard lock(owner_->mutex);
    owner_->object = nullptr;
}

}  // namespace vorstel
