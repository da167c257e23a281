#include "accounts/StoreWorkspaceBooks.h"

#include "kit/Log.h"

#include <string>

namespace vorstel {

void StoreWorkspaceBooks::writeSafetyBackup(std::string_view reason, std::function<void(bool written)> done) {
    // Without a backup writer no copy can be made, and the books must not be replaced unguarded.
    if (!backups_) return done(false);
    // Books whose snapshot or journal could not be read hold little or nothing of them in memory:
    // the copy is made of the books file, unreadable parts and all.
    if (store_.isQuarantined() || store_.isDamaged())
        return done(backups_->safetyCopyOfBooksFile(store_.database(), reason));
    // Written off the window's thread, which may change the books meanwhile: the copy told of must
    // hold the books as they then stand.
    auto copied = std::make_shared<const AccountingStore::SharedBook>(store_.sharedBook());
    backups_->safetySnapshotThen(store_, reason,
                                 [this, copied, reason = std::string(reason), done = std::move(done),
                                  alive = std::weak_ptr<bool>(alive_)](bool written) mutable {
                                     if (!alive.lock()) return;
                                     if (!written || *copied == store_.sharedBook()) return done(written);
                                     writeSafetyBackup(reason, std::move(done));
                                 });
}

void StoreWorkspaceBooks::resetAllData(std::function<void(bool emptied)> done) {
    // Emptied on the save queue, after the saves already handed to it; the answer comes on the main
    // queue.
    store_.resetAllData([done = std::move(done)](StoreResult reset) {
        if (!reset) log::error("AccountingStore", "The books could not be reset: {}", description(reset.error()));
        done(reset.ok());
    });
}

void StoreWorkspaceBooks::openBusiness(const Business& business,
                                       std::function<void(std::optional<std::string> failure)> done) {
    // Copied first: the argument may be the store's own business, which loading replaces. The
    // books are read on the save queue, behind a change still waiting for its write (it reaches
    // the file under the business it was made in); the store answers only while it is there.
    AccountingStore& store = store_;
    store_.loadDataOnWorker([&store, opened = business, done = std::move(done)](std::optional<std::string> failure) {
        if (!failure) store.adoptOpenedBusiness(opened);
        if (done) done(std::move(failure));
    });
}

}  // namespace vorstel
