// The desktop application: one window over the books in the person's data folder.
//
// Start-up order, so the window shows quickly even with large books: take the termination signals,
// claim the single instance, show the window (it says "Opening your books…"), and only after its
// first frame open the books, then route to onboarding or the shell. DesktopApp holds the window and
// every way out; the one place the books are opened is marked below.

#include "platform/HugePageHeap.h"
#include "platform/Paths.h"
#include "settings/UpdateReminders.h"
#include "shell/DesktopApp.h"
#include "shell/DesktopSession.h"
#include "shell/FeatureTips.h"
#include "shell/SingleInstance.h"
#include "shell/TerminationSignals.h"
#include "shell/WindowLoader.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

using namespace vorstel;

int main(int argc, char** argv) {
    // Before anything else runs: this may start the program again, with a faster heap for large books.
    HugePageHeap::restartIfUseful(argv);
    QElapsedTimer sinceStart;
    sinceStart.start();
    WindowLoader::prepareProcess();
    // A widgets application: printing shows the desktop's print dialog.
    QApplication app(argc, argv);
    // From here a termination signal ends the process through the event loop, saving what is open.
    TerminationSignals terminationSignals;
    const QStringList arguments = app.arguments().mid(1);

    // One window per books: a later launch hands its arguments to the running one and ends.
    const auto paths = AppPaths::fromProcessEnvironment();
    SingleInstance instance(SingleInstance::keyFor(paths ? paths->applicationSupport : std::filesystem::path("/")));
    if (!instance.claim(arguments)) return 0;
    // A launch that only hands its arguments on never makes a window, so the display is looked at
    // only now.
    WindowLoader::prepareDisplay();

    FeatureTips::startForProcess();
    DesktopApp desktop(sinceStart);
    // Reminders of the updates the process's checker finds (this build has no feed of its own).
    UpdateReminders reminders(Updater::checker(), QDBusConnection::sessionBus());
    desktop.follow(instance);
    desktop.follow(terminationSignals);
    if (!desktop.showWindow()) return 1;
    desktop.openArguments(arguments);

    // ---- Opening the books ----------------------------------------------------------------------
    // The one place the session is made: once per process, after the window's first frame.
    // The books are read and checked on a worker while the window says "Opening your books…".
    QObject::connect(&desktop, &DesktopApp::firstFrameShown, &desktop, [&desktop] {
        DesktopSession::open(DesktopSession::Options{}, &desktop, [&desktop](std::unique_ptr<DesktopSession> opened) {
            desktop.attachSession(std::move(opened));
        });
    });
    // -----------------------------------------------------------------------------------------------

    return desktop.run();
}
