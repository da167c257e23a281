#pragma once
// The store as the account service's WorkspaceBooks: the safety backup, the reset and opening a
// business go through the store's own operations. The safety backup copies the books on disk when
// the store could not read them (then it holds next to nothing in memory), else the store's books.
//
// Thread-safety: main thread, like the store.

#include "accounts/WorkspaceBooks.h"
#include "store/AccountingStore.h"

namespace vorstel {

class StoreWorkspaceBooks final : public WorkspaceBooks {
public:
    StoreWorkspaceBooks(AccountingStore& store, SafetyBackupWriter* backups) : store_(store), backups_(backups) {}

    bool writeSafetyBackup(std::string_view reason) override;
    void resetAllData(std::function<void(bool emptied)> done) override;
    void openBusiness(const Business& business) override;

private:
    AccountingStore& store_;
    SafetyBackupWriter* backups_;
};

}  // namespace vorstel
