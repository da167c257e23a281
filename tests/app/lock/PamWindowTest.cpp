// Unlocking with the login password in the running window, PAM wrapped over its own password file
// (with-pam-wrapper.sh: "alice", "correct horse"): the typed password is checked on the password
// worker while the dialog says "Checking…" and takes no answer, a wrong one says so on the lock
// screen, the right one opens the books, and a window closed while a check runs is left alone.
#include "../DesktopAppFixture.h"

#include "lock/PamAuthenticator.h"
#include "support/HeldSaveQueue.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace vorstel::testing {
namespace {

class PamWindowTest : public DesktopAppFixture {
protected:
    PamWindowTest() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~PamWindowTest() override { qunsetenv("VORSTEL_SECRET_STORE"); }

    void SetUp() override {
        const char* wrapped = std::getenv("PAM_WRAPPER");
        const char* folder = std::getenv("PAM_WRAPPER_SERVICE_DIR");
        if (!wrapped || std::string_view(wrapped) != "1" || !folder)
            GTEST_SKIP() << "PAM is not wrapped here: run through tests/app/with-pam-wrapper.sh";
        adjustSession = [services = std::filesystem::path(folder)](DesktopSession::Options& options) {
            options.passwordCheck = PamAuthenticator::Options{"vorstel-test", services, "alice"};
        };
    }

    // The lock on without a PIN, the window hidden and shown: the password dialog opens by itself.
    void lockAndComeBack() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(startLocally());
        app->session()->appLock().setEnabled(true);
        window->hide();
        ASSERT_TRUE(waitUntil([&] { return app->root().route() == "locked"; })) << logText();
        window->show();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_NO_FATAL_FAILURE(waitForDialog());
    }
    void waitForDialog() {
        ASSERT_TRUE(waitUntil([&] { return anywhere("passwordDialogField") != nullptr; })) << logText();
        settle();
        ASSERT_EQ(focusedName(), "passwordDialogField");
    }
    // Locked and back, `password` typed and sent with the password worker held, until the dialog
    // says it is checking.
    void submitWhileTheWorkerIsHeld(const QString& password, std::optional<HeldSaveQueue>& held) {
        ASSERT_NO_FATAL_FAILURE(lockAndComeBack());
        held.emplace(PamAuthenticator::worker());
        type(password);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return okTitle() == QString::fromUtf8("Checking\u2026"); })) << logText();
    }
    QString okTitle() const {
        QQuickItem* ok = anywhere("passwordDialogOK");
        return ok ? ok->property("text").toString() : QString();
    }
};

TEST_F(PamWindowTest, AWrongPasswordIsCheckedOffTheWindowsThreadAndSaidTheRightOneOpens) {
    std::optional<HeldSaveQueue> held;
    ASSERT_NO_FATAL_FAILURE(submitWhileTheWorkerIsHeld("wrong horse", held));
    EXPECT_FALSE(anywhere("passwordDialogOK")->isEnabled());
    EXPECT_FALSE(anywhere("passwordDialogCancel")->isEnabled());
    EXPECT_TRUE(timersRun()) << "the window's thread is held";
    key(Qt::Key_Escape);  // nothing to cancel while the check runs
    settle();
    EXPECT_NE(anywhere("passwordDialogField"), nullptr);
    EXPECT_EQ(app->root().route(), "locked");
    platformShot("pam-checking");

    held->letGo();
    ASSERT_TRUE(waitUntil([&] { return text("lockMessage") == "Couldn't verify it's you."; }, 15000)) << logText();
    EXPECT_EQ(anywhere("passwordDialogField"), nullptr);
    EXPECT_EQ(app->root().route(), "locked");

    click("lockDeviceButton");
    ASSERT_NO_FATAL_FAILURE(waitForDialog());
    EXPECT_EQ(okTitle(), "OK");
    type("correct horse");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return shown("sidebar"); }, 15000)) << logText();
    EXPECT_EQ(app->root().route(), "shell");
}

TEST_F(PamWindowTest, AWindowClosedWhileTheCheckRunsIsNotCalledBack) {
    std::optional<HeldSaveQueue> held;
    ASSERT_NO_FATAL_FAILURE(submitWhileTheWorkerIsHeld("correct horse", held));
    stop();
    held->letGo();
    // The check runs to its end on the worker; its answer, posted to the window's thread, finds
    // the authenticator gone and is dropped there.
    ASSERT_TRUE(waitUntil([&] { return logCount("the device owner was confirmed") == 1; }, 15000)) << logText();
    settle();
}

}  // namespace
}  // namespace vorstel::testing
