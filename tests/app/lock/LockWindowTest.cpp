#include "../DesktopAppFixture.h"

namespace vorstel::testing {
namespace {

constexpr const char* kWindowPIN = "582917";

// The lock end to end, as a new user meets it: turned on with a PIN, the window hidden and shown
// again, the login-password dialog dismissed, and the PIN typed. The PIN state lives in the secret
// file beside the books (the keyring's stand-in that a person may choose), so it lasts like theirs.
class LockWindowTest : public DesktopAppFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    LockWindowTest() { qputenv("VORSTEL_SECRET_STORE", "file"); }
    ~LockWindowTest() override { qunsetenv("VORSTEL_SECRET_STORE"); }
};

TEST_P(LockWindowTest, LockOnHideShowThenUnlockWithThePIN) {
    const WindowSize size = GetParam();
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(size));
    // The settings panel's calls, until it lands.
    AppLockService& lock = app->session()->appLock();
    lock.setEnabled(true);
    ASSERT_EQ(lock.setPIN(kWindowPIN, kWindowPIN), std::nullopt);

    window->hide();
    ASSERT_TRUE(waitUntil([&] { return app->root().route() == "locked"; })) << logText();
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(waitUntil([&] { return shown("lockPinField"); })) << logText();
    EXPECT_EQ(text("lockTitle"), "Vorstel is locked");
    EXPECT_EQ(item("lockPinField")->width(), 200);
    EXPECT_EQ(item("lockPinField")->property("placeholderText").toString(), "6-digit PIN");
    EXPECT_EQ(item("lockDeviceButton")->property("text").toString(), "Unlock with your password");
    EXPECT_EQ(item("lockForgotButton")->property("text").toString(), "Forgot PIN?");

    // The password dialog opened by itself; Escape cancels it before any attempt, which says nothing.
    ASSERT_TRUE(waitUntil([&] { return anywhere("passwordDialogReason") != nullptr; })) << logText();
    EXPECT_EQ(anywhere("passwordDialogReason")->property("text").toString(), "Unlock Vorstel to see your numbers.");
    ASSERT_NO_FATAL_FAILURE(platformShot(QStringLiteral("lock-password-%1").arg(sizeName(size).c_str())));
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return anywhere("passwordDialogReason") == nullptr; }));
    settle();
    EXPECT_EQ(text("lockMessage"), "");
    ASSERT_NO_FATAL_FAILURE(platformShot(QStringLiteral("lock-screen-%1").arg(sizeName(size).c_str())));

    // The field holds the keys: letters are dropped, Return sends nothing.
    EXPECT_EQ(focusedName(), "lockPinField");
    type("58a");
    EXPECT_EQ(text("lockPinField"), "58");
    key(Qt::Key_Return);
    EXPECT_EQ(text("lockPinField"), "58");
    EXPECT_EQ(app->root().route(), "locked");
    EXPECT_EQ(tabWalk(2), QStringList({"lockDeviceButton", "lockForgotButton"}));

    // Back in the field (the digits typed so far stay), the rest of the PIN opens the books.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(focusedName(), "lockPinField");
    type("2917");
    ASSERT_TRUE(waitUntil([&] { return shown("sidebar"); })) << logText();
    EXPECT_EQ(app->root().route(), "shell");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LockWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
