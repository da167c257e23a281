#include "store/StoreWorkspaceBooks.h"

#include "platform/Log.h"

namespace vorstel {

bool StoreWorkspaceBooks::writeSafetyBackup(std::string_view reason) {
    // Without a backup writer no copy can be made, and the books must not be replaced unguarded.
    return backups_ && backups_->safetySnapshot(store_, reason);
}

void StoreWorkspaceBooks::resetAllData() {
    if (auto reset = store_.resetAllData(); !reset)
        log::error("AccountingStore", "The books could not be reset: {}", description(reset.error()));
}

void StoreWorkspaceBooks::openBusiness(const Business& business) {
    store_.loadData();
    store_.setCurrentBusiness(business);
    if (!store_.readOnlyReason()) store_.saveData();
}

}  // namespace vorstel
