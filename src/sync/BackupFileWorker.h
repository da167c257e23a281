#pragma once
// BackupFileWorker: the backup-file steps a person starts (export into a chosen folder, reading a
// file to show what it holds, importing one) with their long part off the main thread, on the
// worker "com.vorstel.backup-files". The main thread takes only what it must (the books shared as
// they stand, the settings, the keys, the time); the worker reads the receipt files, encodes,
// seals and writes, or reads, opens and decodes; each outcome comes back on the main queue.
//
// An import replaces the books only after its safety copy is written: the copy is sealed and
// written on the archive's worker first, and the books are replaced in its completion (the store's
// own safety call then finds that copy), as a task of the store's save queue whose outcome comes
// back on the main queue. A copy that cannot be written leaves
// the books as they were and says so. A plain JSON file is never applied without acceptUnsealed:
// the outcome asks for it (needsUnsealedConsent) and the caller imports again once the person said
// yes.
//
// Thread-safety: main thread only; completions run there. The store must outlive the steps it was
// given. Destroying the worker waits for the step under way and drops every completion still due.

#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "store/AccountingStore.h"
#include "sync/BackupArchive.h"
#include "sync/CloudSyncService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorstel {

class BackupFileWorker {
public:
    using ReadOutcome = Result<CloudSyncService::BackupRead, CloudSyncService::BackupReadFailure>;

    static constexpr std::string_view queueLabel = "com.vorstel.backup-files";
    static constexpr std::string_view safetyCopyReason = "before-import";

    // `archive` writes the safety copy before an import; without one every import is refused.
    BackupFileWorker(CloudSyncService& files, BackupArchive* archive, MainQueue& main);
    ~BackupFileWorker();
    BackupFileWorker(const BackupFileWorker&) = delete;
    BackupFileWorker& operator=(const BackupFileWorker&) = delete;

    // exportLocalBackup: the same checks and outcome (the file, the receipts left out, or why
    // there is no file).
    void exportBooks(AccountingStore& store, CloudSyncService::ExportOptions options,
                     std::function<void(CloudSyncService::ExportOutcome)> done);
    // readLocalBackup: the payload and whether the file was sealed, or why it cannot be read.
    void read(std::filesystem::path file, std::optional<std::string> recoveryKey,
              std::function<void(ReadOutcome)> done);
    // importLocalBackup, with the safety copy written first off the main thread.
    void importBackup(std::filesystem::path file, AccountingStore& store, bool acceptUnsealed,
                      std::function<void(CloudSyncService::LocalImportResult)> done);

    // Returns once the worker's steps asked for so far are done; their completions are then
    // waiting on the main queue (an import's safety copy may still be on the archive's worker).
    void waitUntilIdle() { worker_.waitUntilIdle(); }

private:
    // Runs `work` on the worker and `then(result)` on the main queue while this object is there.
    template <class Work, class Then>
    void run(Work work, Then then);

    CloudSyncService& files_;
    BackupArchive* archive_;
    MainQueue& main_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    SerialQueue worker_{std::string(queueLabel)};  // last: joined first when this goes
};

}  // namespace vorstel
