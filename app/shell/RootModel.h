#pragma once
// RootModel: what fills the window. Until the books are open it is "starting" (the window shows
// at once and the books load after its first frame); then "onboarding" while nobody is signed in,
// "shell" once someone is, and "locked" while the app lock hides the signed-in workspace (the
// lock screen; the shell's models are dropped and made afresh when it opens again). It makes the view models of the screen it routes to and drops them
// when the route changes, so a shell shown again starts from its initial state. Each time the
// shell comes on screen, the recurring invoices that have come due are raised.
//
// It also takes what the application is handed from outside: links (vorstel://...) and backup
// files, from the command line or from a second launch, and the navigation coordinator's entry
// requests, which wait while nobody is signed in or the lock is closed. `--intent=<name>` runs one
// of the app intents (the desktop entry's actions). The window's scene phases and the computer's
// sleep reach the app lock through it.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/AppIntentCoordinator.h"
#include "accounts/AuthService.h"
#include "platform/Settings.h"
#endif
#include "lock/LockScreenModel.h"
#include "lock/PasswordPrompt.h"
#include "lock/SleepWatcher.h"
#include "shell/BackupImportCoordinator.h"
#include "shell/CompanionBus.h"
#include "shell/InsightsModel.h"
#include "shell/OnboardingModel.h"
#include "shell/OverviewModel.h"
#include "shell/SceneLifecycle.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class DesktopSession;

class RootModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString route READ route NOTIFY routeChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle CONSTANT)
    Q_PROPERTY(vorstel::OnboardingModel* onboarding READ onboarding NOTIFY routeChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell NOTIFY routeChanged)
    Q_PROPERTY(vorstel::OverviewModel* overview READ overview NOTIFY routeChanged)
    Q_PROPERTY(vorstel::InsightsModel* insights READ insights NOTIFY routeChanged)
    Q_PROPERTY(vorstel::ScreenServices* services READ services NOTIFY routeChanged)
    Q_PROPERTY(vorstel::LockScreenModel* lockScreen READ lockScreen NOTIFY routeChanged)
    Q_PROPERTY(vorstel::PasswordPrompt* passwordPrompt READ passwordPrompt NOTIFY routeChanged)
    // The backup import flow; made with the books, kept while the window lives.
    Q_PROPERTY(vorstel::BackupImportCoordinator* backupImport READ backupImport NOTIFY backupImportChanged)
    Q_PROPERTY(bool firstRunPending READ firstRunPending NOTIFY entryFlagsChanged)
    Q_PROPERTY(bool showingAddExpense READ showingAddExpense NOTIFY entryFlagsChanged)
    Q_PROPERTY(bool showingAddIncome READ showingAddIncome NOTIFY entryFlagsChanged)
    Q_PROPERTY(bool showingScanExpense READ showingScanExpense NOTIFY entryFlagsChanged)
    // The tab of the compact view's tab layout (0 home, 1 workspace, 2 activity, 3 profile); links
    // to the home page select home.
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    // Whether the compact view, the window's second window over the same books, is open.
    Q_PROPERTY(bool compactViewOpen READ compactViewOpen NOTIFY compactViewChanged)
public:
    static constexpr int kMinimumWidth = 1180;
    static constexpr int kMinimumHeight = 700;
    static constexpr int kInitialWidth = 1360;
    static constexpr int kInitialHeight = 820;

    explicit RootModel(QObject* parent = nullptr);
    ~RootModel() override;

    // The books are open: route by the signed-in state from now on. Called once; the session
    // outlives this model.
    void attach(DesktopSession& session);
    bool attached() const { return session_ != nullptr; }

    QString route() const { return route_; }
    QString windowTitle() const { return QStringLiteral("Vorstel AI Accountant \u00B7 Beta"); }
    OnboardingModel* onboarding() const { return onboarding_; }
    ShellModel* shell() const { return shell_; }
    OverviewModel* overview() const { return overview_; }
    InsightsModel* insights() const { return insights_; }
    // For the screens QML makes as they open (none while the onboarding shows).
    ScreenServices* services() const { return services_; }
    StoreBridge* bridge() const { return bridge_.get(); }
    LockScreenModel* lockScreen() const { return lockScreen_; }
    // The login-password dialog of device-owner authentication (none before the books are open).
    PasswordPrompt* passwordPrompt() const;
    SleepWatcher* sleepWatcher() const { return sleepWatcher_.get(); }
    // Every backup file handed over (backupFileOpened) goes to it; its questions show over the
    // shell, once the shell is on screen and unlocked.
    BackupImportCoordinator* backupImport() const { return backupImport_; }

    // The window went to the background, came back or lost the focus: the app lock hears the
    // first two, and any change clears the digits typed on the lock screen.
    void scenePhaseChanged(SceneLifecycle::Phase phase);

    bool firstRunPending() const;
    bool showingAddExpense() const { return showingAddExpense_; }
    bool showingAddIncome() const { return showingAddIncome_; }
    bool showingScanExpense() const { return showingScanExpense_; }

    // A link or a file handed to the application. A file whose extension is "vorstel" (any case)
    // is a backup to import: backupFileOpened, which the backup import flow takes (this is the one
    // entry of a backup file, also for screens where the person chooses one); a vorstel:// link names an entry screen, which shows as
    // the keypad entry sheet over the shell, "Money In" or "Money Out" (a scan opens "Money Out"
    // with its picture chooser: this window has no camera); the hosts "home" and "safe-to-spend"
    // bring the overview forward. Anything else
    // is ignored and logged. Arguments that come before the books are open wait for them.
    Q_INVOKABLE void openArgument(const QString& argument);
    // The entry sheet closed (saved or cancelled): its flag goes down.
    Q_INVOKABLE void closeEntry();

    int selectedTab() const { return selectedTab_; }
    // Any value but the four tabs changes nothing.
    void setSelectedTab(int tab);
    bool compactViewOpen() const { return compactViewOpen_; }
    // Opens the compact view while someone is signed in; one only: when it is open already it is
    // asked to come forward (compactViewRaised). Signing out closes it.
    Q_INVOKABLE void openCompactView();
    Q_INVOKABLE void closeCompactView();
    // Opens the compact view on one of its workspace pages ("coming_up", "recurring",
    // "appointments", …): the page waits in `takeCompactPage` until the compact view takes it.
    Q_INVOKABLE void openCompactPage(const QString& key);
    Q_INVOKABLE QString takeCompactPage();

    // The window's quit command (Ctrl+Q): whoever runs the application saves and ends.
    Q_INVOKABLE void quit() { emit quitRequested(); }

signals:
    void routeChanged();
    void entryFlagsChanged();
    void backupImportChanged();
    // A backup file to import was handed over.
    void backupFileOpened(const QString& path);
    // A link asked for the home page.
    void homeRequested();
    void quitRequested();
    void selectedTabChanged();
    void compactViewChanged();
    // The open compact view should come forward.
    void compactViewRaised();
    // A workspace page waits for the compact view (takeCompactPage).
    void compactPageRequested();

private:
    void updateRoute();
    void takeDestination();
    void openEntry(bool income, bool scanning);
    // The models of the screens shown now, handed over and forgotten; deleted later by
    // dropScreenModels once the screens have let go of them.
    std::vector<QPointer<QObject>> takeScreenModels();
    static void dropScreenModels(const std::vector<QPointer<QObject>>& models);

    DesktopSession* session_ = nullptr;
    std::unique_ptr<StoreBridge> bridge_;
    // The window's notification centre, handed to the store and to each shell's services.
    std::unique_ptr<CompanionBus> companionBus_;
    AuthService::SubscriptionToken authToken_ = 0;
    AppIntentCoordinator::SubscriptionToken coordinatorToken_ = 0;
    AppLockService::SubscriptionToken lockToken_ = 0;
    std::unique_ptr<SleepWatcher> sleepWatcher_;
    Settings::SubscriptionToken settingsToken_ = 0;
    QString route_ = QStringLiteral("starting");
    QPointer<OnboardingModel> onboarding_;
    QPointer<ShellModel> shell_;
    QPointer<OverviewModel> overview_;
    QPointer<InsightsModel> insights_;
    QPointer<ScreenServices> services_;
    QPointer<LockScreenModel> lockScreen_;
    QPointer<BackupImportCoordinator> backupImport_;
    QStringList waitingArguments_;
    bool showingAddExpense_ = false;
    bool showingAddIncome_ = false;
    bool showingScanExpense_ = false;
    int selectedTab_ = 0;
    QString compactPage_;
    bool compactViewOpen_ = false;
};

}  // namespace vorstel
