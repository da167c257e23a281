#include "shell/DesktopApp.h"

#include "controls/ControlsEnvironment.h"
#include "kit/Log.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

namespace vorstel {

DesktopApp::DesktopApp(const QElapsedTimer& sinceStart, QObject* parent)
    : QObject(parent),
      sinceStart_(sinceStart),
      lifecycle_([this] { saveNow(); }, [this] { saveSoon(); }),
      loader_(root_) {
    connect(&root_, &RootModel::quitRequested, this, &DesktopApp::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, &lifecycle_, &SceneLifecycle::leaving);
    // The desktop session may still be cancelled after asking: save, but do not leave. It may also end
    // the process right after, so this waits for the writes as the ways out do.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { saveNow(); });
    // The daily backup is looked at whenever the window is shown again or goes to the background.
    connect(&lifecycle_, &SceneLifecycle::phaseChanged, this, [this] {
        if (lifecycle_.phase() != SceneLifecycle::Phase::inactive) backupIfDue();
    });
    // The app lock follows the scene phases too.
    connect(&lifecycle_, &SceneLifecycle::phaseChanged, this, [this] { root_.scenePhaseChanged(lifecycle_.phase()); });
}

void DesktopApp::backupIfDue() {
    if (session_ && !leaving()) session_->backupIfDue();
}

DesktopApp::~DesktopApp() {
    // The window goes first, while the models its bindings read are still there.
    if (window_) window_->disconnect(this);
}

bool DesktopApp::showWindow() {
    window_ = loader_.load();
    if (!window_) return false;
    lifecycle_.watch(window_);
    // Reported on the render thread under the threaded loop; queued to the GUI thread here.
    connect(window_, &QQuickWindow::frameSwapped, this, &DesktopApp::frameSwapped, Qt::QueuedConnection);
    log::info("Startup", "window shown after {} ms", sinceStart_.elapsed());
    return true;
}

void DesktopApp::frameSwapped() {
    if (firstFrameSeen_) return;  // later frames, or reports already queued behind the first
    firstFrameSeen_ = true;
    disconnect(window_, &QQuickWindow::frameSwapped, this, &DesktopApp::frameSwapped);
    log::info("Startup", "first frame after {} ms", sinceStart_.elapsed());
    // Queued once more, so the frame reaches the screen before the books are read.
    QTimer::singleShot(0, this, [this] {
        if (leaving()) {
            log::info("Startup", "leaving before the books were opened: they stay closed");
            return;
        }
        emit firstFrameShown();
    });
}

void DesktopApp::attachSession(std::unique_ptr<DesktopSession> session) {
    if (!session) return;
    if (session_) {
        log::error("Startup", "the books are open already: a second session is closed unused");
        return;
    }
    if (leaving()) {
        log::info("Startup", "leaving: the books opened too late are closed without being shown");
        return;
    }
    session_ = std::move(session);
    // The date fields' "today", zone and locale are the books' own.
    ControlsEnvironment::install(session_->sharedClock(), session_->calendar(), session_->localeId());
    root_.attach(*session_);
    const std::size_t count = session_->store().transactions().size();
    log::info("Startup", "books open after {} ms ({} {})", sinceStart_.elapsed(), count,
              count == 1 ? "transaction" : "transactions");
    emit sessionAttached();
    // How long the books' whole check runs after opening is logged once it ends.
    session_->store().subscribe([this](StoreChange) { noteBooksChecked(); });
    noteBooksChecked();
    // The first daily check once the open books are on screen.
    QTimer::singleShot(0, this, [this] { backupIfDue(); });
}

void DesktopApp::noteBooksChecked() {
    if (booksCheckedNoted_ || !session_ || session_->store().isCheckingChain()) return;
    booksCheckedNoted_ = true;
    log::info("Startup", "books checked after {} ms", sinceStart_.elapsed());
}

void DesktopApp::follow(SingleInstance& instance) {
    connect(&instance, &SingleInstance::argumentReceived, this, [this](const QString& argument) {
        log::info("Startup", "a later launch handed over: {}", argument.toStdString());
        root_.openArgument(argument);
    });
    connect(&instance, &SingleInstance::activationRequested, this, [this] {
        if (!window_) return;
        window_->showNormal();
        window_->raise();
        window_->requestActivate();
    });
}

void DesktopApp::follow(TerminationSignals& termination) {
    connect(&termination, &TerminationSignals::received, this, &DesktopApp::quit);
}

void DesktopApp::openArguments(const QStringList& arguments) {
    for (const QString& argument : arguments) root_.openArgument(argument);
}

void DesktopApp::saveNow() {
    if (session_) session_->saveNow();
}

void DesktopApp::saveSoon() {
    if (session_) session_->saveSoon();
}

void DesktopApp::quit() {
    lifecycle_.leaving();
    QCoreApplication::quit();
}

int DesktopApp::run() {
    const int status = QCoreApplication::exec();
    lifecycle_.leaving();
    // The model's thread stops and the library is freed before the process ends.
    if (session_) session_->qwen().shutdown();
    return status;
}

}  // namespace vorstel

#include "moc_DesktopApp.cpp"
