#include "shell/DesktopSession.h"

#include "capture/ReceiptStorageService.h"
#include "figures/BookFigures.h"
#include "keyring/KeyringSecretStore.h"
#include "kit/Log.h"
#include "ledger/LocalKeyStore.h"
#include "lock/PamAuthenticator.h"
#include "sync/RecoveryProtection.h"
#include "sync/SyncCrypto.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vorstel {

// The account service as the store sees it.
class DesktopSession::Accounts final : public StoreAccounts {
public:
    explicit Accounts(AuthService& auth) : auth_(auth) {}
    std::optional<User> currentUser() const override { return auth_.currentUser(); }
    std::optional<Business> currentBusiness() const override { return auth_.currentBusiness(); }
    void adoptBusiness(const Business& business) override { auth_.adoptBusiness(business); }
    void mirrorSavedReports(const std::vector<SavedReport>& reports) override { auth_.replaceSavedReports(reports); }

private:
    AuthService& auth_;
};

// What the account service asks of the rest of the application when it makes or ends a
// workspace. A new local workspace gets the sync key (the cloud service is set once it is made,
// after the account service); the last-synced time lives in the settings; the learning memory
// empties itself and the merchant memory. (Ending a workspace keeps the saved conversations and
// remembered facts.)
class DesktopSession::Workspaces final : public WorkspaceServices {
public:
    // `keysOffThisThread`: the store of `keys` is not asked on the window's thread (the keyring);
    // the sync key is then made on a thread of its own.
    Workspaces(Settings& settings, LearningMemoryEngine& memory, std::shared_ptr<SecretStore> keys,
               bool keysOffThisThread)
        : settings_(settings), memory_(memory), keys_(std::move(keys)), keysOffThisThread_(keysOffThisThread) {}
    void setCloud(CloudSyncService* cloud) { cloud_ = cloud; }
    void enrollSyncKey() override {
        if (!cloud_) return;
        if (!keysOffThisThread_) {
            cloud_->enrollSyncKey();
            return;
        }
        // Nothing waits for the key: it is first used by a push, long after.
        std::thread([keys = keys_] {
            if (auto enrolled = SyncCrypto(*keys).enrollKey(); !enrolled)
                log::error("DesktopSession", "The sync key could not be made: {}", enrolled.error().description());
        }).detach();
    }
    void clearLastSyncedAt() override { settings_.remove(AccountingStore::kLastSyncedAtKey); }
    void resetLearningMemory() override { memory_.resetMemory(); }

private:
    Settings& settings_;
    LearningMemoryEngine& memory_;
    const std::shared_ptr<SecretStore> keys_;
    const bool keysOffThisThread_;
    CloudSyncService* cloud_ = nullptr;
};

// The account service as the cloud side sees it.
class DesktopSession::CloudAccounts final : public CloudAccount {
public:
    explicit CloudAccounts(AuthService& auth) : auth_(auth) {}
    std::optional<std::string> authToken() const override { return auth_.getAuthToken(); }
    std::optional<User> currentUser() const override { return auth_.currentUser(); }
    std::optional<Business> currentBusiness() const override { return auth_.currentBusiness(); }
    std::vector<Uuid> cloudBusinessIds() const override { return auth_.cloudBusinessIds(); }
    void adoptRestoredWorkspace(const Business& business, const User& user) override {
        auth_.adoptRestoredWorkspace(business, user.id,
                                     AuthService::CloudIdentity{.userId = user.cloudUserId.value_or(""),
                                                                .email = user.email,
                                                                .name = user.name,
                                                                .identityToken = std::nullopt});
    }

private:
    AuthService& auth_;
};

namespace {

// In memory nothing leaves the process.
class OfflineHttpClient final : public HttpClient {
public:
    Result<HttpResponse, HttpError> send(const HttpRequest&) override {
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "offline session"});
    }
};

Calendar calendarFor(const std::optional<std::string>& zone) {
    if (!zone) return Calendar::systemCurrent();
    auto made = Calendar::make(*zone);
    if (made) return made.value();
    log::warning("DesktopSession", "unknown time zone {}: using UTC", *zone);
    return Calendar::utc();
}

// The person's locale. A desktop without a language setting ("C", "POSIX": LANG=C.UTF-8) names no
// language at all, and dates in it would read "M12"; it gets international English, whose dates
// read "14 Dec 2026".
std::string systemLocaleId() {
    const QString name = QLocale::system().name();
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) return "en_001";
    return name.toStdString();
}

}  // namespace

StoreAccounts& DesktopSession::storeAccounts() { return *accounts_; }

DesktopSession::DesktopSession(Options options) : DesktopSession(options, Deferred{}) {
    // The calling thread may be the window's: the keyring is not waited for here. An answer given
    // within the probe is used at once; a later one joins the keys to the open books.
    chooseKeyPlace(std::nullopt);
    finish(openDatabase(options), std::nullopt);
}

DesktopSession::DesktopSession(Options options, Deferred)
    : paths_(options.inMemory ? std::nullopt : (options.paths ? options.paths : AppPaths::fromProcessEnvironment())),
      clock_(options.clock ? options.clock : std::make_shared<SystemClock>()),
      chain_(options.chain),
      calendar_(calendarFor(options.timeZoneId)),
      localeId_(options.localeId ? *options.localeId : systemLocaleId()) {
    authenticator_ = options.authenticator;
    passwordCheck_ = options.passwordCheck;
    keyringProbe_ = options.keyringProbe;
    keyringWait_ = options.keyringWait;
    prepare(options);
}

void DesktopSession::open(Options options, QObject* context,
                          std::function<void(std::unique_ptr<DesktopSession>)> done) {
    // Made here, on the GUI thread, whose event loop its queue and models belong to; the worker
    // only opens and reads the books. Ownership comes back with the call to `done` (a session whose
    // window went away first is never finished).
    DesktopSession* session = new DesktopSession(options, Deferred{});
    QPointer<QObject> target(context);
    std::thread([session, options, target, done = std::move(done)]() mutable {
        session->chooseKeyPlace(session->keyringWait_);
        auto database = session->openDatabase(options);
        auto books = AccountingStore::readStoredBooks(
            *database, *session->settings_, *session->clock_, session->chain_,
            AccountingStore::startingCurrencyCode(*session->settings_, *session->clock_), session->calendar_);
        QObject* receiver = target.data();
        if (!receiver) return;
        QMetaObject::invokeMethod(
            receiver,
            [session, database, books = std::move(books), done = std::move(done)]() mutable {
                std::unique_ptr<DesktopSession> owned(session);
                owned->finish(database, std::move(books));
                done(std::move(owned));
            },
            Qt::QueuedConnection);
    }).detach();
}

void DesktopSession::prepare(const Options& options) {
    if (options.inMemory || !paths_) {
        if (!options.inMemory) log::warning("DesktopSession", "no data folder can be placed: the books stay in memory");
        settings_ = std::make_unique<InMemorySettings>();
        groupSettings_ = std::make_unique<InMemorySettings>();
        secrets_ = options.secrets ? options.secrets : std::make_shared<InMemorySecretStore>();
        keyPlace_ = KeyPlace::memory;
        http_ = std::make_unique<OfflineHttpClient>();
    } else {
        // Written behind its setters, so that a toggle never waits for the whole file (the
        // memories are in it) to be rewritten; saveNow and the end of the session wait for the
        // writes. The application group's file holds only the widget's snapshot and is written
        // before its setter returns, since the widget is told to read it right after.
        auto settings = FileSettings::openStandard(*paths_, *clock_, options.settingsWriter);
        settings->writeBehind(settingsStatus_.reporter(std::string(FileSettings::kStandardFileName)));
        settings_ = std::move(settings);
        groupSettings_ = FileSettings::openApplicationGroup(*paths_, *clock_);
        // Keys beside the books only when the person chose it; otherwise the desktop keyring.
        const char* secretChoice = std::getenv("VORSTEL_SECRET_STORE");
        if (options.secrets) {
            secrets_ = options.secrets;
            keyPlace_ = KeyPlace::keyring;
        } else if (secretChoice && std::string_view(secretChoice) == "file") {
            secrets_ = std::make_shared<FileSecretStore>(paths_->secrets);
            keyPlace_ = KeyPlace::file;
        } else {
            secrets_ = std::make_shared<KeyringSecretStore>();
            keyPlace_ = KeyPlace::keyring;
        }
        http_ = std::make_unique<CurlHttpClient>();
        receipts_ = std::make_unique<ReceiptStorageService>(paths_->receipts);
    }
    if (options.secretRequests) secretRequests_ = options.secretRequests;
    else if (auto keyring = std::dynamic_pointer_cast<KeyringSecretStore>(secrets_))
        secretRequests_ = std::shared_ptr<SecretRequests>(keyring, keyring.get());
    else secretRequests_ = std::make_shared<ImmediateSecretRequests>(*secrets_);
    needsReview_ = std::make_unique<NeedsReviewManager>(
        NeedsReviewManager::Services{.settings = *settings_, .clock = *clock_, .calendar = calendar_});
    widgets_ = std::make_unique<WidgetDataManager>(groupSettings_.get(), *settings_,
                                                   paths_ ? std::optional(paths_->applicationSupport) : std::nullopt,
                                                   reloader_, *clock_);
    // The memories come before the store, which teaches them as the books load, and are read
    // before the language service makes its first tier detection.
    memoryWriter_ = std::make_unique<SettingsWriteBehind>(*settings_, mainQueue_, "com.vorstel.memory-save");
    merchantMemory_ = std::make_unique<NeuralVectorMemoryEngine>(
        NeuralVectorMemoryEngine::Dependencies{*clock_, *memoryWriter_, embeddings_});
    learningMemory_ = std::make_unique<LearningMemoryEngine>(
        LearningMemoryEngine::Dependencies{*clock_, *memoryWriter_, *merchantMemory_});
    workspaces_ = std::make_unique<Workspaces>(*settings_, *learningMemory_, secrets_,
                                               !dynamic_cast<ImmediateSecretRequests*>(secretRequests_.get()));
    AuthService::Options authOptions;
    authOptions.localeId = localeId_;
    authOptions.secretRequests = secretRequests_.get();
    auth_ = std::make_unique<AuthService>(
        AuthService::Dependencies{*settings_, *secrets_, *clock_, *http_, mainQueue_, *workspaces_, *widgets_},
        authOptions);
    accounts_ = std::make_unique<Accounts>(*auth_);
    cloudAccounts_ = std::make_unique<CloudAccounts>(*auth_);
    const CloudSyncService::CloudServices cloudServices{.clock = *clock_,
                                                        .mainQueue = mainQueue_,
                                                        .http = *http_,
                                                        .secrets = *secrets_,
                                                        .account = *cloudAccounts_};
    hasBackupFiles_ = receipts_ && paths_ && !paths_->backups.empty();
    if (!hasBackupFiles_) backupFiles_ = std::make_unique<CloudSyncService>(*settings_, std::nullopt, cloudServices);
    if (hasBackupFiles_) {
        // Carried settings are written back over what the memories hold: their pending writes go
        // first, and they read the restored values again after.
        backupFiles_ = std::make_unique<CloudSyncService>(
            *settings_,
            CloudSyncService::BackupFileServices{
                .clock = *clock_,
                .calendar = calendar_,
                .accounts = accounts_.get(),
                .receipts = receipts_.get(),
                .keys = nullptr,
                .beforeSettingsRestore =
                    [this](std::function<void()> then) { memoryWriter_->flushThen(std::move(then)); },
                .reloads = {[this] { learningMemory_->reloadMemoryFromDisk(); },
                            [this] { needsReview_->reloadFromDisk(); }, [this] { merchantMemory_->reloadFromDisk(); }}},
            cloudServices);
        archive_ = std::make_unique<BackupArchive>(BackupArchive::Services{.files = *backupFiles_,
                                                                           .settings = *settings_,
                                                                           .clock = *clock_,
                                                                           .calendar = calendar_,
                                                                           .mainQueue = mainQueue_,
                                                                           .directory = paths_->backups});
    }
    workspaces_->setCloud(backupFiles_.get());

    // The assistant's memory lives beside the books, and in memory when they do. Starting or
    // switching a conversation forgets what the agent loop waited for in the one before.
    std::optional<std::filesystem::path> memoryFolder;
    if (!options.inMemory && paths_) {
        LedgerEnvironment besideTheBooks;
        besideTheBooks.paths = paths_;
        memoryFolder = besideTheBooks.storageDirectory();
    }
    conversations_ = std::make_unique<ConversationStore>(ConversationStore::Services{.clock = *clock_,
                                                                                     .mainQueue = mainQueue_,
                                                                                     .folder = memoryFolder,
                                                                                     .resetAgentLoop =
                                                                                         [this] {
                                                                                             if (chat_)
                                                                                                 chat_->resetLoop();
                                                                                         },
                                                                                     .writer = nullptr});
    userMemory_ = std::make_unique<UserMemoryStore>(
        UserMemoryStore::Services{.clock = *clock_, .folder = memoryFolder, .writer = nullptr});
    qwenModel_ = std::make_unique<QwenLocalLLM>(QwenLocalLLM::Services{
        .mainQueue = mainQueue_,
        .clock = *clock_,
        .modelsFolder = options.inMemory || !paths_ ? std::nullopt : std::optional(paths_->models),
        .machine = MachineFacts::ofThisProcess(),
        .library = LlamaLibrary::linked()});
    language_ = std::make_unique<LanguageService>(LanguageService::Services{*settings_, mainQueue_, *qwenModel_});
    // Each model file looks at the disk at once; a file that becomes ready or goes away makes the
    // language service choose its tier again.
    auto modelFileServices = [this, &options] {
        return GemmaModelDownloadManager::Services{
            .mainQueue = mainQueue_,
            .http = *http_,
            .settings = *settings_,
            .modelsFolder = options.inMemory || !paths_ ? std::nullopt : std::optional(paths_->models),
            .redetectTier = [this] { language_->detectDeviceCapability(); },
            .allowLoopbackHttp = false,
            .openStagingFile = {}};
    };
    gemmaModelFile_ = std::make_unique<GemmaModelDownloadManager>(GemmaModelDescriptor::gemma4E2B, modelFileServices());
    qwenModelFile_ = std::make_unique<GemmaModelDownloadManager>(
        GemmaModelDescriptor::qwenForThisMachine(MachineFacts::ofThisProcess()), modelFileServices());
    sentenceEmbedding_ = std::make_unique<SentenceEmbeddingLoader>(SentenceEmbeddingLoader::Services{
        .mainQueue = mainQueue_,
        // One thread: a question's vector is worked out on the window's thread (LlamaSentenceEmbedding).
        .library = LlamaLibrary::linked(LlamaLibrary::Options{.threads = 1}),
        .merchantKeys = [this] { return merchantMemory_->keys(); },
        .use = [this](SentenceEmbeddingLoader::Loaded loaded) { useSentenceEmbedding(std::move(loaded)); }});
    sentenceModelFile_ = std::make_unique<SentenceEmbeddingDownload>(SentenceEmbeddingDownload::Services{
        .mainQueue = mainQueue_,
        .http = *http_,
        .settings = *settings_,
        .modelsFolder = options.inMemory || !paths_ ? std::nullopt : std::optional(paths_->models),
        .convert = options.sentenceModelConverter ? options.sentenceModelConverter
                                                  : SentenceEmbeddingDownload::builtInConverter(),
        .readyChanged = [this] { refreshSentenceEmbedding(); },
        .allowLoopbackHttp = options.allowLoopbackModelHost,
        .sources = options.sentenceModelSources});
    refreshSentenceEmbedding();
}

void DesktopSession::refreshSentenceEmbedding() {
    sentenceEmbedding_->refresh(sentenceModelFile_->isReady() ? sentenceModelFile_->modelURL() : std::nullopt);
}

void DesktopSession::useSentenceEmbedding(SentenceEmbeddingLoader::Loaded loaded) {
    const bool changed = loaded.embedding != sentenceInUse_.embedding;
    sentenceInUse_ = std::move(loaded);
    if (!changed) return;
    embeddings_.setSentenceEmbedding(sentenceInUse_.embedding);
    merchantMemory_->embeddingChanged(sentenceInUse_.merchantVectors);
    sentenceInUse_.merchantVectors.clear();
    if (assistant_) assistant_->useSentenceEmbedding(sentenceInUse_.embedding, sentenceInUse_.anchors);
}

void DesktopSession::chooseKeyPlace(std::optional<std::chrono::milliseconds> wait) {
    if (keyPlace_ == KeyPlace::keyring && (keyringProbe_ || dynamic_cast<KeyringSecretStore*>(secrets_.get()))) {
        std::weak_ptr<DesktopSession*> self = self_;
        const std::optional<bool> answers = probeKeyring(wait, [self](bool late) {
            // Heard on whichever thread the keyring answered; the session lives on the GUI thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, late] {
                    const auto alive = self.lock();
                    if (alive && *alive) (*alive)->keyringAnswered(late);
                },
                Qt::QueuedConnection);
        });
        if (!answers) {
            log::warning("DesktopSession",
                         "The keyring has not answered yet: the books open without their keys, which join them once "
                         "it answers");
            awaitsKeyring_ = true;
            keysJoining_ = true;
            LocalKeyStore::configureShared(nullptr);
            return;
        }
        if (!*answers) {
            // No keyring: keys are unavailable rather than kept somewhere the person did not choose.
            keyPlace_ = KeyPlace::none;
            // Nor are keys an earlier session of this process chose still used.
            LocalKeyStore::configureShared(nullptr);
            return;
        }
    }
    // In memory (tests, the screenshot tool) the keys live as long as the session.
    if (keyPlace_ == KeyPlace::none) return;
    LocalKeyStore::configureShared(secrets_);
    readItemsAhead(*secrets_);
}

void DesktopSession::readItemsAhead(SecretStore& secrets) {
    // Read here, so the window's thread finds them known; a failure is asked again later. The
    // ledger key's master key is made here when there is none yet, rather than with the first entry.
    static_cast<void>(secrets.read(AppLockService::kSecretService, AppLockService::kPINAccount));
    static_cast<void>(secrets.read(AuthService::tokenSecretService, AuthService::tokenSecretAccount));
    static_cast<void>(secrets.read(LocalKeyStore::service, RecoveryProtection::wrapAccount));
    static_cast<void>(LocalKeyStore::shared()->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId));
}

std::optional<bool> DesktopSession::probeKeyring(std::optional<std::chrono::milliseconds> wait,
                                                 std::function<void(bool)> late) {
    struct Probe {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<bool> answer;
        std::function<void(bool)> late;
    };
    auto probe = std::make_shared<Probe>();
    auto hear = [probe](bool answers) {
        std::unique_lock lock(probe->mutex);
        if (probe->late) {
            auto then = std::move(probe->late);
            probe->late = nullptr;
            lock.unlock();
            then(answers);
            return;
        }
        probe->answer = answers;
        probe->answered.notify_all();
    };
    if (keyringProbe_) keyringProbe_(hear);
    else static_cast<KeyringSecretStore&>(*secrets_).probe(hear);
    std::unique_lock lock(probe->mutex);
    const auto known = [&probe] { return probe->answer.has_value(); };
    if (wait) probe->answered.wait_for(lock, *wait, known);
    // A keyring that answered at once to a caller allowed no wait (it may be the window's thread)
    // still has its keys read off this thread: the answer goes the late way.
    if (probe->answer && (wait || !*probe->answer)) return probe->answer;
    if (probe->answer) {
        lock.unlock();
        late(true);
        return std::nullopt;
    }
    probe->late = std::move(late);
    return std::nullopt;
}

void DesktopSession::keyringAnswered(bool answers) {
    if (!awaitsKeyring_) return;
    awaitsKeyring_ = false;
    if (!answers) {
        log::warning("DesktopSession", "The keyring did not answer: the books stay without their keys");
        keysJoining_ = false;
        keyPlace_ = KeyPlace::none;
        return;
    }
    log::info("DesktopSession", "The keyring answered: the books' keys join them");
    LocalKeyStore::configureShared(secrets_);
    // The keys are read off this thread; the chain is checked back here with them known.
    std::weak_ptr<DesktopSession*> self = self_;
    std::thread([secrets = secrets_, self] {
        readItemsAhead(*secrets);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                const auto alive = self.lock();
                if (alive && *alive) (*alive)->joinKeys();
            },
            Qt::QueuedConnection);
    }).detach();
}

void DesktopSession::joinKeys() {
    // Before the books are handed over their opening check runs with the keys; after, the chain
    // is checked again now, and entries made meanwhile join it as the waiting entries' flow says.
    keysJoining_ = false;
    if (!store_) {
        keysJoinAtFinish_ = true;
        return;
    }
    // The check reads the whole journal: on a worker, its verdict applied back here.
    store_->verifyLedgerIntegrityOnWorker();
}

std::shared_ptr<AccountingDatabase> DesktopSession::openDatabase(const Options& options) const {
    if (options.database) return options.database;
    if (options.inMemory || !paths_) return AccountingDatabase::makeInMemory(clock_).value();
    return AccountingDatabase::openDefault(paths_, clock_);
}

void DesktopSession::finish(std::shared_ptr<AccountingDatabase> database,
                            std::optional<AccountingStore::StoredBooks> books) {
    database_ = std::move(database);
    AccountingStore::Services services{.database = database_,
                                       .settings = *settings_,
                                       .clock = *clock_,
                                       .calendar = calendar_,
                                       .mainQueue = mainQueue_,
                                       .saveQueue = saveQueue_,
                                       .localeId = localeId_,
                                       .accounts = accounts_.get(),
                                       .cloud = backupFiles_.get(),
                                       .backups = archive_.get(),
                                       .learning = learningMemory_.get(),
                                       .receipts = receipts_.get(),
                                       .chain = chain_,
                                       .widgets = widgets_.get(),
                                       .widgetFigures = bookWidgetFigures};
    store_ = books ? std::make_unique<AccountingStore>(services, std::move(*books))
                   : std::make_unique<AccountingStore>(services, true);
    workspaceBooks_ = std::make_unique<StoreWorkspaceBooks>(*store_, archive_.get());
    booksDeletion_ = std::make_unique<LocalBooksDeletion>(*workspaceBooks_, receipts_.get(), archive_.get());
    if (backupFiles()) backupWork_ = std::make_unique<BackupFileWorker>(*backupFiles_, archive_.get(), mainQueue_);
    coordinator_ = std::make_unique<AppIntentCoordinator>(mainQueue_);
    // Made here, after the key place is chosen: the lock reads its PIN state from the same store.
    passwordPrompt_ = std::make_unique<PasswordPrompt>();
    if (!authenticator_)
        authenticator_ =
            std::make_shared<PamAuthenticator>(*passwordPrompt_, passwordCheck_.value_or(PamAuthenticator::Options{}));
    appLock_ = std::make_unique<AppLockService>(*settings_, *secrets_, *authenticator_, secretRequests_.get());
    assistant_ = std::make_unique<RuleBasedAssistant>(RuleBasedAssistant::Services{.language = *language_,
                                                                                   .learning = *learningMemory_,
                                                                                   .merchants = *merchantMemory_,
                                                                                   .clock = *clock_,
                                                                                   .calendar = calendar_,
                                                                                   .localeId = localeId_,
                                                                                   .auditLog = database_,
                                                                                   .sendsBooksToCloud = {}});
    if (sentenceInUse_.embedding) assistant_->useSentenceEmbedding(sentenceInUse_.embedding, sentenceInUse_.anchors);
    chat_ = std::make_unique<SessionChatAssistant>(SessionChatAssistant::Services{.store = *store_,
                                                                                  .conversations = *conversations_,
                                                                                  .memory = *userMemory_,
                                                                                  .language = *language_,
                                                                                  .qwen = *qwenModel_,
                                                                                  .router = assistant_->router(),
                                                                                  .coordinator = *coordinator_,
                                                                                  .mainQueue = mainQueue_,
                                                                                  .clock = *clock_,
                                                                                  .calendar = calendar_,
                                                                                  .auditLog = database_});
    if (keysJoinAtFinish_) {
        keysJoinAtFinish_ = false;
        store_->verifyLedgerIntegrityOnWorker();
    }
}

void DesktopSession::adoptBusiness(const Business& business) { accounts_->adoptBusiness(business); }

void DesktopSession::backupIfDue() {
    if (!archive_) return;
    archive_->writeDailyIfDue(*store_);
    archive_->scheduleBackground(*store_);
}

DesktopSession::~DesktopSession() {
    // The save queues may still hold a write; each store waits for its own when it goes. The
    // learning and merchant memories go later (members end in reverse order), handing their last
    // changes to the writer, which stores them before it goes and before the settings do.
    chat_.reset();
    assistant_.reset();
    conversations_.reset();
    booksDeletion_.reset();
    workspaceBooks_.reset();
    backupWork_.reset();            // its steps hold the store
    backupFiles_->stopCloudWork();  // a push in flight holds the store
    store_.reset();
}

void DesktopSession::saveNow() {
    // Called on the ways out only (the window closing, quit, the desktop session ending: see
    // SceneLifecycle::leaving and DesktopApp): waiting here is right, the process ends next.
    // Books being deleted are signed out of before their last save.
    booksDeletion_->finishNow();
    store_->saveDataNow();
    conversations_->saveNow();
    memoryWriter_->flush();
    // Last: the memories' writer stores into the settings.
    settings_->flush();
}

void DesktopSession::saveSoon() {
    store_->saveDataThen([] {});
    memoryWriter_->handOver();
}

}  // namespace vorstel
