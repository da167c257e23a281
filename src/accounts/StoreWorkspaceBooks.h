#pragma once
// The store as the account service's WorkspaceBooks: the safety backup, the reset and opening a
// business go through the store's own operations. The safety backup copies the books on disk when
// the store could not read them (then it holds next to nothing in memory), else the store's books,
// off the main thread.
//
// Thread-safety: main thread, like the store.

#include "accounts/WorkspaceBooks.h"
#include "store/AccountingStore.h"

#include <functional>
#include <memory>
#include <string_view>

namespace vorstel {

class StoreWorkspaceBooks final : public WorkspaceBooks {
public:
    StoreWorkspaceBooks(AccountingStore& store, SafetyBackupWriter* backups) : store_(store), backups_(backups) {}
    ~StoreWorkspaceBooks() override { alive_.reset(); }
    StoreWorkspaceBooks(const StoreWorkspaceBooks&) = delete;
    StoreWorkspaceBooks& operator=(const StoreWorkspaceBooks&) = delete;

    // Books changed while their copy was written are copied again, so the copy told of holds them.
    void writeSafetyBackup(std::string_view reason, std::function<void(bool written)> done) override;
    void resetAllData(std::function<void(bool emptied)> done) override;
    void openBusiness(const Business& business, std::function<void(std::optional<std::string> failure)> done) override;

private:
    AccountingStore& store_;
    SafetyBackupWriter* backups_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // copies answer only while this is there
};

}  // namespace vorstel
