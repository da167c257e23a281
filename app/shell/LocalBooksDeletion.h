#pragma once
// LocalBooksDeletion: the books as "Delete local books" hands them to the account service's
// log-out. The safety copy and the emptying are the books' own; once the books are emptied, the
// receipt files they named (less those the safety copy left out over its size budget, of which no
// copy would be left) are removed on the receipt worker, and only then does the log-out go on to
// end the workspace, so the start screen comes once the books and their files are gone, and a
// restore started there never meets a removal still under way. A file that could not be removed
// stays where it is: the start screen says how many, where and why (`takeLeftBehind`). Books that
// could not be emptied keep their files. Leaving the program meanwhile waits for the removal and
// ends the workspace (`finishNow`).
//
// Made by the session, over its books; an answer from the worker after the session has gone is
// dropped.
//
// Thread-safety: main thread; the files are removed on the receipt worker.

#ifndef Q_MOC_RUN
#include "accounts/WorkspaceBooks.h"
#include "capture/ReceiptStorageService.h"
#include "sync/BackupArchive.h"
#endif
#include "controls/ScreenWork.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

class LocalBooksDeletion final : public QObject, public WorkspaceBooks {
    Q_OBJECT
public:
    // `receipts` and `archive` may be absent (books in memory).
    LocalBooksDeletion(WorkspaceBooks& books, const ReceiptStorageService* receipts, const BackupArchive* archive);

    // The receipt files the next emptying removes after it (the books' own, named before they go).
    void setReceipts(std::set<std::string> names) { names_ = std::move(names); }

    void writeSafetyBackup(std::string_view reason, std::function<void(bool written)> done) override;
    void resetAllData(std::function<void(bool emptied)> done) override;
    void openBusiness(const Business& business, std::function<void(std::optional<std::string> failure)> done) override;

    // The ways out: a removal under way is waited for, and the log-out goes on at once, so the
    // books a person asked to delete never open again signed in.
    void finishNow();
    // Whether the books are emptied and their files are being removed (what finishNow waits for).
    bool removingFiles() const { return pending_ && removed_; }

    // What the last deletion could not remove, as the start screen says it; empty when nothing was
    // left. Taken once.
    std::string takeLeftBehind() { return std::exchange(leftBehind_, {}); }

    // The sentence for `count` receipt files left in `folder`, the first failure's reason given.
    static std::string leftBehindSentence(std::size_t count, const std::filesystem::path& folder,
                                          const std::string& reason);

private:
    // Files that could not be removed and the first reason; on the receipt worker.
    struct Removal {
        std::size_t failed = 0;
        std::string reason;
    };
    // The books' answer: the files go once they are emptied, and the log-out goes on after them.
    void removeAfterEmptying(bool emptied, std::set<std::string> names, std::function<void(bool emptied)> done);
    static Removal remove(const ReceiptStorageService& folder, const std::vector<std::string>& names);
    // The removal is over: says what stayed and lets the log-out go on, once.
    void conclude(const Removal& removal);

    // The outcome of the removal under way, as the worker left it (finishNow reads it).
    struct Removed {
        std::mutex mutex;
        std::optional<Removal> removal;
    };

    WorkspaceBooks& books_;
    const ReceiptStorageService* receipts_;
    const BackupArchive* archive_;
    std::set<std::string> names_;
    std::string leftBehind_;
    // The log-out's next step while the files are being removed, and their outcome.
    std::function<void(bool emptied)> pending_;
    std::shared_ptr<Removed> removed_;
    ScreenWork work_;
};

}  // namespace vorstel
