// The desktop application: one window over the books in the person's data folder.
//
// Start-up order, so the window shows quickly even with large books: claim the single instance,
// load the window (it shows "starting"), and only after its first frame open the books (the store
// reads and checks them on the GUI thread), then route to onboarding or the shell.

#include "controls/ControlsEnvironment.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "shell/DesktopSession.h"
#include "shell/RootModel.h"
#include "shell/SceneLifecycle.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "shell/WindowLoader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <memory>

using namespace vorstel;

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    WindowLoader::prepareProcess();
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);

    // One window per books: a later launch hands its arguments to the running one and ends.
    const auto paths = AppPaths::fromProcessEnvironment();
    SingleInstance instance(SingleInstance::keyFor(paths ? paths->applicationSupport : std::filesystem::path("/")));
    if (!instance.claim(arguments)) return 0;

    // Declared before the root model: the models the root makes hold on to the session's objects.
    std::unique_ptr<DesktopSession> session;
    RootModel root;
    SceneLifecycle lifecycle([&session] {
        if (session) session->saveNow();
    });
    TerminationSignals terminationSignals;

    WindowLoader loader(root);
    QQuickWindow* window = loader.load();
    if (!window) return 1;
    lifecycle.watch(window);

    QObject::connect(&instance, &SingleInstance::argumentReceived, &root, &RootModel::openArgument);
    QObject::connect(&instance, &SingleInstance::activationRequested, window, [window] {
        window->showNormal();
        window->raise();
        window->requestActivate();
    });
    for (const QString& argument : arguments) root.openArgument(argument);

    // Every way out saves once: quit, a termination signal, the end of the desktop session.
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, [&lifecycle] {
        lifecycle.leaving();
        QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &lifecycle, &SceneLifecycle::leaving);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &lifecycle,
                     [&lifecycle](QSessionManager&) { lifecycle.leaving(); });

    auto openBooks = std::make_shared<QMetaObject::Connection>();
    *openBooks = QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&, openBooks] {
        QObject::disconnect(*openBooks);
        log::info("Startup", "first frame after {} ms", sinceStart.elapsed());
        // Queued, so the frame reaches the screen before the books are read.
        QTimer::singleShot(0, &app, [&] {
            session = std::make_unique<DesktopSession>(DesktopSession::Options{});
            // The date fields' "today", zone and locale are the books' own.
            ControlsEnvironment::install(session->sharedClock(), session->calendar(), session->localeId());
            root.attach(session->context());
            log::info("Startup", "books open after {} ms ({} transactions)", sinceStart.elapsed(),
                      session->store().transactions().size());
        });
    });

    const int status = app.exec();
    lifecycle.leaving();
    // The model's thread stops and the library is freed before the process ends.
    if (session) session->qwen().shutdown();
    return status;
}
