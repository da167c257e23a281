#include "shell/RootModel.h"

#include "accounts/AppIntents.h"
#include "kit/Log.h"
#include "shell/DesktopSession.h"
#include "store/quotes/QuoteOperations.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace vorstel {

RootModel::RootModel(QObject* parent) : QObject(parent) {}

RootModel::~RootModel() {
    dropScreenModels(takeScreenModels());
    if (session_) {
        session_->auth().unsubscribe(authToken_);
        session_->coordinator().unsubscribe(coordinatorToken_);
        session_->settings().unsubscribe(settingsToken_);
        session_->appLock().unsubscribe(lockToken_);
        if (session_->store().notifications() == companionBus_.get()) session_->store().setNotifications(nullptr);
    }
}

void RootModel::attach(DesktopSession& session) {
    if (session_) return;
    session_ = &session;
    bridge_ = std::make_unique<StoreBridge>(session.store());
    companionBus_ = std::make_unique<CompanionBus>();
    session.store().setNotifications(companionBus_.get());
    authToken_ = session_->auth().subscribe([this](AuthService::Property property) {
        if (property == AuthService::Property::isAuthenticated) updateRoute();
    });
    settingsToken_ = session_->settings().subscribe([this](const std::string& key) {
        if (key == OnboardingModel::kFirstRunPendingKey) emit entryFlagsChanged();
    });
    lockToken_ = session_->appLock().subscribe([this](AppLockService::Property property) {
        if (property == AppLockService::Property::isUnlocked || property == AppLockService::Property::isEnabled)
            updateRoute();
    });
    sleepWatcher_ = std::make_unique<SleepWatcher>(session_->appLock());
    backupImport_ = new BackupImportCoordinator(session, this);
    connect(this, &RootModel::backupFileOpened, backupImport_,
            [coordinator = backupImport_.data()](const QString& path) { coordinator->open(path.toStdString()); });
    emit backupImportChanged();
    updateRoute();
    // Told at once of a destination left before the window existed; later ones as they come.
    coordinatorToken_ = session_->coordinator().subscribe([this](AppIntentCoordinator::Request request) {
        if (request == AppIntentCoordinator::Request::activeDestination) takeDestination();
    });
    const QStringList waiting = std::exchange(waitingArguments_, {});
    for (const QString& argument : waiting) openArgument(argument);
}

std::vector<QPointer<QObject>> RootModel::takeScreenModels() {
    // The shell leaving the screen books no more agent requests, even before it is deleted.
    if (shell_) shell_->stopAgentRequests();
    if (lockScreen_) lockScreen_->clearPin();
    std::vector<QPointer<QObject>> leaving;
    for (QObject* model :
         std::initializer_list<QObject*>{onboarding_, shell_, overview_, insights_, services_, lockScreen_})
        leaving.emplace_back(model);
    onboarding_ = nullptr;
    shell_ = nullptr;
    overview_ = nullptr;
    insights_ = nullptr;
    services_ = nullptr;
    lockScreen_ = nullptr;
    return leaving;
}

void RootModel::dropScreenModels(const std::vector<QPointer<QObject>>& models) {
    // The screens hold these through QML bindings until the route change has been handled, so
    // they go with the next turn of the event loop rather than at once; after the screens that
    // the route change takes away, which may still reach into them as they go.
    for (const QPointer<QObject>& model : models)
        if (model) model->deleteLater();
}

void RootModel::updateRoute() {
    const QString next = !session_->auth().isAuthenticated()    ? QStringLiteral("onboarding")
                         : session_->appLock().showsWorkspace() ? QStringLiteral("shell")
                                                                : QStringLiteral("locked");
    if (next == route_) return;
    const std::vector<QPointer<QObject>> leaving = takeScreenModels();
    route_ = next;
    // Signing out closes the compact view; the lock only covers it.
    if (route_ == QLatin1String("onboarding")) closeCompactView();
    const AccountingStore& store = session_->store();
    log::info("Root", "showing the {} over books of {} {} and {} {}",
              route_ == QLatin1String("onboarding") ? "start screen"
              : route_ == QLatin1String("locked")   ? "lock screen"
                                                    : "shell",
              store.transactions().size(), store.transactions().size() == 1 ? "transaction" : "transactions",
              store.invoices().size(), store.invoices().size() == 1 ? "invoice" : "invoices");
    if (route_ == QLatin1String("onboarding")) {
        onboarding_ = new OnboardingModel(*session_, this);
    } else if (route_ == QLatin1String("locked")) {
        lockScreen_ = new LockScreenModel(session_->appLock(), session_->clock(), this);
    } else {
        shell_ = new ShellModel(*bridge_, session_->settings(), session_->coordinator(), this);
        shell_->followBackups(session_->archive());
        overview_ = new OverviewModel(*bridge_, session_->learningMemory(), session_->localeId(), this);
        insights_ = new InsightsModel(*bridge_, session_->clock(), session_->calendar(), session_->localeId(), this);
        services_ = new ScreenServices(*bridge_, *session_, this);
        services_->setNotifications(companionBus_.get());
        services_->setCompanionBus(companionBus_.get());
        connect(services_, &ScreenServices::backupPickerFailed, backupImport_, &BackupImportCoordinator::pickerFailed);
        // The overview page starts at Month each time it is shown anew.
        connect(shell_, &ShellModel::sectionChanged, overview_, [shell = shell_.data(), overview = overview_.data()] {
            if (shell->section() != QLatin1String("Overview")) overview->setScope(QStringLiteral("Month"));
        });
        // A backup picked in the window takes the way of one handed over from outside.
        connect(shell_, &ShellModel::backupFileChosen, this, &RootModel::openArgument);
        // While the shell shows, it books what outside agents ask for (with the access set to "auto").
        if (const auto& paths = session_->paths())
            shell_->followAgentRequests(services_->mainQueue(), paths->applicationSupport);
        // Each time the shell comes on screen, the recurring invoices that have come due are raised.
        const int raised = QuoteOperations(session_->store()).runRecurringInvoices(session_->clock().now());
        if (raised > 0) log::info("Root", "raised {} recurring {}", raised, raised == 1 ? "invoice" : "invoices");
    }
    emit routeChanged();
    dropScreenModels(leaving);
    // A backup file handed over meanwhile is read now that the books or the start screen are on
    // screen (the start screen restores it there).
    backupImport_->setOnScreen(route_ == QLatin1String("shell") || route_ == QLatin1String("onboarding"));
    // A destination that waited for the sign-in is handled now.
    if (route_ == QLatin1String("shell")) takeDestination();
}

bool RootModel::firstRunPending() const {
    return session_ && session_->settings().boolValue(OnboardingModel::kFirstRunPendingKey).value_or(false);
}

void RootModel::takeDestination() {
    if (!session_ || !session_->auth().isAuthenticated()) return;
    // A request made while the lock is closed waits for it to open.
    if (!session_->appLock().showsWorkspace()) return;
    // Consuming publishes the cleared request, which comes back here: only take one that is there.
    if (!session_->coordinator().activeDestination()) return;
    const auto destination = session_->coordinator().consumeDestination();
    if (!destination) return;
    switch (*destination) {
        case AppIntentCoordinator::Destination::moneyIn: openEntry(true, false); break;
        case AppIntentCoordinator::Destination::moneyOut: openEntry(false, false); break;
        case AppIntentCoordinator::Destination::scan: openEntry(false, true); break;
    }
}

void RootModel::openEntry(bool income, bool scanning) {
    // The other entry sheet closes first; the new one opens one turn of the event loop later.
    if (income) showingAddExpense_ = showingScanExpense_ = false;
    else showingAddIncome_ = false;
    emit entryFlagsChanged();
    QTimer::singleShot(0, this, [this, income, scanning] {
        if (income) showingAddIncome_ = true;
        else if (scanning) showingScanExpense_ = true;
        else showingAddExpense_ = true;
        emit entryFlagsChanged();
    });
}

void RootModel::closeEntry() {
    if (!showingAddIncome_ && !showingAddExpense_ && !showingScanExpense_) return;
    showingAddIncome_ = showingAddExpense_ = showingScanExpense_ = false;
    emit entryFlagsChanged();
}

void RootModel::openArgument(const QString& argument) {
    if (argument.isEmpty()) return;
    if (!session_) {
        waitingArguments_ << argument;
        return;
    }
    if (argument.startsWith(QString::fromUtf8(AppIntents::kArgumentPrefix.data(),
                                              static_cast<qsizetype>(AppIntents::kArgumentPrefix.size())))) {
        const std::string name = argument.mid(static_cast<qsizetype>(AppIntents::kArgumentPrefix.size())).toStdString();
        if (const AppIntent* intent = AppIntents::named(name)) {
            log::info("Root", "intent {}: an entry screen is asked for", name);
            AppIntents::perform(*intent, session_->coordinator());
        } else {
            log::info("Root", "unknown intent {}: ignored", name);
        }
        return;
    }
    const QUrl url = argument.contains(QStringLiteral("://")) ? QUrl(argument) : QUrl::fromLocalFile(argument);
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        const std::string path = file.filePath().toStdString();
        if (file.suffix().toLower() != QLatin1String("vorstel"))
            log::info("Root", "{} is not a backup file: ignored", path);
        else if (!file.isFile()) log::warning("Root", "the backup file {} does not exist: ignored", path);
        else {
            log::info("Root", "backup file handed over: {}", path);
            emit backupFileOpened(file.filePath());
        }
        return;
    }
    if (session_->coordinator().handleURL(argument.toStdString())) {
        log::info("Root", "link {}: an entry screen is asked for", argument.toStdString());
        return;
    }
    const QString host = url.host(QUrl::FullyDecoded);
    if (host == QLatin1String("safe-to-spend") || host == QLatin1String("home")) {
        log::info("Root", "link {}: the overview", argument.toStdString());
        if (shell_) shell_->selectSection(QStringLiteral("Overview"));
        setSelectedTab(0);
        emit homeRequested();
        return;
    }
    log::info("Root", "link {} names nothing this window shows: ignored", argument.toStdString());
}

void RootModel::setSelectedTab(int tab) {
    if (tab < 0 || tab > 3 || tab == selectedTab_) return;
    selectedTab_ = tab;
    emit selectedTabChanged();
}

void RootModel::openCompactView() {
    if (!session_ || !session_->auth().isAuthenticated()) return;
    if (compactViewOpen_) {
        emit compactViewRaised();
        return;
    }
    compactViewOpen_ = true;
    log::info("Root", "compact view opened");
    emit compactViewChanged();
}

void RootModel::openCompactPage(const QString& key) {
    if (!session_ || !session_->auth().isAuthenticated() || key.isEmpty()) return;
    compactPage_ = key;
    setSelectedTab(1);
    openCompactView();
    emit compactPageRequested();
}

QString RootModel::takeCompactPage() {
    QString key;
    std::swap(key, compactPage_);
    return key;
}

void RootModel::closeCompactView() {
    if (!compactViewOpen_) return;
    compactViewOpen_ = false;
    log::info("Root", "compact view closed");
    emit compactViewChanged();
}

PasswordPrompt* RootModel::passwordPrompt() const { return session_ ? &session_->passwordPrompt() : nullptr; }

void RootModel::scenePhaseChanged(SceneLifecycle::Phase phase) {
    if (!session_) return;
    if (phase == SceneLifecycle::Phase::background) session_->appLock().didBackground(session_->clock().now());
    else if (phase == SceneLifecycle::Phase::active) session_->appLock().didBecomeActive(session_->clock().now());
    if (lockScreen_) lockScreen_->clearPin();
}

}  // namespace vorstel

#include "moc_RootModel.cpp"
