#pragma once
// CloudSyncService: the one service that keeps the books of the signed-in business with the cloud
// worker and in backup files. This part holds what every one of its operations builds on: the
// sync state the device keeps in its settings, and the ledger coders of the sealed cloud copies.
//
// Settings:
//   vorstel_device_id            text     this device's stable id: upper-case UUID text, made on
//                                         first use and never changed or removed
//   vorstel_sync_server_version  integer  the server version the cloud worker last reported; 0
//                                         when absent (log-out and disconnecting set it back to 0)
//
// Backup files (CloudSyncServiceBackupFiles.cpp): export the open books as a sealed `.vorstel`
// file with their receipt files and carried settings (BackupPreferences), read one (or an older
// plain JSON backup) back into a payload, apply a payload to the store, and the one-call import.
// A read never touches the books; applying goes through the store's applyBackup, which writes its
// safety copy first and refuses when it cannot. Receipt files of a backup are written under their
// last path component only: new names before the store is asked (its receipt clean-up needs them)
// and removed again when it refuses; a file that differs from one already here is replaced only by
// an accepted replacing import.
//
// Thread-safety: main thread only (the settings, the store and the receipt folder are used there).
// The ledger coders, writePreparedExport, readPrepared and readBackupBytes are plain functions of
// their arguments and may run on any thread; BackupFileWorker runs them on its worker.

#include "capture/ReceiptStorageService.h"
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "ledger/LocalKeyStore.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/AccountingSyncPayload.h"
#include "sync/BackupPreferences.h"
#include "sync/EncryptedBackup.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class CloudSyncService {
public:
    static constexpr std::string_view deviceIdKey = "vorstel_device_id";
    static constexpr std::string_view serverVersionKey = "vorstel_sync_server_version";

    // What the backup-file operations use besides the settings.
    struct BackupFileServices {
        const Clock& clock;
        Calendar calendar;  // the zone file names are dated in
        StoreAccounts* accounts = nullptr;
        ReceiptStorageService* receipts = nullptr;
        // The device keys; LocalKeyStore::shared() when none is given.
        std::shared_ptr<LocalKeyStore> keys;
        // Runs before carried settings are written back (hands memories' pending writes over, so
        // none lands on the restored values), then the reloads run after them.
        std::function<void()> beforeSettingsRestore;
        BackupPreferences::Reloads reloads;
    };

    // Why a backup file cannot be read.
    // `corrupt` also when a sealed file written by this computer (its recovery wrap is the one
    // stored here) no longer opens with the key here, and when a wrap holds a broken character;
    // `recoveryPartDamaged` when the file opens with the key here but its recovery wrap is broken,
    // so no other computer could open it. Nothing is applied after any of them.
    enum class BackupReadError {
        unreadable,
        notABackup,
        needsRecoveryKey,
        unsupportedVersion,
        corrupt,
        recoveryPartDamaged,
    };
    struct BackupReadFailure {
        BackupReadError error = BackupReadError::notABackup;
        std::string detail;  // only for unreadable
        // The sentence to show.
        std::string description() const;
        friend bool operator==(const BackupReadFailure&, const BackupReadFailure&) = default;
    };
    struct BackupRead {
        AccountingSyncPayload payload;
        // False for a plain JSON file: nothing vouches that it is what this application wrote.
        bool sealed = false;
    };

    struct LocalImportResult {
        bool success = false;
        std::int64_t transactionCount = 0;
        std::int64_t invoiceCount = 0;
        std::optional<std::string> businessName;
        std::optional<std::string> errorMessage;
        // The file is plain JSON and was not applied: ask the person, then import again with
        // acceptUnsealed on.
        bool needsUnsealedConsent = false;
    };

    struct ExportOptions {
        std::optional<std::string> businessName;
        std::filesystem::path folder;
        bool timestamped = false;
        bool includeReceipts = true;
        std::optional<std::string> recoveryKey;
        bool verifyIntegrity = true;
        // Archive files never replace a file: a taken name gets "-2", "-3", ... Screen exports
        // replace a file of the same name.
        bool replaceExisting = true;
        // The archive's names carry the business id before the date (BackupArchive.h).
        bool archiveName = false;
        // The file's own name in `folder`, in place of the dated one (a file the person chose).
        std::optional<std::string> fileName;
    };
    struct ExportOutcome {
        std::optional<std::filesystem::path> file;
        // Receipt files that did not fit the budget, as the records name them.
        std::vector<std::string> leftOutReceipts;
        // Why no file was written.
        std::optional<std::string> failure;
        // The system's description of why the folder or the file could not be written ("Permission
        // denied"), when that is why; nothing when the books themselves could not be made a backup.
        std::optional<std::string> placeFailure;
    };

    struct CollectedReceipts {
        AccountingSyncPayload::FileBytes files;
        std::vector<std::string> leftOut;
    };

    static constexpr std::string_view backupKeyId = "mk1";
    static constexpr std::uintmax_t largestBackupFile = 400'000'000;
    static constexpr std::uintmax_t receiptBudget = 150'000'000;
    static constexpr std::string_view safetyCopyFailedSentence =
        "Vorstel couldn't save a safety backup of your current books first, so nothing was replaced.";
    static constexpr std::string_view unsealedQuestion =
        "This backup file isn't encrypted, so Vorstel can't tell whether it was changed after it was made. Restore "
        "it anyway?";
    static constexpr std::string_view integrityFailure = "the ledger failed its integrity check";

    explicit CloudSyncService(Settings& settings);
    CloudSyncService(Settings& settings, BackupFileServices files);

    // The text under vorstel_device_id, as stored. When there is none, a new random UUID in
    // upper-case text is stored there and returned.
    std::string stableDeviceId();
    // The integer under vorstel_sync_server_version; 0 when absent or not an integer.
    std::int64_t storedServerVersion() const;
    void setStoredServerVersion(std::int64_t version);
    // Both of the above, for the payloads this device makes.
    SyncDeviceState deviceState();

    // The coders of the payload inside a sealed cloud copy (compact, dates as numbers of seconds
    // since 2001-01-01 UTC). `now` fills record defaults that take the current time.
    static Result<std::string, json::CodingError> encodeLedger(const AccountingSyncPayload& payload);
    static Result<AccountingSyncPayload, json::CodingError> decodeLedger(std::string_view text, Date now);

    // ---- Backup files ----

    // Writes the open books as a sealed file into options.folder. With verifyIntegrity on, books
    // whose ledger fails its check give no file. Failures are logged "Failed to export local
    // backup: ..." and come back in the outcome; a failed write leaves no file behind.
    ExportOutcome exportLocalBackup(AccountingStore& store, const ExportOptions& options);
    // Its check before anything is taken: why these books are not exported (logged), or nothing.
    std::optional<std::string> exportRefusal(AccountingStore& store, const ExportOptions& options) const;
    // The same without the integrity check (safety copies, which must not wait on it).
    ExportOutcome exportBooks(const AccountingStore& store, const ExportOptions& options);

    // exportBooks in two steps. On the main thread, what must be taken there and costs next to
    // nothing: the books shared as they stand (AccountingStore::SharedBook, no copy), the business,
    // the carried settings and the keys. Then, on any thread: the payload built from the shared
    // books, the receipt files read, the encoding, sealing and writing. A failure of the first step
    // is logged and its reason returned.
    struct PreparedExport {
        AccountingStore::SharedBook book;
        Uuid businessId;
        Uuid userId;
        std::optional<Business> business;
        SyncDeviceState device;
        // The receipts folder, when the receipt files go in; its reads touch only the files read.
        std::optional<ReceiptStorageService> receipts;
        std::optional<BackupPreferences::Carried> preferences;
        crypto::SymmetricKey deviceKey{};
        std::optional<EncryptedBackup::Wrap> recoveryWrap;
        std::optional<std::string> recoveryKey;
        std::string workspaceId;
        std::filesystem::path folder;
        std::string fileName;
        bool replaceExisting = true;
        Date now;
    };
    Result<PreparedExport, std::string> prepareExport(const AccountingStore& store, const ExportOptions& options);
    static ExportOutcome writePreparedExport(PreparedExport prepared);

    // Reads a backup file: a sealed container opened with the device key or `recoveryKey`, or a
    // plain JSON payload.
    Result<BackupRead, BackupReadFailure> readLocalBackup(const std::filesystem::path& file,
                                                          std::optional<std::string> recoveryKey) const;
    // readLocalBackup in two steps: the keys and the time taken on the main thread, then the
    // reading, opening and decoding on any thread.
    struct PreparedRead {
        std::filesystem::path file;
        std::optional<crypto::SymmetricKey> deviceKey;
        std::optional<std::string> recoveryKey;
        Date now;
        // The recovery wrap stored on this computer: a file carrying it was written here.
        std::optional<EncryptedBackup::Wrap> ownRecoveryWrap;
    };
    PreparedRead prepareRead(const std::filesystem::path& file, std::optional<std::string> recoveryKey) const;
    static Result<BackupRead, BackupReadFailure> readPrepared(const PreparedRead& prepared);
    // The same over bytes already read, with the device key given (any thread).
    static Result<BackupRead, BackupReadFailure> readBackupBytes(
        std::string_view bytes, const std::optional<crypto::SymmetricKey>& deviceKey,
        std::optional<std::string_view> recoveryKey, Date now,
        const std::optional<EncryptedBackup::Wrap>& ownRecoveryWrap = std::nullopt);

    // Reads and applies a backup as a replacement of the books.
    LocalImportResult importLocalBackup(const std::filesystem::path& file, AccountingStore& store,
                                        bool acceptUnsealed = false);
    // The second half of importLocalBackup, over a read already made: a failed read, or an
    // unsealed file without acceptUnsealed, comes back as such and leaves the books as they are.
    LocalImportResult importRead(const Result<BackupRead, BackupReadFailure>& read, AccountingStore& store,
                                 bool acceptUnsealed);
    // Whether importRead of this read would ask the store to replace the books.
    static bool wouldReplace(const Result<BackupRead, BackupReadFailure>& read, bool acceptUnsealed);
    // Applies a payload (receipts, the store's applyBackup, then, when replacing, carried settings
    // and the business record). The store's refusal comes back as it is.
    StoreResult applyPayload(const AccountingSyncPayload& payload, AccountingStore& store, bool merge);

    // The receipt files the transactions and bills name, each name once, within `limit` bytes in
    // all; a file that does not fit is logged "[Backup] receipt cap reached, <name> left out".
    static CollectedReceipts collectReceipts(const std::vector<Transaction>& transactions,
                                             const std::vector<Bill>& bills, std::uintmax_t limit,
                                             const ReceiptStorageService& receipts);

    // "Vorstel_Backup_<cleaned name>_<date>.vorstel"; the name split at every character that is
    // not a letter, mark or digit, empty pieces dropped, joined with "_".
    // With `businessTag`, the tag goes between the name and the date.
    static std::string backupFileName(std::string_view businessName, Date at, const Calendar& calendar,
                                      bool timestamped, std::string_view businessTag = {});
    // Whether this device's backup key can be had (no keyring: it cannot).
    bool hasDeviceKey() const;

private:
    std::shared_ptr<LocalKeyStore> keyStore() const;

    Settings& settings_;
    std::optional<BackupFileServices> files_;
};

}  // namespace vorstel
