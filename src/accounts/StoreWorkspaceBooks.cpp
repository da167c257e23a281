#include "accounts/StoreWorkspaceBooks.h"

#include "kit/Log.h"

namespace vorstel {

bool StoreWorkspaceBooks::writeSafetyBackup(std::string_view reason) {
    // Without a backup writer no copy can be made, and the books must not be replaced unguarded.
    if (!backups_) return false;
    // Books whose snapshot or journal could not be read hold little or nothing of them in memory:
    // the copy is made of the books file, unreadable parts and all.
    if (store_.isQuarantined() || store_.isDamaged()) return backups_->safetyCopyOfBooksFile(store_.database(), reason);
    return backups_->safetySnapshot(store_, reason);
}

void StoreWorkspaceBooks::resetAllData() {
    if (auto reset = store_.resetAllData(); !reset)
        log::error("AccountingStore", "The books could not be reset: {}", description(reset.error()));
}

void StoreWorkspaceBooks::openBusiness(const Business& business) {
    // Copied first: the argument may be the store's own business, which loading replaces.
    const Business opened = business;
    // A change still waiting for its debounced write reaches the file under the business it was
    // made in, before the books are read again.
    if (store_.hasPendingSave()) store_.saveDataNow();
    store_.loadData();
    store_.adoptOpenedBusiness(opened);
}

}  // namespace vorstel
