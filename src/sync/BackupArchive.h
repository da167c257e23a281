#pragma once
// BackupArchive: automatic copies of the books as sealed backup files in the archive folder
// (Documents/Backups): one daily backup while automatic backups are on, and a safety copy before
// each step that replaces or clears the books. After each new file the folder is thinned by the
// retention rule, and the file is copied into the folder the person may have chosen.
//
// Archive names carry the business: "Vorstel_Backup_<name>_<BUSINESS-ID>_<yyyy-MM-dd_HHmmss>.vorstel"
// ("-2", "-3" after the time when a name is taken; nothing is ever overwritten). The retention rule
// runs per business, and pruning touches only names of that form: other files in the folders
// (a backup saved by hand, another application's) are never listed as the archive's or deleted.
//
// Retention ("vorstel_backup_keep"): "all" keeps every file; "30" keeps the newest file of each
// of the 30 most recent days that have files, any other text (or none) of the 7 most recent; in
// both, also the newest of each of the 4 most recent weeks and 12 most recent months that have
// files, and every file younger than 48 hours (or dated in the future). A file whose date cannot
// be read counts as the distant past.
//
// Settings: vorstel_backup_auto (bool, absent = on), vorstel_backup_keep (text),
// vorstel_backup_archive_last_daily (double: seconds since 2001-01-01 UTC of the last daily
// backup), vorstel_backup_extra_folder (text: the chosen folder's path).
//
// Daily backups are paused, with a sentence the shell shows, while the ledger fails its
// integrity check or no device key can be had.
//
// The main thread only shares the books as they stand (no copy) and takes the settings; taking the
// keys from the keyring, reading the receipt files, encoding, sealing and writing, then the prune
// and the chosen-folder copy run on the worker "com.vorstel.backup-archive", and the outcome (the
// stored date, the pause without a keyring, the problem) comes back on the main queue. The copy
// in the chosen folder is written beside its name and renamed into place, so a copy cut short
// leaves no half file there. A step that a safety copy guards asks for it with
// safetySnapshotThen and goes on in its completion (the window stays free meanwhile); the store's
// own call, made as the guarded step goes on, finds the very same books just copied and answers at
// once without a second file.
//
// Thread-safety: main thread only.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/StoreServices.h"
#include "sync/CloudSyncService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class BackupArchive final : public SafetyBackupWriter {
public:
    static constexpr std::string_view autoKey = "vorstel_backup_auto";
    static constexpr std::string_view keepKey = "vorstel_backup_keep";
    static constexpr std::string_view lastDailyKey = "vorstel_backup_archive_last_daily";
    static constexpr std::string_view extraFolderKey = "vorstel_backup_extra_folder";
    static constexpr std::chrono::hours backgroundInterval{6};
    static constexpr double youngSeconds = 172'800;
    static constexpr std::string_view pausedForIntegrity =
        "Automatic backups are paused because the ledger failed its integrity check.";
    static constexpr std::string_view pausedForKeyring =
        "Automatic backups are paused because no keyring is available.";

    struct Services {
        CloudSyncService& files;
        Settings& settings;
        const Clock& clock;
        Calendar calendar;
        MainQueue& mainQueue;
        std::filesystem::path directory;
    };

    struct DatedFile {
        std::filesystem::path path;
        Date date;
    };

    explicit BackupArchive(Services services);
    ~BackupArchive() override;
    BackupArchive(const BackupArchive&) = delete;
    BackupArchive& operator=(const BackupArchive&) = delete;

    const std::filesystem::path& directory() const { return services_.directory; }

    // Writes one archive file of the books; its path, or nothing after logging
    // "[BackupArchive] <reason>: write failed".
    std::optional<std::filesystem::path> write(const AccountingStore& store, std::string_view reason);

    // The safety copy written on the calling thread: true when there was nothing to keep or the
    // copy was written. For tools and tests; the window's steps use safetySnapshotThen.
    bool safetySnapshot(const AccountingStore& store, std::string_view reason);
    bool safetyCopyOfBooksFile(const AccountingDatabase& database, std::string_view reason) override;
    // SafetyBackupWriter: the safety copy written on the worker; `done(written)` runs on the main
    // queue (at once when there is nothing to keep). While `done` runs, a safety copy of the very
    // same books (the store's own call as the guarded step goes on) succeeds at once without a
    // second file.
    void safetySnapshotThen(const AccountingStore& store, std::string_view reason,
                            std::function<void(bool)> done) override;

    // The daily backup, when due: books to keep, automatic backups on, none yet today or under
    // way, the ledger passed the store's last integrity check and a device key is there.
    void writeDailyIfDue(AccountingStore& store);
    // Waits until the daily backup under way (if any) is written; its outcome is then waiting on
    // the main queue.
    void waitForWorker() { worker_.waitUntilIdle(); }
    // The daily check every six hours from now on; a second call changes nothing.
    void scheduleBackground(AccountingStore& store);
    bool isScheduled() const { return scheduled_.has_value(); }

    // Why daily backups are paused, or nothing while they run.
    const std::optional<std::string>& pausedReason() const { return paused_; }
    // What went wrong with the last daily backup written or tried: why it could not be written, or
    // the receipt files it left out over the size budget; nothing once one is written whole.
    const std::optional<std::string>& dailyProblem() const { return dailyProblem_; }
    // `refusal`, the sentence for a safety copy that could not be written, with what to do when the
    // archive knows why: without a keyring no backup can be sealed.
    std::string safetyCopyRefusal(std::string_view refusal) const;
    static constexpr std::string_view keyringAdvice =
        "A backup is sealed with a key kept in the desktop keyring: unlock or install your desktop's keyring, "
        "open Vorstel again and try once more.";
    // Why the last write into the archive gave no file; nothing after one that did.
    const std::optional<CloudSyncService::ExportOutcome>& lastWriteFailure() const { return lastWriteFailure_; }
    // The receipt files the last file written into the archive left out over its size budget.
    const std::vector<std::string>& lastWriteLeftOut() const { return lastWriteLeftOut_; }
    // What the person is told about automatic backups: the pause, else the last daily problem.
    std::optional<std::string> notice() const { return paused_ ? paused_ : dailyProblem_; }
    // Heard after each change of pausedReason or dailyProblem.
    void onPausedChange(std::function<void()> listener) { pausedListener_ = std::move(listener); }

    // The sentences of dailyProblem.
    static std::string writeFailedSentence(std::string_view reason);
    // "<backup> left out 2 receipt files over its 150 MB limit for receipts (a.jpg, b.jpg)."
    static std::string receiptsLeftOutSentence(const std::vector<std::string>& names,
                                               std::string_view backup = "The last automatic backup");

    // The archive files of the folder, newest first (all businesses); empty when it cannot be read.
    std::vector<DatedFile> list() const;
    std::optional<DatedFile> newest() const;

    static bool hasBooks(const AccountingStore& store);

    // The files the rule keeps, for one business's files.
    static std::set<std::filesystem::path> retained(std::vector<DatedFile> files, Date now, const Calendar& calendar,
                                                    std::string_view keep);
    // Deletes, per business, the archive files of `folder` the rule does not keep.
    void prune(const std::filesystem::path& folder) const;

    // Copies the file into the chosen folder (never over a file there), then prunes that folder.
    void copyToChosenFolder(const std::filesystem::path& file);
    // The same for the newest archive file, on the worker (a folder just chosen gets the latest
    // backup without the window waiting for the copy).
    void copyNewestToChosenFolder();

    // What tidying after a new file needs, taken from the settings on the main thread so that the
    // worker reads none.
    struct Tidying {
        std::filesystem::path directory;
        std::optional<std::filesystem::path> chosenFolder;
        std::string keep;
        Date now;
        Calendar calendar;
    };
    Tidying tidying() const;
    // After a new file, on any thread: prunes the archive, copies the file into the chosen folder
    // and prunes that.
    static void tidyAfter(const std::filesystem::path& file, const Tidying& tidying);

    // The business id an archive file name carries; nothing for any other name.
    static std::optional<std::string> archiveBusiness(const std::string& fileName);

private:
    void setPaused(std::optional<std::string> reason);
    void setDailyProblem(std::optional<std::string> problem);
    // Prunes and copies a new file (unless the worker did already); logs the failure when there is
    // none.
    std::optional<std::filesystem::path> finishWrite(CloudSyncService::ExportOutcome outcome, std::string_view reason,
                                                     bool tidied = false);
    // Writes the prepared file on the worker and tidies after it there; `done` gets the outcome on
    // the main queue while this archive is there.
    void writeOnWorker(CloudSyncService::PreparedExport prepared,
                       std::function<void(CloudSyncService::ExportOutcome)> done);
    static std::vector<DatedFile> archiveFiles(const std::filesystem::path& folder);
    static void pruneFolder(const std::filesystem::path& folder, const Tidying& tidying);
    // A copy of `file` in `folder`, staged beside its name and renamed into place; false (logged)
    // when a file of that name is there or the copy fails, which leaves nothing behind.
    static bool copyInto(const std::filesystem::path& file, const std::filesystem::path& folder);
    // Whether a safetySnapshotThen's completion is running for these very books (and forgets them).
    bool justCopied(const AccountingStore& store);

    Services services_;
    std::optional<TimerHandle> scheduled_;
    std::shared_ptr<std::function<void()>> firing_;  // the background check, re-armed each time
    std::optional<std::string> paused_;
    std::optional<std::string> dailyProblem_;
    std::optional<CloudSyncService::ExportOutcome> lastWriteFailure_;
    std::vector<std::string> lastWriteLeftOut_;
    std::function<void()> pausedListener_;
    bool dailyUnderWay_ = false;
    // The books a safetySnapshotThen copied, while its completion runs.
    std::optional<AccountingStore::SharedBook> copiedBook_;
    // Outcomes posted by the worker run only while this archive is there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    SerialQueue worker_{"com.vorstel.backup-archive"};  // last: joined first when the archive goes
};

}  // namespace vorstel
