#pragma once
// DesktopApp: the application as the person runs it: the one window over the root model, the ways
// out of the process, the links and files that later launches hand over, and the books once they
// are open. main.cpp makes one; the window tests and the end-to-end run make theirs the same way,
// so they drive what the person starts.
//
// Start-up: showWindow() loads the window, which shows "Opening your books…". Once its first frame
// has reached the screen, `firstFrameShown` is emitted exactly once, on the GUI thread, whatever the
// render loop: the threaded loop (a real display) reports frames from its render thread, and more
// than one report can be queued before the GUI thread runs the first. Whoever opens the books
// answers it by handing the session to attachSession(), once.
//
// Ways out: closing the window, quit (Ctrl+Q in the window), a termination signal and the end of
// the process save the books exactly once. Leaving before the books are open opens nothing and
// saves nothing; the end of the desktop session saves without leaving, since it may be cancelled.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "shell/DesktopSession.h"
#endif
#include "shell/RootModel.h"
#include "shell/SceneLifecycle.h"
#include "shell/WindowLoader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

namespace vorstel {

class SingleInstance;
class TerminationSignals;

class DesktopApp final : public QObject {
    Q_OBJECT
public:
    // `sinceStart` runs from the start of the process; the start-up log lines are timed by it.
    explicit DesktopApp(const QElapsedTimer& sinceStart, QObject* parent = nullptr);
    ~DesktopApp() override;

    // Loads the window and shows it; false when the QML failed to load (the reasons are logged).
    bool showWindow();
    QQuickWindow* window() const { return window_; }
    RootModel& root() { return root_; }
    SceneLifecycle& lifecycle() { return lifecycle_; }
    // The open books; none until attachSession().
    DesktopSession* session() const { return session_.get(); }
    bool leaving() const { return lifecycle_.savedForExit(); }

    // Links and files that later launches hand to `instance`, and its requests to come forward.
    void follow(SingleInstance& instance);
    // A termination signal saves the books and ends the event loop.
    void follow(TerminationSignals& termination);
    // Links and files from the command line; they wait for the books when these are not open yet.
    void openArguments(const QStringList& arguments);

    // The books are open: the window routes over them from now on. Called once; a second session,
    // or one handed over after the process began leaving, is closed again without being attached.
    void attachSession(std::unique_ptr<DesktopSession> session);

    // Saves the books (once) and ends the event loop.
    void quit();
    // Runs the event loop until the application quits; the books are saved before it returns.
    int run();

signals:
    // The window's first frame is on screen: time to open the books. Exactly once, and not at all
    // when the process is already leaving.
    void firstFrameShown();
    void sessionAttached();

private:
    void frameSwapped();
    // Logs, once, when the books' whole check has reported (at once when none runs).
    void noteBooksChecked();
    void saveNow();
    void saveSoon();
    void backupIfDue();

    const QElapsedTimer& sinceStart_;
    // Declared first, so it goes last: the root model's screen models hold on to its objects.
    std::unique_ptr<DesktopSession> session_;
    RootModel root_;
    SceneLifecycle lifecycle_;
    WindowLoader loader_;
    QPointer<QQuickWindow> window_;
    bool firstFrameSeen_ = false;
    bool booksCheckedNoted_ = false;
};

}  // namespace vorstel
