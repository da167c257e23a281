/*
 * Drives RootModel over a DesktopSession and checks the route it reports, "locked" or "shell", as
 * PINs are set, the window's phase changes, the computer sleeps and links come in. The fixture's
 * constructor runs a first session that turns the lock on and saves, then builds the session and
 * root the tests use. Both sessions share one folder, clock, secret store and authenticator, which
 * is how the second start finds the lock on. Tests reach the shell through unlockWithPIN and call
 * settle before reading state that changes through the event loop.
 */
#include "../AppFixture.h"
#include "accounts/FakeDeviceAuthenticator.h"
#include "shell/RootModel.h"

#include <QTemporaryDir>

namespace vorstel::testing {
namespace {

constexpr const char* kRoutePIN = "582917";

// Two launches over the same folders: the first signs in and turns the lock on with a PIN, the
// second starts as a person who chose the lock does.
class LockRouteTest : public ::testing::Test {
protected:
    LockRouteTest() {
        {
            // The block ends this session before another opens the same folder. The root is
            // declared after the session it is attached to, so it is destroyed first.
            auto first = std::make_unique<DesktopSession>(options());
            RootModel root;
            root.attach(*first);
            root.onboarding()->startLocallyPressed();
            EXPECT_TRUE(eventsUntil([&] { return !first->store().isOpeningBooks(); }));
            settle();
            EXPECT_EQ(root.route(), "shell");
            first->appLock().setEnabled(true);
            EXPECT_EQ(first->appLock().setPIN(kRoutePIN, kRoutePIN), std::nullopt);
            first->saveNow();
        }
        session = std::make_unique<DesktopSession>(options());
        root = std::make_unique<RootModel>();
        root->attach(*session);
    }
    static void settle() {
        // A fixed number of passes, not a wait for a condition, so it also serves checks that
        // nothing has happened.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    DesktopSession::Options options() {
        auto o = onDiskOptions(folder.path().toStdString(), clock);
        o.secrets = secrets;
        o.authenticator = authenticator;
        return o;
    }
    void unlockWithPIN() {
        ASSERT_EQ(root->route(), "locked");
        ASSERT_NE(root->lockScreen(), nullptr);
        // The sixth digit sends the PIN, so no separate submit follows.
        root->lockScreen()->setPin(kRoutePIN);
        settle();
        ASSERT_EQ(root->route(), "shell");
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<FakeDeviceAuthenticator> authenticator = std::make_shared<FakeDeviceAuthenticator>();
    // Members are destroyed in reverse order: the root goes before the session it is attached to,
    // and the folder goes last.
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<RootModel> root;
};

TEST_F(LockRouteTest, ASignedInStartShowsTheLockScreenAndTheRightPINTheShell) {
    EXPECT_EQ(root->route(), "locked");
    EXPECT_EQ(root->shell(), nullptr);
    root->lockScreen()->setPin("000001");
    EXPECT_EQ(root->route(), "locked");
    EXPECT_EQ(root->lockScreen()->message(), "That PIN isn't right.");
    unlockWithPIN();
    EXPECT_NE(root->shell(), nullptr);
    EXPECT_EQ(root->lockScreen(), nullptr);
}

TEST_F(LockRouteTest, MinimisingWithNoDelayLocksAndAnyPhaseChangeClearsTheDigits) {
    unlockWithPIN();
    root->scenePhaseChanged(SceneLifecycle::Phase::background);
    ASSERT_EQ(root->route(), "locked");
    // Two digits are too few to be sent, so they would still be in the field if the phase change
    // did not clear them.
    root->lockScreen()->setPin("58");
    root->scenePhaseChanged(SceneLifecycle::Phase::active);
    EXPECT_EQ(root->route(), "locked");
    EXPECT_EQ(root->lockScreen()->pin(), "");
}

TEST_F(LockRouteTest, SleepLocksUnlessLockOnSleepIsOff) {
    unlockWithPIN();
    session->appLock().setLockOnSleep(false);
    root->sleepWatcher()->prepareForSleep(true);
    EXPECT_EQ(root->route(), "shell");
    session->appLock().setLockOnSleep(true);
    // Lock on sleep is on again here, so staying in the shell shows that waking alone does not
    // lock.
    root->sleepWatcher()->prepareForSleep(false);  // waking up
    EXPECT_EQ(root->route(), "shell");
    root->sleepWatcher()->prepareForSleep(true);
    EXPECT_EQ(root->route(), "locked");
}

TEST_F(LockRouteTest, ALinkOrAnIntentWhileLockedWaitsForTheUnlock) {
    root->openArgument("--intent=OpenMoneyOutIntent");
    // Only one destination waits: this intent replaces the one before it, so the unlock opens the
    // scan and not the plain expense.
    root->openArgument("--intent=OpenScanIntent");
    root->openArgument("--intent=OpenNothingIntent");  // unknown: ignored
    settle();
    EXPECT_EQ(session->coordinator().activeDestination(), AppIntentCoordinator::Destination::scan);
    EXPECT_FALSE(root->showingScanExpense());

    unlockWithPIN();
    settle();
    EXPECT_TRUE(root->showingScanExpense());
    EXPECT_FALSE(root->showingAddExpense());
    EXPECT_FALSE(session->coordinator().activeDestination().has_value());

    root->shell()->setAddingTx(false);
    session->appLock().lock();
    root->openArgument("vorstel://money-in");
    settle();
    EXPECT_FALSE(root->showingAddIncome());
    unlockWithPIN();
    settle();
    EXPECT_TRUE(root->showingAddIncome());
}

// Without device-owner authentication a PIN state that cannot be read keeps the lock closed.
TEST_F(LockRouteTest, AnUnreadablePINStateWithoutAuthenticationStaysLocked) {
    // The root goes before the session it is attached to. The store starts failing only after the
    // first launch has saved its PIN, so the new session meets a PIN state that exists but cannot
    // be read.
    root.reset();
    session.reset();
    secrets->setFailing();
    authenticator->available = false;
    session = std::make_unique<DesktopSession>(options());
    root = std::make_unique<RootModel>();
    root->attach(*session);
    ASSERT_EQ(root->route(), "locked");
    root->lockScreen()->appeared();
    // A lock known to have no PIN opens on this answer; an unreadable state must not be taken for
    // that case.
    authenticator->answer(DeviceAuthResult::unavailable);
    settle();
    EXPECT_EQ(root->route(), "locked");
    EXPECT_EQ(root->lockScreen()->message(),
              "Couldn't read the lock's settings from the desktop keyring. Unlock the keyring and try again.");
}

}  // namespace
}  // namespace vorstel::testing
