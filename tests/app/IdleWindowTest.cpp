// A window nobody touches draws nothing and uses next to no processor time: with the shell on
// screen, and after the assistant drawer was opened and closed again. Run offscreen and in the
// Xvfb run with Qt's default (threaded) render loop, where a forgotten endless animation shows as
// a steady stream of frames.
#include "DesktopAppFixture.h"

#include "app/IdleWatch.h"
#include "shell/ShellModel.h"

namespace vorstel::testing {
namespace {

class IdleWindowTest : public DesktopAppFixture {
protected:
    // Frames the window put on screen, and the process's processor time, while nothing happens for
    // `milliseconds`.
    bench::IdleWatch watch(int milliseconds) {
        return bench::IdleWatch::over(window, [milliseconds] { QTest::qWait(milliseconds); });
    }
    // The last frames of whatever the step before started (a drawer sliding, a caret's first blink
    // being switched off) are let through first.
    void quietDown() { settle(800); }
};

TEST_F(IdleWindowTest, TheShellOnScreenDrawsNothingWhileNobodyTouchesIt) {
    start();
    startLocally();
    quietDown();
    const bench::IdleWatch quiet = watch(3000);
    EXPECT_LE(quiet.frames, 2);
    EXPECT_LT(quiet.coreShare(), 0.05) << "the idle window used " << quiet.coreShare() * 100 << " % of a core";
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
    const bench::IdleWatch quiet = watch(3000);
    EXPECT_LE(quiet.frames, 2);
    EXPECT_LT(quiet.coreShare(), 0.05) << "the idle window used " << quiet.coreShare() * 100 << " % of a core";
}

}  // namespace
}  // namespace vorstel::testing
