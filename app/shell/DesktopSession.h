#pragma once
// DesktopSession: the core objects behind one window, made and owned together: settings, the books
// file, the account service, the navigation coordinator, the one accounting store, the on-device
// Qwen model and the downloads of model files, the one language service with the assistant's learning memory and merchant memory
// (kept in the settings), the assistant's two memory stores (the saved conversations and the
// remembered facts, in "conversations.json" and "memory.json" beside the books), and the assistant
// the chat asks (the ask engine over the rule-based answers, the agent loop over every tool). The
// application opens it over the person's folders; tests and the screenshot tool open it in memory
// with a fixed clock, zone and locale.
//
// Opening the books (the store reads the journal, checks the chain and reads the snapshot) is the
// slow part of start-up with large books: open() reads them on a worker thread while the window
// shows "Opening your books…", and hands the session over on the GUI thread. The constructor opens
// them on the calling thread (tests, the screenshot tool) without waiting for the keyring: a
// keyring that answers later joins its keys to the open books, as it does after open().
//
// Device keys: the desktop keyring (KeyringSecretStore) holds them, so they last across restarts
// and the journal is chained from its first entry. With VORSTEL_SECRET_STORE=file they live in a
// 0600 file beside the books instead. Without either no key is available: the journal stays
// unchained and the window says so (AccountingStore::integrityNotice).
//
// Thread-safety: made and used on the GUI thread.

#include "accounts/AppIntentCoordinator.h"
#include "accounts/AppLockService.h"
#include "accounts/AuthService.h"
#include "accounts/StoreWorkspaceBooks.h"
#include "ask/RuleBasedAssistant.h"
#include "capture/NeedsReviewManager.h"
#include "capture/ReceiptStorageService.h"
#include "kit/Calendar.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "language/SentenceEmbeddingLoader.h"
#include "ledger/AccountingDatabase.h"
#include "llm/GemmaModelDownloadManager.h"
#include "llm/QwenLocalLLM.h"
#include "llm/SentenceEmbeddingDownload.h"
#include "lock/PamAuthenticator.h"
#include "lock/PasswordPrompt.h"
#include "memory/ConversationStore.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/UserMemoryStore.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/SecretRequests.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"
#include "shell/ChatAssistant.h"
#include "shell/LocalBooksDeletion.h"
#include "shell/QtMainQueue.h"
#include "shell/SettingsSaveStatus.h"
#include "store/WidgetDataManager.h"
#include "sync/BackupArchive.h"
#include "sync/BackupFileWorker.h"
#include "sync/CloudSyncService.h"

#include <QObject>
#include "store/AccountingStore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorstel {

class DesktopSession {
public:
    struct Options {
        // Books, settings and secrets in memory: nothing is read from or written to disk.
        bool inMemory = false;
        // The person's folders; worked out from the environment when absent (not used in memory).
        std::optional<AppPaths> paths;
        std::shared_ptr<const Clock> clock;     // the system clock when absent
        std::optional<std::string> timeZoneId;  // the host's zone when absent
        std::optional<std::string> localeId;    // the system locale when absent
        // Books to open in place of the in-memory ones (tests that prepare a database first).
        std::shared_ptr<AccountingDatabase> database;
        // The secret store for device keys and the sign-in token, in place of the keyring (tests).
        std::shared_ptr<SecretStore> secrets;
        // How the window's thread asks that store without waiting, in place of asking it directly
        // (tests of a store that answers late); the keyring has its own.
        std::shared_ptr<SecretRequests> secretRequests;
        // The journal chain's checks in place of the books file's own (tests that hold the check
        // made after opening); must outlive the session.
        LedgerChainVerifier* chain = nullptr;
        // Device-owner authentication for the app lock in place of the login-password check (tests).
        std::shared_ptr<DeviceAuthenticator> authenticator;
        // Where the login-password check finds its PAM service and whom it checks, in place of the
        // system's (tests of a wrapped PAM); unused with `authenticator`.
        std::optional<PamAuthenticator::Options> passwordCheck;
        // Asks whether the keyring answers and hands the answer to its argument, from any thread,
        // at once or later (tests of a keyring that answers late); the desktop keyring is asked
        // when absent, and a store given in `secrets` without it is taken as answering.
        std::function<void(std::function<void(bool answers)>)> keyringProbe;
        // How long opening (open()) waits for the keyring's first answer. A keyring that answers
        // later (one the desktop has to make first, asking for its new password) finds the books
        // open without their keys, with the banner that says so; the keys then join them.
        std::chrono::milliseconds keyringWait{std::chrono::seconds(3)};
        // The sentence model's source files and converter, and a plain-http model host on this
        // machine, in place of the host's files and this build's converter (tests; an empty
        // converter is the build's own).
        std::vector<GemmaModelDescriptor> sentenceModelSources;
        SentenceEmbeddingDownload::Convert sentenceModelConverter;
        bool allowLoopbackModelHost = false;
        // Writes the settings file in place of the plain atomic writer (tests that hold or fail
        // the settings' writes).
        std::shared_ptr<const AtomicFileWriter> settingsWriter;
    };

    explicit DesktopSession(Options options);
    // Reads the books on a worker thread and calls `done` with the open session on the GUI thread
    // (through `context`'s event loop), unless `context` is gone by then.
    static void open(Options options, QObject* context, std::function<void(std::unique_ptr<DesktopSession>)> done);
    // Where the device keys are kept.
    enum class KeyPlace { keyring, file, memory, none };
    KeyPlace keyPlace() const { return keyPlace_; }
    // True while the books are open without their keys because the keyring has not answered yet,
    // and after it gave them until they join the books (their check then runs on a worker while
    // store().isCheckingChain()).
    bool awaitsKeyring() const { return awaitsKeyring_ || keysJoining_; }
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    AccountingStore& store() { return *store_; }
    ConversationStore& conversations() { return *conversations_; }
    UserMemoryStore& userMemory() { return *userMemory_; }
    // Writes what is waiting at once: the books (the store's saveDataNow), a queued save of the
    // conversations, the memories' last changes and the settings, and returns once they are written. Every way
    // out of the application calls it, and only they may: it waits on the window's thread.
    void saveNow();
    // Starts the same writes of the books and the memories without waiting for them (the window
    // going to the background).
    void saveSoon();
    AuthService& auth() { return *auth_; }
    // The account service as the store sees it: adoptBusiness stores a business record in the
    // list of businesses and as the current one.
    StoreAccounts& storeAccounts();
    AppIntentCoordinator& coordinator() { return *coordinator_; }
    // The app lock over the settings and the secret store of the device keys; it opens by the PIN or
    // by the login password, which the window asks through passwordPrompt().
    AppLockService& appLock() { return *appLock_; }
    PasswordPrompt& passwordPrompt() { return *passwordPrompt_; }
    LanguageService& language() { return *language_; }
    // The assistant's answers without a language model, over these books and memories (proposals
    // are audited in these books).
    const QuestionRouter& questionRouter() const { return assistant_->router(); }
    // The assistant the chat asks: the ask engine over the router, and the agent loop over every
    // tool when the Qwen model is the active tier.
    SessionChatAssistant& chatAssistant() { return *chat_; }
    // The on-device Qwen model; the window shuts it down on its way out.
    QwenLocalLLM& qwen() { return *qwenModel_; }
    // The downloadable model files: the Gemma file and the Qwen file chosen for this computer when
    // the session opened. In memory they find no folder and download nothing.
    GemmaModelDownloadManager& gemmaModelFile() { return *gemmaModelFile_; }
    GemmaModelDownloadManager& qwenModelFile() { return *qwenModelFile_; }
    // The sentence-embedding model (the intent vectors and the merchant vectors); loaded on a worker
    // whenever it is installed, and given to the assistant and the merchant memory once loaded.
    SentenceEmbeddingDownload& sentenceModelFile() { return *sentenceModelFile_; }
    // The language service's learning memory and the merchant memory it teaches.
    LearningMemoryEngine& learningMemory() { return *learningMemory_; }
    NeuralVectorMemoryEngine& merchantMemory() { return *merchantMemory_; }
    // The books file, for the proposal audit log the voice review settles.
    AccountingDatabase& database() { return *database_; }
    Settings& settings() { return *settings_; }
    // Whether the settings files hold what was set (their writes run behind the setters).
    SettingsSaveStatus& settingsStatus() { return settingsStatus_; }
    const Clock& clock() const { return *clock_; }
    std::shared_ptr<const Clock> sharedClock() const { return clock_; }
    const Calendar& calendar() const { return calendar_; }
    // The receipts folder; none for books in memory.
    ReceiptStorageService* receiptStorage() { return receipts_.get(); }
    // The queue of captured entries waiting for a look, kept in the settings.
    NeedsReviewManager& needsReview() { return *needsReview_; }
    const std::string& localeId() const { return localeId_; }
    const std::optional<AppPaths>& paths() const { return paths_; }
    // Backup files of these books (export, read, import) and the archive of daily and safety
    // copies in the backups folder, which guards every replacement of the books and the log-out;
    // books in memory have neither, so nothing can replace them there.
    CloudSyncService* backupFiles() { return hasBackupFiles_ ? backupFiles_.get() : nullptr; }
    // The same service's cloud side: the store's debounced push, the manual sync and the restore.
    // Without a cloud sign-in there is no session token, so every push is refused before anything
    // is sent (the refusal is logged).
    CloudSyncService& cloudSync() { return *backupFiles_; }
    BackupArchive* archive() { return archive_.get(); }
    // The same export, read and import with their long part off the main thread; what a window
    // that exports or restores calls.
    BackupFileWorker* backupWork() { return backupWork_.get(); }
    // The account service keeps `business` as its current business and in its list of businesses,
    // as the store has it after a change of the profile (so backups carry the same record).
    void adoptBusiness(const Business& business);
    // The books as the account service's log-out and workspace switch see them.
    WorkspaceBooks& workspaceBooks() { return *workspaceBooks_; }
    // The same books as "Delete local books" hands them to the log-out: their receipt files go
    // after them.
    LocalBooksDeletion& booksDeletion() { return *booksDeletion_; }
    // The daily backup when one is due (first frame, the window shown or hidden, every 6 hours).
    void backupIfDue();

private:
    class Accounts;
    class Workspaces;
    class CloudAccounts;
    struct Deferred {};

    DesktopSession(Options options, Deferred);
    // Everything but the books: settings, secrets, accounts, widgets.
    void prepare(const Options& options);
    // Chooses where device keys live (waiting up to `wait` for the keyring, not at all without
    // it), then reads the items the window needs at its first frame (the PIN state, the sign-in
    // token) so its thread finds them known; safe on a worker thread.
    void chooseKeyPlace(std::optional<std::chrono::milliseconds> wait);
    // The keyring's answer after the books opened without their keys (GUI thread).
    void keyringAnswered(bool answers);
    // Whether the keyring answers, waiting up to `wait` (not at all without one: the window's
    // thread); nothing when it has not answered by then, in which case `late` hears the answer
    // when it comes.
    std::optional<bool> probeKeyring(std::optional<std::chrono::milliseconds> wait, std::function<void(bool)> late);
    static void readItemsAhead(SecretStore& secrets);
    // The keys came after the books opened: the chain is checked with them on a worker (GUI thread).
    void joinKeys();
    // The books file (or the given or in-memory books); safe on a worker thread.
    std::shared_ptr<AccountingDatabase> openDatabase(const Options& options) const;
    void finish(std::shared_ptr<AccountingDatabase> database, std::optional<AccountingStore::StoredBooks> books);
    // The sentence-embedding model file became ready or went: load it (or none) on the loader's worker.
    void refreshSentenceEmbedding();
    // The loader's report: the embedding to the merchant memory and the assistant's intent vectors.
    void useSentenceEmbedding(SentenceEmbeddingLoader::Loaded loaded);

    std::optional<AppPaths> paths_;
    std::shared_ptr<const Clock> clock_;
    LedgerChainVerifier* chain_ = nullptr;
    Calendar calendar_;
    std::string localeId_;
    QtMainQueue mainQueue_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    SettingsSaveStatus settingsStatus_;  // before the settings, whose writers report to it to the end
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Settings> groupSettings_;
    std::shared_ptr<SecretStore> secrets_;
    // The window thread's way to the same store: the keyring's own requests, or the store asked
    // directly when it answers at once.
    std::shared_ptr<SecretRequests> secretRequests_;
    std::unique_ptr<HttpClient> http_;
    DesktopWidgetReloader reloader_;
    std::unique_ptr<WidgetDataManager> widgets_;
    // The memories' values are large; they are stored off this thread, once per burst of changes.
    // They are declared before the store and the workspaces that use them, so they go after both.
    std::unique_ptr<SettingsWriteBehind> memoryWriter_;
    InstalledEnglishEmbeddings embeddings_;
    std::unique_ptr<NeuralVectorMemoryEngine> merchantMemory_;
    std::unique_ptr<LearningMemoryEngine> learningMemory_;
    std::unique_ptr<Workspaces> workspaces_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<Accounts> accounts_;
    std::unique_ptr<ReceiptStorageService> receipts_;  // none in memory
    std::unique_ptr<NeedsReviewManager> needsReview_;
    std::shared_ptr<AccountingDatabase> database_;
    std::unique_ptr<CloudAccounts> cloudAccounts_;
    // Always made (its cloud side needs no folder); it has backup files only with hasBackupFiles_.
    std::unique_ptr<CloudSyncService> backupFiles_;
    bool hasBackupFiles_ = false;
    std::unique_ptr<BackupArchive> archive_;
    std::unique_ptr<AccountingStore> store_;
    std::unique_ptr<BackupFileWorker> backupWork_;  // after the store its steps use
    std::unique_ptr<StoreWorkspaceBooks> workspaceBooks_;
    std::unique_ptr<LocalBooksDeletion> booksDeletion_;  // over workspaceBooks_
    std::unique_ptr<ConversationStore> conversations_;
    std::unique_ptr<UserMemoryStore> userMemory_;
    std::unique_ptr<AppIntentCoordinator> coordinator_;
    std::unique_ptr<PasswordPrompt> passwordPrompt_;
    std::shared_ptr<DeviceAuthenticator> authenticator_;
    std::optional<PamAuthenticator::Options> passwordCheck_;
    std::unique_ptr<AppLockService> appLock_;
    // Looks for its model file in the models folder; books in memory never find one.
    std::unique_ptr<QwenLocalLLM> qwenModel_;
    std::unique_ptr<LanguageService> language_;
    // Made with the books (it audits proposals in them); goes before the language service.
    std::unique_ptr<RuleBasedAssistant> assistant_;
    // After the router, the coordinator and the memories it uses; goes first.
    std::unique_ptr<SessionChatAssistant> chat_;
    // After the language service, whose tier they make it choose again.
    std::unique_ptr<GemmaModelDownloadManager> gemmaModelFile_;
    std::unique_ptr<GemmaModelDownloadManager> qwenModelFile_;
    // After the memories and the assistant it hands the embedding to; goes before them.
    std::unique_ptr<SentenceEmbeddingDownload> sentenceModelFile_;
    std::unique_ptr<SentenceEmbeddingLoader> sentenceEmbedding_;
    SentenceEmbeddingLoader::Loaded sentenceInUse_;  // for an assistant made later
    KeyPlace keyPlace_ = KeyPlace::none;
    std::function<void(std::function<void(bool)>)> keyringProbe_;
    std::chrono::milliseconds keyringWait_;
    bool awaitsKeyring_ = false;
    bool keysJoining_ = false;  // the keyring gave the keys; they are being read for the books
    bool keysJoinAtFinish_ = false;
    // Lets an answer that comes after the session is gone notice it.
    std::shared_ptr<DesktopSession*> self_ = std::make_shared<DesktopSession*>(this);
};

}  // namespace vorstel
