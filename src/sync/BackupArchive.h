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
// A daily backup takes its snapshot of the books on the main thread; encoding, sealing and
// writing run on the worker "com.vorstel.backup-archive", and the outcome (the stored date, the
// prune, the chosen-folder copy) comes back on the main queue. A safety copy is written before its
// call returns: the step it guards waits for it.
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

    // SafetyBackupWriter: true when there was nothing to keep or the copy was written.
    bool safetySnapshot(const AccountingStore& store, std::string_view reason) override;
    bool safetyCopyOfBooksFile(const AccountingDatabase& database, std::string_view reason) override;

    // The daily backup, when due: books to keep, automatic backups on, none yet today or under
    // way, the ledger passes its check and a device key is there.
    void writeDailyIfDue(AccountingStore& store);
    // Waits until the daily backup under way (if any) is written; its outcome is then waiting on
    // the main queue.
    void waitForWorker() { worker_.waitUntilIdle(); }
    // The daily check every six hours from now on; a second call changes nothing.
    void scheduleBackground(AccountingStore& store);
    bool isScheduled() const { return scheduled_.has_value(); }

    // Why daily backups are paused, or nothing while they run.
    const std::optional<std::string>& pausedReason() const { return paused_; }
    // Heard after each change of pausedReason.
    void onPausedChange(std::function<void()> listener) { pausedListener_ = std::move(listener); }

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

    // The business id an archive file name carries; nothing for any other name.
    static std::optional<std::string> archiveBusiness(const std::string& fileName);

private:
    void setPaused(std::optional<std::string> reason);
    // Prunes and copies a new file; logs the failure when there is none.
    std::optional<std::filesystem::path> finishWrite(CloudSyncService::ExportOutcome outcome, std::string_view reason);
    std::vector<DatedFile> archiveFiles(const std::filesystem::path& folder) const;

    Services services_;
    std::optional<TimerHandle> scheduled_;
    std::shared_ptr<std::function<void()>> firing_;  // the background check, re-armed each time
    std::optional<std::string> paused_;
    std::function<void()> pausedListener_;
    bool dailyUnderWay_ = false;
    // Outcomes posted by the worker run only while this archive is there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    SerialQueue worker_{"com.vorstel.backup-archive"};  // last: joined first when the archive goes
};

}  // namespace vorstel
