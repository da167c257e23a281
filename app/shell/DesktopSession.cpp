#include "shell/DesktopSession.h"

#include "capture/ReceiptStorageService.h"
#include "ledger/LocalKeyStore.h"
#include "platform/Log.h"

#include <QLocale>

#include <cstdlib>

namespace vorstel {

// The account service as the store sees it.
class DesktopSession::Accounts final : public StoreAccounts {
public:
    explicit Accounts(AuthService& auth) : auth_(auth) {}
    std::optional<User> currentUser() const override { return auth_.currentUser(); }
    std::optional<Business> currentBusiness() const override { return auth_.currentBusiness(); }
    void adoptBusiness(const Business& business) override {
        auth_.saveBusiness(business);
        auth_.saveCurrentBusiness(business);
    }

private:
    AuthService& auth_;
};

// What the account service asks of the rest of the application when it makes or ends a
// workspace. Cloud sync and the assistant's learning memory are not part of this window yet, so
// there is no sync key to enrol and no learning to empty; the last-synced time lives in the
// settings. (Ending a workspace keeps the saved conversations and remembered facts.)
class DesktopSession::Workspaces final : public WorkspaceServices {
public:
    explicit Workspaces(Settings& settings) : settings_(settings) {}
    void enrollSyncKey() override {}
    void clearLastSyncedAt() override { settings_.remove(AccountingStore::kLastSyncedAtKey); }
    void resetLearningMemory() override {}

private:
    Settings& settings_;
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

std::string systemLocaleId() { return QLocale::system().name().toStdString(); }

}  // namespace

DesktopSession::DesktopSession(Options options)
    : paths_(options.inMemory ? std::nullopt : (options.paths ? options.paths : AppPaths::fromProcessEnvironment())),
      clock_(options.clock ? options.clock : std::make_shared<SystemClock>()),
      calendar_(calendarFor(options.timeZoneId)),
      localeId_(options.localeId ? *options.localeId : systemLocaleId()) {
    if (options.inMemory || !paths_) {
        if (!options.inMemory) log::warning("DesktopSession", "no data folder can be placed: the books stay in memory");
        settings_ = std::make_unique<InMemorySettings>();
        groupSettings_ = std::make_unique<InMemorySettings>();
        secrets_ = std::make_shared<InMemorySecretStore>();
        http_ = std::make_unique<OfflineHttpClient>();
        database_ = options.database ? options.database : AccountingDatabase::makeInMemory(clock_).value();
    } else {
        settings_ = FileSettings::openStandard(*paths_, *clock_);
        groupSettings_ = FileSettings::openApplicationGroup(*paths_, *clock_);
        // Keys beside the books only when the person chose it; otherwise the journal stays
        // unchained and its check reports "not checked".
        const char* secretChoice = std::getenv("VORSTEL_SECRET_STORE");
        if (secretChoice && std::string_view(secretChoice) == "file") {
            secrets_ = std::make_shared<FileSecretStore>(paths_->secrets);
            LocalKeyStore::configureShared(secrets_);
        } else {
            secrets_ = std::make_shared<InMemorySecretStore>();
        }
        http_ = std::make_unique<CurlHttpClient>();
        database_ = options.database ? options.database : AccountingDatabase::openDefault(paths_, clock_);
        receipts_ = std::make_unique<ReceiptStorageService>(paths_->receipts);
    }
    widgets_ = std::make_unique<WidgetDataManager>(groupSettings_.get(), *settings_,
                                                   paths_ ? std::optional(paths_->applicationSupport) : std::nullopt,
                                                   reloader_, *clock_);
    workspaces_ = std::make_unique<Workspaces>(*settings_);
    AuthService::Options authOptions;
    authOptions.localeId = localeId_;
    auth_ = std::make_unique<AuthService>(
        AuthService::Dependencies{*settings_, *secrets_, *clock_, *http_, mainQueue_, *workspaces_, *widgets_},
        authOptions);
    accounts_ = std::make_unique<Accounts>(*auth_);
    store_ = std::make_unique<AccountingStore>(AccountingStore::Services{.database = database_,
                                                                         .settings = *settings_,
                                                                         .clock = *clock_,
                                                                         .calendar = calendar_,
                                                                         .mainQueue = mainQueue_,
                                                                         .saveQueue = saveQueue_,
                                                                         .localeId = localeId_,
                                                                         .accounts = accounts_.get(),
                                                                         .cloud = nullptr,
                                                                         .backups = nullptr,
                                                                         .learning = nullptr,
                                                                         .receipts = receipts_.get(),
                                                                         .chain = nullptr,
                                                                         .widgets = widgets_.get(),
                                                                         .widgetFigures = {}},
                                               true);
    coordinator_ = std::make_unique<AppIntentCoordinator>(mainQueue_);

    // The assistant's memory lives beside the books, and in memory when they do. The agent loop is
    // not part of this window yet, so starting or switching a conversation has no loop to reset.
    std::optional<std::filesystem::path> memoryFolder;
    if (!options.inMemory && paths_) {
        LedgerEnvironment besideTheBooks;
        besideTheBooks.paths = paths_;
        memoryFolder = besideTheBooks.storageDirectory();
    }
    conversations_ = std::make_unique<ConversationStore>(ConversationStore::Services{
        .clock = *clock_, .mainQueue = mainQueue_, .folder = memoryFolder, .resetAgentLoop = {}, .writer = nullptr});
    userMemory_ = std::make_unique<UserMemoryStore>(
        UserMemoryStore::Services{.clock = *clock_, .folder = memoryFolder, .writer = nullptr});
    qwenModel_ = std::make_unique<QwenLocalLLM>(QwenLocalLLM::Services{
        .mainQueue = mainQueue_,
        .clock = *clock_,
        .modelsFolder = options.inMemory || !paths_ ? std::nullopt : std::optional(paths_->models),
        .machine = MachineFacts::ofThisProcess(),
        .library = LlamaLibrary::linked()});
    language_ = std::make_unique<LanguageService>(LanguageService::Services{*settings_, mainQueue_, *qwenModel_});
}

DesktopSession::~DesktopSession() {
    // The save queues may still hold a write; each store waits for its own when it goes.
    conversations_.reset();
    store_.reset();
}

void DesktopSession::saveNow() {
    store_->saveDataNow();
    conversations_->saveNow();
}

AppContext DesktopSession::context() {
    return AppContext{*store_, *auth_, *coordinator_, *settings_, *clock_, calendar_, localeId_, receipts_.get()};
}

}  // namespace vorstel
