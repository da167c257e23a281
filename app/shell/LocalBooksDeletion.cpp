/*
 * Chains the emptying of the books, the removal of their receipt files on a worker and the
 * caller's `done`. While files are being removed, `pending_` holds that `done` and `removed_` the
 * shared outcome. The worker's answer and finishNow() both lead to conclude(), and the first to
 * arrive clears the two, so `done` runs once. setReceipts() has to come before resetAllData(),
 * which takes the names and leaves none for a later call.
 */
#include "shell/LocalBooksDeletion.h"

#include "shell/ReceiptAttaching.h"

#include <QPointer>

#include <utility>

namespace vorstel {

LocalBooksDeletion::LocalBooksDeletion(WorkspaceBooks& books, const ReceiptStorageService* receipts,
                                       const BackupArchive* archive)
    : books_(books), receipts_(receipts), archive_(archive), work_(*this, ReceiptAttaching::worker()) {}

void LocalBooksDeletion::writeSafetyBackup(std::string_view reason, std::function<void(bool written)> done) {
    books_.writeSafetyBackup(reason, std::move(done));
}

void LocalBooksDeletion::openBusiness(const Business& business,
                                      std::function<void(std::optional<std::string> failure)> done) {
    books_.openBusiness(business, std::move(done));
}

void LocalBooksDeletion::resetAllData(std::function<void(bool emptied)> done) {
    leftBehind_.clear();
    std::set<std::string> names = std::exchange(names_, {});
    books_.resetAllData(
        [self = QPointer(this), names = std::move(names), done = std::move(done)](bool emptied) mutable {
            // If this object has gone by the time the books answer, the caller still hears the
            // result, but no files are removed.
            if (self) self->removeAfterEmptying(emptied, std::move(names), std::move(done));
            else done(emptied);
        });
}

void LocalBooksDeletion::removeAfterEmptying(bool emptied, std::set<std::string> names,
                                             std::function<void(bool emptied)> done) {
    if (!emptied || !receipts_ || names.empty()) {
        done(emptied);
        return;
    }
    // The safety copy holds the files for a restore; those it left out stay.
    if (archive_)
        for (const std::string& leftOut : archive_->lastWriteLeftOut()) names.erase(leftOut);
    // The receipt worker is the one that copies files into the folder and changes its index of
    // given names, so the removals take their turn with those.
    pending_ = std::move(done);
    // The job works on its own copies of the folder service and the names, and shares only this
    // outcome, so it touches no member from the worker thread.
    auto removed = std::make_shared<Removed>();
    removed_ = removed;
    work_.run(
        [folder = *receipts_, names = std::vector<std::string>(names.begin(), names.end()), removed] {
            Removal removal = remove(folder, names);
            // Stored as well as returned: finishNow() reads it on the main thread without waiting
            // for the answer below to be delivered.
            std::lock_guard lock(removed->mutex);
            removed->removal = removal;
            return removal;
        },
        [this, removed](const Removal& removal) {
            // After finishNow() has concluded, `removed_` is empty or belongs to a newer deletion,
            // so a late answer is dropped.
            if (removed == removed_) conclude(removal);
        });
}

void LocalBooksDeletion::finishNow() {
    if (!pending_ || !removed_) return;
    work_.waitUntilIdle();
    std::optional<Removal> removal;
    {
        // The lock ends with this block, because conclude() lets go of `removed_` and could
        // otherwise destroy the mutex while it is held.
        std::lock_guard lock(removed_->mutex);
        removal = removed_->removal;
    }
    if (removal) conclude(*removal);
}

void LocalBooksDeletion::conclude(const Removal& removal) {
    removed_.reset();
    // Emptied before `done` runs, so code called from it already finds removingFiles() false.
    auto done = std::exchange(pending_, {});
    if (!done) return;
    // Set ahead of `done`, so the next step can already take the sentence. `receipts_` is present
    // here, since no removal starts without it.
    if (removal.failed > 0) leftBehind_ = leftBehindSentence(removal.failed, receipts_->folder(), removal.reason);
    done(true);
}

LocalBooksDeletion::Removal LocalBooksDeletion::remove(const ReceiptStorageService& folder,
                                                       const std::vector<std::string>& names) {
    Removal removal;
    for (const std::string& name : names) {
        std::string why = folder.removeReceipt(name);
        if (why.empty()) continue;
        // Only the first failure finds the count at 0: failures "A", "B" and "C" end as 3 with
        // reason "A". One failure does not stop the remaining files.
        if (removal.failed++ == 0) removal.reason = std::move(why);
    }
    return removal;
}

std::string LocalBooksDeletion::leftBehindSentence(std::size_t count, const std::filesystem::path& folder,
                                                   const std::string& reason) {
    const bool one = count == 1;
    return "Your books were deleted, but Vorstel couldn't remove " + std::to_string(count) +
           " of their receipt files from \u201c" + folder.string() + "\u201d (" + reason + "). " +
           (one ? "Delete it there yourself if it should not stay on this computer."
                : "Delete them there yourself if they should not stay on this computer.");
}

}  // namespace vorstel

#include "moc_LocalBooksDeletion.cpp"
