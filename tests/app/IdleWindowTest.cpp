// A window nobody touches draws nothing and uses next to no processor time: with the shell on
// screen, and after the assistant drawer was opened and closed again. Run offscreen and in the
// Xvfb run with Qt's default (threaded) render loop, where a forgotten endless animation shows as
// a steady stream of frames.
#include "DesktopAppFixture.h"

#include "shell/ShellModel.h"

#include <atomic>
#include <ctime>

namespace vorstel::testing {
namespace {

class IdleWindowTest : public DesktopAppFixture {
protected:
    struct Quiet {
        int frames = 0;
        double coreShare = 0;  // of one core, over the time watched
    };
    static double processSeconds() {
        timespec at{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &at);
        return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
    }
    // Frames the window put on screen, and the process's processor time, while nothing happens for
    // `milliseconds`. The render thread reports frames, so the count is taken where it happens.
    Quiet watch(int milliseconds) {
        std::atomic<int> frames{0};
        const QMetaObject::Connection counting = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
        const double before = processSeconds();
        QElapsedTimer timer;
        timer.start();
        QTest::qWait(milliseconds);
        const double spent = processSeconds() - before;
        const double elapsed = static_cast<double>(timer.elapsed()) / 1000.0;
        QObject::disconnect(counting);
        return {frames.load(), spent / elapsed};
    }
    // The last frames of whatever the step before started (a drawer sliding, a caret's first blink
    // being switched off) are let through first.
    void quietDown() { settle(800); }
};

TEST_F(IdleWindowTest, TheShellOnScreenDrawsNothingWhileNobodyTouchesIt) {
    start();
    startLocally();
    quietDown();
    const Quiet quiet = watch(3000);
    EXPECT_LE(quiet.frames, 2);
    EXPECT_LT(quiet.coreShare, 0.05) << "the idle window used " << quiet.coreShare * 100 << " % of a core";
}

TEST_F(IdleWindowTest, TheClosedAssistantDrawerDrawsNothing) {
    start();
    startLocally();
    ShellModel* shell = app->root().shell();
    shell->setShowAI(true);
    quietDown();
    EXPECT_TRUE(shown("askVorstel"));
    shell->setShowAI(false);
    quietDown();
    // Closed, the drawer is off the window and out of the scene: its chat, kept for the next
    // opening, is not drawn.
    EXPECT_FALSE(shown("askVorstel"));
    const Quiet quiet = watch(3000);
    EXPECT_LE(quiet.frames, 2);
    EXPECT_LT(quiet.coreShare, 0.05) << "the idle window used " << quiet.coreShare * 100 << " % of a core";
}

}  // namespace
}  // namespace vorstel::testing
