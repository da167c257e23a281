// The "Privacy & app lock" panel over the session's app lock: the switches, the delay, the PIN's
// refusals and storage failure, and a lock that always keeps a way to open.
#include "settings/AppLockPanelModel.h"

#include "app/settings/ProtectionFixture.h"

namespace vorstel::testing {
namespace {

class AppLockPanelModelTest : public ProtectionFixture {
protected:
    AppLockService& lock() { return session->appLock(); }
    bool save(const char* pin, const char* confirm) {
        panel.beginPIN();
        panel.setPin(QString::fromUtf8(pin));
        panel.setConfirm(QString::fromUtf8(confirm));
        panel.savePIN();
        // The fixture's store answers within the call; the fields close once the PIN is stored.
        EXPECT_FALSE(panel.saving());
        return !panel.editingPIN();
    }
    AppLockPanelModel panel{services()};
};

TEST_F(AppLockPanelModelTest, RefusedPINsSayWhyAndKeepWhatWasTyped) {
    struct Case {
        const char* pin;
        const char* confirm;
        const char* sentence;
    };
    const Case cases[] = {
        {"", "", "Use exactly six digits."},
        {"12345", "12345", "Use exactly six digits."},
        {"12a456", "12a456", "Use exactly six digits."},
        {"1234567", "1234567", "Use exactly six digits."},
        {"111111", "111111", "That PIN is too easy to guess. Avoid repeats and sequences like 123456."},
        {"111111", "582917", "That PIN is too easy to guess. Avoid repeats and sequences like 123456."},
        {"582917", "582918", "The two PINs don't match."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(save(c.pin, c.confirm)) << c.pin;
        EXPECT_EQ(panel.pinError(), c.sentence) << c.pin << " / " << c.confirm;
        EXPECT_TRUE(panel.editingPIN());
        EXPECT_EQ(panel.pin(), c.pin);
        EXPECT_FALSE(lock().hasPIN());
    }
    // "Cancel" after an error, then "Set PIN": empty fields, no error.
    panel.cancelPIN();
    EXPECT_FALSE(panel.editingPIN());
    panel.beginPIN();
    EXPECT_EQ(panel.pin(), "");
    EXPECT_EQ(panel.confirm(), "");
    EXPECT_EQ(panel.pinError(), "");
}

TEST_F(AppLockPanelModelTest, AGoodPINIsStoredAndTheFieldsClose) {
    EXPECT_FALSE(panel.hasPIN());
    ASSERT_TRUE(save("582917", "582917"));
    EXPECT_TRUE(panel.hasPIN());
    EXPECT_FALSE(panel.editingPIN());
    EXPECT_EQ(panel.pin(), "");
    EXPECT_EQ(lock().attemptPIN("582917", clock->now()), PINAttempt::unlocked());
}

TEST_F(AppLockPanelModelTest, AKeyringThatFailsStoresNothingAndKeepsTheOldPIN) {
    ASSERT_TRUE(save("582917", "582917"));
    secrets->setFailing();
    EXPECT_FALSE(save("704263", "704263"));
    EXPECT_EQ(panel.pinError(), "The PIN couldn't be saved to the keyring.");
    EXPECT_TRUE(panel.editingPIN());
    secrets->setFailing(std::nullopt);
    EXPECT_EQ(lock().attemptPIN("582917", clock->now()), PINAttempt::unlocked());
}

TEST_F(AppLockPanelModelTest, TheSwitchesAndTheDelayTakeEffectAtOnce) {
    EXPECT_EQ(panel.unlockTitle(), "Unlock with your password");
    EXPECT_EQ(panel.delayLabels(),
              QStringList({"Immediately", "After 1 minute", "After 5 minutes", "After 15 minutes"}));
    EXPECT_EQ(panel.delay(), 0);
    panel.setDelay(5);
    EXPECT_EQ(session->settings().integerValue(AppLockService::kDelayKey), 5);
    panel.setLockOnSleep(false);
    EXPECT_FALSE(lock().lockOnSleep());
    EXPECT_TRUE(panel.deviceAuthAvailable());
    panel.setEnabled(true);  // the login password opens it
    EXPECT_TRUE(lock().isEnabled());
    EXPECT_EQ(panel.notice(), "");
}

// Where the computer cannot check the login password, the PIN is the lock's only way to open.
TEST_F(AppLockPanelModelTest, TheLockNeverStaysOnWithoutAWayToOpen) {
    authenticator->available = false;
    EXPECT_FALSE(panel.deviceAuthAvailable());
    panel.setEnabled(true);
    EXPECT_FALSE(lock().isEnabled());
    EXPECT_EQ(panel.notice(), "Set a PIN first, so the lock has a way to open.");

    ASSERT_TRUE(save("582917", "582917"));
    panel.setEnabled(true);
    EXPECT_TRUE(lock().isEnabled());

    // Removing the only way asks first; "Cancel" keeps the PIN and the lock.
    panel.removePIN();
    EXPECT_TRUE(panel.removeAsked());
    EXPECT_TRUE(lock().hasPIN());
    panel.cancelRemove();
    EXPECT_TRUE(lock().hasPIN());
    EXPECT_TRUE(lock().isEnabled());
    // Confirmed, the lock goes off with its PIN.
    panel.removePIN();
    panel.confirmRemove();
    EXPECT_FALSE(lock().hasPIN());
    EXPECT_FALSE(lock().isEnabled());
}

TEST_F(AppLockPanelModelTest, WithThePasswordToOpenItThePINGoesAtOnce) {
    ASSERT_TRUE(save("582917", "582917"));
    panel.setEnabled(true);
    panel.removePIN();
    EXPECT_FALSE(panel.removeAsked());
    EXPECT_FALSE(lock().hasPIN());
    EXPECT_TRUE(lock().isEnabled());
    // Nor can the password be switched off while it is the only way left.
    panel.setUseBiometrics(false);
    EXPECT_TRUE(lock().useBiometrics());
    EXPECT_EQ(panel.notice(), "Set a PIN first, so the lock has a way to open.");
}

}  // namespace
}  // namespace vorstel::testing
