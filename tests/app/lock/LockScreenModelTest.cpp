#include "lock/LockScreenModel.h"

#include "../AppFixture.h"
#include "accounts/FakeDeviceAuthenticator.h"

namespace vorstel::testing {
namespace {

constexpr const char* kScreenPIN = "582917";

class LockScreenModelTest : public ::testing::Test {
protected:
    LockScreenModelTest() : clock(Date::fromReferenceSeconds(787'273'200)) {
        settings.setBool(AppLockService::kEnabledKey, true);
    }
    // The lock as a launch with the lock on finds it; with a PIN stored unless told otherwise.
    AppLockService& startLock(bool withPIN = true) {
        screen.reset();  // it holds the lock it was made over
        lock = std::make_unique<AppLockService>(settings, secrets, authenticator);
        if (withPIN) {
            EXPECT_EQ(lock->setPIN(kScreenPIN, kScreenPIN), std::nullopt);
        }
        screen = std::make_unique<LockScreenModel>(*lock, clock);
        return *lock;
    }
    // Types the text as a keyboard would, a character at a time.
    void type(const QString& text) {
        for (const QChar c : text) screen->setPin(screen->pin() + c);
    }

    FakeClock clock;
    InMemorySettings settings;
    InMemorySecretStore secrets;
    FakeDeviceAuthenticator authenticator;
    std::unique_ptr<AppLockService> lock;
    std::unique_ptr<LockScreenModel> screen;
};

TEST_F(LockScreenModelTest, OnlyDigitsStayAndSixAreSentAtOnce) {
    startLock();
    screen->setPin("12a4");
    EXPECT_EQ(screen->pin(), "124");
    screen->setPin("");
    // Pasting seven digits keeps six, sends them and empties the field.
    screen->setPin("5829170");
    EXPECT_EQ(screen->pin(), "");
    EXPECT_TRUE(lock->showsWorkspace());
}

TEST_F(LockScreenModelTest, DigitsOfOtherScriptsTypeTheSamePIN) {
    startLock();
    // Full-width digits, then Arabic-Indic ones, as input methods type them.
    type(QString::fromUtf8("\xEF\xBC\x95\xEF\xBC\x98\xEF\xBC\x92\xEF\xBC\x99"));
    EXPECT_EQ(screen->pin(), "5829");
    type(QString::fromUtf8("\xD9\xA1\xD9\xA7"));
    EXPECT_TRUE(lock->showsWorkspace());
    EXPECT_EQ(screen->message(), "");
}

TEST_F(LockScreenModelTest, WrongPINsThenTheWaitsInSecondsAndMinutes) {
    startLock();
    for (int i = 0; i < 4; ++i) {
        type("000001");
        EXPECT_EQ(screen->message(), "That PIN isn't right.");
        EXPECT_EQ(screen->pin(), "");
    }
    type("000001");
    EXPECT_EQ(screen->message(), "Too many tries. Wait 30 seconds and try again.");
    clock.advance(30);
    type("000001");
    EXPECT_EQ(screen->message(), "Too many tries. Wait 60 seconds and try again.");
    for (const char* expected :
         {"2 minutes", "4 minutes", "8 minutes", "16 minutes", "32 minutes", "60 minutes", "60 minutes"}) {
        clock.advance(3600);
        type("000001");
        EXPECT_EQ(screen->message(), QStringLiteral("Too many tries. Wait %1 and try again.").arg(expected));
    }
    // During the wait the right PIN is answered with what is left.
    clock.advance(3600 - 89);
    type(kScreenPIN);
    EXPECT_EQ(screen->message(), "Too many tries. Wait 89 seconds and try again.");
    EXPECT_FALSE(lock->showsWorkspace());
}

TEST_F(LockScreenModelTest, WaitTextsTurnToMinutesAtNinetySeconds) {
    const std::pair<long long, const char*> cases[] = {
        {30, "Wait 30 seconds"}, {89, "Wait 89 seconds"}, {90, "Wait 1 minutes"},
        {119, "Wait 1 minutes"}, {120, "Wait 2 minutes"}, {3600, "Wait 60 minutes"},
    };
    for (const auto& [seconds, words] : cases)
        EXPECT_EQ(LockScreenModel::throttledText(seconds),
                  QStringLiteral("Too many tries. %1 and try again.").arg(words));
}

TEST_F(LockScreenModelTest, AStorageErrorPointsToThePassword) {
    startLock();
    secrets.setFailing();
    type(kScreenPIN);
    EXPECT_EQ(screen->message(), "Couldn't check the PIN. Use your password instead.");
    EXPECT_FALSE(lock->showsWorkspace());
}

TEST_F(LockScreenModelTest, WithAPINAndNoDeviceButtonTheFieldTakesTheFocusAndNoPromptShows) {
    settings.setBool(AppLockService::kBiometricsKey, false);
    startLock();
    EXPECT_TRUE(screen->hasPIN());
    EXPECT_FALSE(screen->showsDeviceButton());
    screen->appeared();
    EXPECT_TRUE(authenticator.reasons.empty());
    EXPECT_TRUE(screen->pinFocused());
}

// Only a check that was made and refused says "Couldn't verify it's you.": a prompt put away before
// any attempt says nothing, and the PIN field is usable after each.
TEST_F(LockScreenModelTest, OnlyARefusedCheckSaysItCouldNotVerifyAndTheFieldStaysUsable) {
    const std::pair<DeviceAuthResult, const char*> cases[] = {
        {DeviceAuthResult::cancelled, ""},
        {DeviceAuthResult::failed, "Couldn't verify it's you."},
        {DeviceAuthResult::unavailable, "This computer can't check your login password here. Use your PIN."},
    };
    for (const auto& [how, said] : cases) {
        SCOPED_TRACE(static_cast<int>(how));
        authenticator.reasons.clear();
        startLock();
        EXPECT_TRUE(screen->showsDeviceButton());
        EXPECT_EQ(screen->deviceButtonTitle(), "Unlock with your password");
        screen->appeared();
        EXPECT_EQ(authenticator.reasons, std::vector<std::string>{"Unlock Vorstel to see your numbers."});
        EXPECT_TRUE(screen->pinFocused());
        authenticator.answer(how);
        EXPECT_EQ(screen->message(), said);
        EXPECT_FALSE(lock->showsWorkspace());
        type(kScreenPIN);
        EXPECT_TRUE(lock->showsWorkspace());
    }
}

// A refusal stays said when a later prompt is put away.
TEST_F(LockScreenModelTest, ACancelAfterARefusalKeepsTheRefusal) {
    startLock();
    screen->attempt();
    authenticator.answer(DeviceAuthResult::failed);
    screen->attempt();
    authenticator.answer(DeviceAuthResult::cancelled);
    EXPECT_EQ(screen->message(), "Couldn't verify it's you.");
}

TEST_F(LockScreenModelTest, WithoutAPINThePromptStartsAtOnceAndWithoutAuthenticationItOpens) {
    startLock(false);
    EXPECT_FALSE(screen->hasPIN());
    EXPECT_TRUE(screen->showsDeviceButton());
    screen->appeared();
    EXPECT_FALSE(screen->pinFocused());
    ASSERT_TRUE(authenticator.pending());
    authenticator.answer(DeviceAuthResult::unavailable);
    EXPECT_TRUE(lock->showsWorkspace());
}

TEST_F(LockScreenModelTest, ForgotWithoutAuthenticationExplainsAndChangesNothing) {
    startLock();
    authenticator.available = false;
    screen->forgot();
    EXPECT_EQ(screen->message(),
              "Your login password is needed to reset the PIN. Without it your books can only be opened from an "
              "encrypted backup or your recovery key.");
    EXPECT_TRUE(lock->hasPIN());
    EXPECT_FALSE(lock->showsWorkspace());

    // With authentication the reset opens and the field and "Forgot PIN?" go.
    authenticator.available = true;
    screen->forgot();
    authenticator.answer(DeviceAuthResult::success);
    EXPECT_FALSE(screen->hasPIN());
    EXPECT_TRUE(lock->showsWorkspace());
}

}  // namespace
}  // namespace vorstel::testing
