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
// Cloud copies (CloudSyncServiceCloud.cpp), present when the service is made with CloudServices:
// the debounced and the explicit push of the sealed books to the cloud worker, the pull of the
// sealed copy back and the restore of it into the store. The sealing, opening and the exchange run
// on the service's own worker ("com.vorstel.cloud-sync"); every outcome is handled on the main
// queue. A cloud copy is accepted only as a ciphertext that opens with this computer's sync key
// (SyncCrypto.h) and names the business asked for; plain records in a reply are never applied.
// Only https addresses are sent to (plain http to a loopback address only when the services say
// so, for tests); without a stored session token nothing is sent.
//
// More settings:
//   vorstel_cloud_backend_url    text     the worker's base address; absent or empty: the built-in
//   vorstel_cloud_sync_enabled   Bool     pushes allowed; absent means on, only false turns it off
//   vorstel_last_synced_at       number   seconds since 1970 of the last accepted push or pull;
//                                         absent, 0 or below: never
//   vorstel_sync_audit_log_v1    data     JSON array of SyncAuditRecord, newest first, at most 50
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
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/AccountingSyncPayload.h"
#include "store/StoreServices.h"
#include "sync/BackupPreferences.h"
#include "sync/EncryptedBackup.h"
#include "sync/SyncCrypto.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct SharedSyncPayload;

// The signed-in account as the cloud side sees it; the window implements it over the account
// service.
class CloudAccount {
public:
    virtual ~CloudAccount() = default;
    // The cloud worker's session token; nothing without a cloud sign-in.
    virtual std::optional<std::string> authToken() const = 0;
    virtual std::optional<User> currentUser() const = 0;
    virtual std::optional<Business> currentBusiness() const = 0;
    // The businesses the worker knows for this account, newest first.
    virtual std::vector<Uuid> cloudBusinessIds() const = 0;
    // Makes a restored business the signed-in workspace of `user`.
    virtual void adoptRestoredWorkspace(const Business& business, const User& user) = 0;
};

// One push, as the audit log keeps it (JSON keys as the fields, ids as upper-case text, the time as
// seconds since 2001-01-01 UTC).
struct SyncAuditRecord {
    Uuid id{};
    Uuid businessId{};
    Uuid userId{};
    Date timestamp{};
    std::string action{"PUSH"};
    std::string recordCounts;
    bool success = false;
    friend bool operator==(const SyncAuditRecord&, const SyncAuditRecord&) = default;
};

class CloudSyncService final : public CloudSync {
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
        // Runs before carried settings are written back: hands the memories' pending writes over,
        // so none lands on the restored values, and calls `then` on the main queue once they are
        // stored (the settings are written back there, then the reloads run).
        std::function<void(std::function<void()> then)> beforeSettingsRestore;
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
        undecodable,  // it opened with its key, but what it holds does not read as books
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
        // To show before the books are applied: the backup holds fields this version does not
        // know (kNewerFieldsNotice), which are left out.
        std::optional<std::string> notice;
    };
    static constexpr std::string_view kNewerFieldsNotice =
        "This backup was made by a newer version of Vorstel; some of it may not be shown.";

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
        int placeError = 0;  // the errno behind placeFailure
        // No file because the device key could not be had: the keyring did not give it.
        bool keyUnavailable = false;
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

    // What the cloud operations use besides the settings.
    struct CloudServices {
        const Clock& clock;
        MainQueue& mainQueue;
        HttpClient& http;
        SecretStore& secrets;
        CloudAccount& account;
        // Tests: plain http to 127.0.0.1, localhost or [::1] is allowed too.
        bool allowLoopbackHttp = false;
        std::chrono::milliseconds timeout{10'000};
    };

    static constexpr std::string_view defaultBackendURL = "https://cloud.vorstel.app";
    static constexpr std::string_view customBackendKey = "vorstel_cloud_backend_url";
    static constexpr std::string_view syncEnabledKey = "vorstel_cloud_sync_enabled";
    static constexpr std::string_view lastSyncKey = "vorstel_last_synced_at";
    static constexpr std::string_view syncAuditLogKey = "vorstel_sync_audit_log_v1";
    static constexpr std::size_t auditLogLimit = 50;
    static constexpr std::string_view syncPath = "/api/accounting/sync";
    static constexpr std::string_view restorePath = "/api/accounting/restore";

    static constexpr std::string_view restoreConnectSentence =
        "Please connect your cloud account first to restore cloud backups.";
    static constexpr std::string_view restoreNoBackupsSentence = "No cloud backups found for your cloud account.";
    static constexpr std::string_view restoreOtherKeySentence =
        "The cloud backup was sealed by a different key. Cloud copies open only on the computer that made them.";
    static constexpr std::string_view restoreConnectionSentence =
        "Could not retrieve backup from the cloud. Please check your internet connection.";

    explicit CloudSyncService(Settings& settings);
    CloudSyncService(Settings& settings, BackupFileServices files);
    CloudSyncService(Settings& settings, std::optional<BackupFileServices> files, CloudServices cloud);
    ~CloudSyncService() override;
    CloudSyncService(const CloudSyncService&) = delete;
    CloudSyncService& operator=(const CloudSyncService&) = delete;

    // ---- Cloud state ----
    // The stored address when there is one (checked for https only when used), else the built-in.
    std::string backendURL() const;
    bool isCloudSyncEnabled() const;
    void setCloudSyncEnabled(bool enabled);
    std::optional<Date> lastSyncedAt() const;
    void setLastSyncedAt(std::optional<Date> at);
    std::vector<SyncAuditRecord> getAuditLog() const;
    // First in the log, which keeps the newest auditLogLimit records.
    void appendAuditRecord(const SyncAuditRecord& record);
    bool hasKeyMismatch() const override { return hasKeyMismatch_; }
    bool isKeyUnavailable() const override { return isKeyUnavailable_; }
    bool lastRestoreFailedOnKey() const { return lastRestoreFailedOnKey_; }
    // Makes the sync key when this computer has none; a failure is logged.
    void enrollSyncKey();
    // Before the store goes: the pending push is called off, the exchange in flight is waited out
    // and its outcome dropped.
    void stopCloudWork();

    // The push's body for `payload`: written in the cloud form, sealed with `key` and wrapped in the
    // envelope; why not otherwise. Any thread (the push's worker runs it).
    static Result<std::string, std::string> sealedEnvelope(const SharedSyncPayload& payload,
                                                           const crypto::SymmetricKey& key);

    // ---- Cloud operations (CloudSync) ----
    // Replaces a pending push with one after `delaySeconds` on the main queue's clock.
    void triggerDebouncedSync(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                              double delaySeconds) override;
    // Pushes now (and once more after a version conflict); `done(accepted)` on the main queue.
    void pushBackup(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                    std::function<void(bool accepted)> done) override;
    // Pulls and opens the cloud copy; `done` gets nothing when no usable copy came back.
    void pullRestore(const Uuid& businessId, const Uuid& userId,
                     std::function<void(std::optional<AccountingRestoreResponse>)> done) override;
    // Pulls the latest copy of the account's business and lays it over the books; the workspace is
    // adopted and success reported only after the store took it.
    void restoreLatestCloudBackup(AccountingStore& store, std::function<void(bool success, std::string message)> done);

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
        // The keys are taken from here by writePreparedExport, on the thread that writes: the
        // keyring may take long to answer, or ask the person to unlock it.
        std::shared_ptr<LocalKeyStore> keys;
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
    // readLocalBackup in two steps: the key store and the time taken on the main thread, then the
    // keys, the reading, opening and decoding on any thread.
    struct PreparedRead {
        std::filesystem::path file;
        // When set, readPrepared takes the device key and the recovery wrap from here.
        std::shared_ptr<LocalKeyStore> keys;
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

    // Reads and applies a backup as a replacement of the books. `done` is told what happened: at
    // once when the file cannot be applied, else on the main queue once the books were replaced
    // (or refused it), while the service and the store are there.
    using ImportDone = std::function<void(LocalImportResult)>;
    void importLocalBackup(const std::filesystem::path& file, AccountingStore& store, bool acceptUnsealed,
                           ImportDone done);
    // The second half of importLocalBackup, over a read already made: a failed read, or an
    // unsealed file without acceptUnsealed, comes back as such and leaves the books as they are.
    using ReadOutcome = Result<BackupRead, BackupReadFailure>;
    void importRead(std::shared_ptr<const ReadOutcome> read, AccountingStore& store, bool acceptUnsealed,
                    ImportDone done);
    // Whether importRead of this read would ask the store to replace the books.
    static bool wouldReplace(const Result<BackupRead, BackupReadFailure>& read, bool acceptUnsealed);
    // Applies a payload (receipts, the store's applyBackup, then, when replacing, carried settings
    // and the business record once the books were replaced). The store's refusal comes back as it
    // is, on the main queue, while the service and the store are there; the payload is kept until
    // then.
    void applyPayload(std::shared_ptr<const AccountingSyncPayload> payload, AccountingStore& store, bool merge,
                      AccountingStore::ReplaceDone done);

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
    // A replacing payload's carried settings and business record, written once the books took it.
    void restoreCarriedSettings(const AccountingSyncPayload& payload);
    std::shared_ptr<LocalKeyStore> keyStore() const;

    // The endpoint's address, or nothing (logged) when the base address may not be sent to.
    std::optional<std::string> endpoint(std::string_view path) const;
    void push(AccountingStore& store, const Uuid& businessId, const Uuid& userId, bool isRetry,
              std::function<void(bool)> done);
    struct PushSent;
    void handlePushReply(AccountingStore& store, const Uuid& businessId, const Uuid& userId, bool isRetry,
                         PushSent sent, std::function<void(bool)> done);
    void resolveConflict(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                         std::function<void(bool)> done);
    // Keeps `version` as the worker's latest, unless it is older than the one kept or more than
    // kMostServerVersionStep beyond it.
    void storeServerVersion(std::int64_t version);
    static constexpr std::int64_t kMostServerVersionStep = 1'000'000;

    Settings& settings_;
    std::optional<BackupFileServices> files_;
    std::optional<CloudServices> cloud_;
    bool hasKeyMismatch_ = false;
    bool isKeyUnavailable_ = false;
    bool lastRestoreFailedOnKey_ = false;
    TimerHandle debounceTimer_;
    // Completions posted to the main queue check this before touching the service.
    std::shared_ptr<CloudSyncService*> self_;
    // Last, so it goes first: its destructor waits for a running exchange.
    std::unique_ptr<SerialQueue> worker_;
};

}  // namespace vorstel
