/*
 * Each step takes what it needs from the store or file service on the calling thread, hands a
 * self-contained job to the worker queue, and gets the result back through the main queue. Export
 * and read are one such hop; an import chains three, reading first, then the archive's safety
 * copy, then the replacement. Completions hold a weak pointer to one shared token, so they fall
 * silent once this object is gone.
 */
#include "sync/BackupFileWorker.h"

#include <utility>

namespace vorstel {
namespace {

// Serves both a missing archive and a copy that failed; importRead has not been called in either
// case, so the books are unchanged.
CloudSyncService::LocalImportResult safetyCopyRefused() {
    CloudSyncService::LocalImportResult refused;
    refused.errorMessage = std::string(CloudSyncService::safetyCopyFailedSentence);
    return refused;
}

}  // namespace

BackupFileWorker::BackupFileWorker(CloudSyncService& files, BackupArchive* archive, MainQueue& main)
    : files_(files), archive_(archive), main_(main) {}

// The token goes before worker_ is joined, so a result posted while the queue drains already finds
// it expired.
BackupFileWorker::~BackupFileWorker() { alive_.reset(); }

template <class Work, class Then>
void BackupFileWorker::run(Work work, Then then) {
    worker_.async(std::move(work), main_,
                  [then = std::move(then), alive = std::weak_ptr<bool>(alive_)](auto result) mutable {
                      // `then` may hold a bare `this`, as importBackup's does, so the token is
                      // checked before the call.
                      if (alive.lock()) then(std::move(result));
                  });
}

void BackupFileWorker::exportBooks(AccountingStore& store, CloudSyncService::ExportOptions options,
                                   std::function<void(CloudSyncService::ExportOutcome)> done) {
    // Posts the refusal, so `done` never runs inside exportBooks; it moves `done` away and can
    // serve only once.
    const auto refuse = [this, &done](std::string reason) {
        CloudSyncService::ExportOutcome refused;
        refused.failure = std::move(reason);
        main_.post([done = std::move(done), refused, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) done(refused);
        });
    };
    if (auto refusal = files_.exportRefusal(store, options)) return refuse(std::move(*refusal));
    auto prepared = files_.prepareExport(store, options);
    if (!prepared) return refuse(prepared.error());
    // A move-only job rides in a shared pointer: a queued task must be copyable.
    auto job = std::make_shared<CloudSyncService::PreparedExport>(std::move(*prepared));
    run([job] { return CloudSyncService::writePreparedExport(std::move(*job)); }, std::move(done));
}

void BackupFileWorker::read(std::filesystem::path file, std::optional<std::string> recoveryKey,
                            std::function<void(ReadOutcome)> done) {
    auto prepared = std::make_shared<CloudSyncService::PreparedRead>(files_.prepareRead(file, std::move(recoveryKey)));
    run([prepared] { return CloudSyncService::readPrepared(*prepared); }, std::move(done));
}

void BackupFileWorker::importBackup(std::filesystem::path file, AccountingStore& store, bool acceptUnsealed,
                                    std::function<void(CloudSyncService::LocalImportResult)> done) {
    read(std::move(file), std::nullopt, [this, &store, acceptUnsealed, done = std::move(done)](ReadOutcome outcome) {
        auto read = std::make_shared<const ReadOutcome>(std::move(outcome));
        // A failed read, or a plain file not yet accepted, never reaches the books.
        if (!CloudSyncService::wouldReplace(*read, acceptUnsealed))
            return files_.importRead(read, store, acceptUnsealed, done);
        if (!archive_) return done(safetyCopyRefused());
        archive_->safetySnapshotThen(
            store, safetyCopyReason,
            [this, &store, acceptUnsealed, read, done, alive = std::weak_ptr<bool>(alive_)](bool written) {
                // The archive has its own worker and can answer after this object is destroyed;
                // run's check covered only the read. Returning here leaves the books unreplaced.
                if (!alive.lock()) return;
                if (!written) return done(safetyCopyRefused());
                // The books are replaced on the save queue; the answer comes while this worker is there.
                files_.importRead(read, store, acceptUnsealed,
                                  [done, alive](CloudSyncService::LocalImportResult result) {
                                      // Withholds only the answer: the replacement was already
                                      // handed to importRead.
                                      if (alive.lock()) done(std::move(result));
                                  });
            });
    });
}

}  // namespace vorstel
