/*
 * Exercises the app lock from its start state through PIN attempts, throttling, background and
 * sleep locking, device-owner authentication and storage failures. The PIN state is one JSON item
 * in a secret store, holding the verifier, the failure count, the iteration count and, during a
 * wait, its end; several tests read or plant that item directly to see what survives a restart.
 * The fixture shares its settings, store and authenticator between services, so a second service
 * over them stands for a relaunch. Time is passed in with each call, so waits of an hour need no
 * sleeping. The last tests put a request layer between service and store that answers on demand,
 * which shows the order of overlapping PIN operations.
 */
#include "accounts/AppLockService.h"

#include "FakeDeviceAuthenticator.h"
#include "kit/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorstel {
namespace {

using testing::FakeDeviceAuthenticator;

// The right PIN throughout. It has to satisfy the setup rules, because lockedWithPIN stores it
// through setPIN.
constexpr const char* kPIN = "582917";

// Reads like the in-memory store but fails every write while `failWrites` is set.
class WriteFailingSecretStore final : public SecretStore {
public:
    bool failWrites = false;
    // Public so that tests can plant and inspect items underneath the failing writes.
    InMemorySecretStore inner;

    Result<std::optional<std::vector<std::uint8_t>>, SecretStoreError> read(std::string_view service,
                                                                            std::string_view account) override {
        return inner.read(service, account);
    }
    Result<void, SecretStoreError> write(std::string_view service, std::string_view account,
                                         std::span<const std::uint8_t> bytes) override {
        // Returns before reaching the inner store, so a failed write leaves the earlier item as it
        // was.
        if (failWrites) return makeFailure(SecretStoreError{kSecretStoreInteractionNotAllowed, "locked"});
        return inner.write(service, account, bytes);
    }
    // Removal ignores failWrites; the flag affects writes alone.
    Result<void, SecretStoreError> remove(std::string_view service, std::string_view account) override {
        return inner.remove(service, account);
    }
};

// The members outlive the services, which tests create as locals. A service can therefore be
// replaced while the settings and the stored PIN state stay.
class AppLockServiceTest : public ::testing::Test {
protected:
    InMemorySettings settings;
    WriteFailingSecretStore secrets;
    FakeDeviceAuthenticator authenticator;
    const Date t0 = Date::fromReferenceSeconds(787'273'200);

    // Gives a service that is locked and has kPIN stored. The setting is written before
    // construction because the service decides then whether it starts locked, and setting a PIN
    // does not open it.
    std::unique_ptr<AppLockService> lockedWithPIN() {
        settings.setBool(AppLockService::kEnabledKey, true);
        auto service = std::make_unique<AppLockService>(settings, secrets, authenticator);
        EXPECT_EQ(service->setPIN(kPIN, kPIN), std::nullopt);
        return service;
    }
    // Reads past the failing wrapper, so it shows what is really stored even while writes fail.
    // Both a read error and a missing item give nothing, and text that is not JSON would throw.
    std::optional<nlohmann::json> storedState() {
        auto item = secrets.inner.read(AppLockService::kSecretService, AppLockService::kPINAccount);
        if (!item || !item.value()) return std::nullopt;
        return nlohmann::json::parse(item.value()->begin(), item.value()->end());
    }
    void storeItem(const std::string& text) {
        ASSERT_TRUE(secrets.inner.write(AppLockService::kSecretService, AppLockService::kPINAccount,
                                        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    }
    // Runs unlock() or the reset, answering the prompt (if one shows) with `result`.
    static std::optional<bool> outcome(std::function<void(std::function<void(bool)>)> start,
                                       FakeDeviceAuthenticator& authenticator, DeviceAuthResult result) {
        // Stays empty if the callback never runs, so a comparison with true or false also fails
        // when the answer is missing.
        std::optional<bool> answered;
        start([&](bool open) { answered = open; });
        // With the lock off or authentication unavailable no prompt is waiting, and the given
        // result then plays no part.
        if (authenticator.pending()) authenticator.answer(result);
        return answered;
    }
};

TEST_F(AppLockServiceTest, TheLockSettingDecidesTheStartAndEveryWriteOpens) {
    AppLockService off(settings, secrets, authenticator);
    EXPECT_TRUE(off.showsWorkspace());
    // With the lock off there is nothing to test a PIN against: even text that is no PIN gets the
    // unlocked answer.
    EXPECT_EQ(off.attemptPIN("nonsense", t0), PINAttempt::unlocked());

    settings.setBool(AppLockService::kEnabledKey, true);
    AppLockService on(settings, secrets, authenticator);
    EXPECT_FALSE(on.showsWorkspace());
    on.setEnabled(true);  // writing it while locked opens
    EXPECT_TRUE(on.showsWorkspace());
    // Closes it again, so the next line shows that switching the setting off opens a locked
    // workspace too.
    on.lock();
    on.setEnabled(false);
    EXPECT_TRUE(on.showsWorkspace());
    EXPECT_EQ(settings.boolValue(AppLockService::kEnabledKey), false);
}

// Follows the wait rule from end to end: four wrong PINs cost nothing but the count, the fifth
// starts a 30 second wait, and each later one doubles it up to 3600 seconds.
TEST_F(AppLockServiceTest, WrongPINsCountThenWaitLongerEachTime) {
    auto lock = lockedWithPIN();
    Date now = t0;
    for (int failures = 1; failures <= 4; ++failures)
        EXPECT_EQ(lock->attemptPIN("000001", now), PINAttempt::wrong(failures));
    EXPECT_EQ(lock->attemptPIN("000001", now), PINAttempt::throttled(30));

    // During the wait nothing is tested or counted, the right PIN included; seconds round up.
    EXPECT_EQ(lock->attemptPIN(kPIN, now.addingSeconds(10.5)), PINAttempt::throttled(20));
    // 0.99 seconds are left and are reported as 1, so a wait that is still running never shows as
    // 0.
    EXPECT_EQ(lock->attemptPIN("000001", now.addingSeconds(29.01)), PINAttempt::throttled(1));
    EXPECT_FALSE(lock->showsWorkspace());
    // Still 5: the two attempts made during the wait added nothing.
    EXPECT_EQ(storedState()->at("failures"), 5);

    // At the exact end of the wait the PIN is tested: the sixth wrong one waits 60.
    now = now.addingSeconds(30);
    EXPECT_EQ(lock->attemptPIN("000001", now), PINAttempt::throttled(60));
    // Failures 7 to 13. The twelfth would double 1920 to 3840 and is held at 3600, as is the
    // thirteenth. Moving an hour ahead each time is enough to end any earlier wait, since none is
    // longer than that.
    for (const long long wait : {120, 240, 480, 960, 1920, 3600, 3600}) {
        now = now.addingSeconds(3600);
        EXPECT_EQ(lock->attemptPIN("000001", now), PINAttempt::throttled(wait));
    }
    EXPECT_EQ(storedState()->at("failures"), 13);

    // A new service over the same store keeps the wait.
    AppLockService relaunched(settings, secrets, authenticator);
    // The last wait began at now and runs 3600 seconds, so half of it is left. The end of the wait
    // comes from the store, because this service has seen no wrong PIN itself.
    EXPECT_EQ(relaunched.attemptPIN(kPIN, now.addingSeconds(1800)), PINAttempt::throttled(1800));

    now = now.addingSeconds(3600);
    EXPECT_EQ(relaunched.attemptPIN(kPIN, now), PINAttempt::unlocked());
    EXPECT_TRUE(relaunched.showsWorkspace());
    relaunched.lock();
    // The right PIN cleared the count, so the next wrong one is the first again and not the
    // fourteenth.
    EXPECT_EQ(relaunched.attemptPIN("000001", now), PINAttempt::wrong(1));
}

// A state written before the iteration count was kept holds a 310,000-iteration verifier: it still
// opens the lock, and the PIN typed right makes it again at the count new verifiers get.
TEST_F(AppLockServiceTest, AnOlderVerifierIsMadeAgainAtTheNextRightPIN) {
    // PBKDF2-HMAC-SHA256 of "582917" with the salt 00 11 .. ff at 310,000 iterations.
    std::vector<std::uint8_t> older = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb,
                                       0xcc, 0xdd, 0xee, 0xff, 0x25, 0x7B, 0x32, 0xD1, 0x52, 0x03, 0xB0, 0x6D,
                                       0x0D, 0x06, 0xEE, 0xA4, 0x0A, 0x20, 0xBE, 0xC7, 0x65, 0xDB, 0x37, 0x95,
                                       0x16, 0x60, 0x18, 0x40, 0xF6, 0xD5, 0xD9, 0x96, 0xDE, 0xA2, 0x34, 0x35};
    // The item has no iterations field, and that absence is what makes the service test it at the
    // older count. The failure count starts at 2 so the next wrong PIN can show that it was read.
    const std::string item = R"({"verifier":")" + json::base64Encode(older) + R"(","failures":2})";
    settings.setBool(AppLockService::kEnabledKey, true);
    ASSERT_TRUE(secrets.inner.write(AppLockService::kSecretService, AppLockService::kPINAccount,
                                    std::vector<std::uint8_t>(item.begin(), item.end())));
    AppLockService lock(settings, secrets, authenticator);
    // Goes from the stored 2 to 3, so the older item is fully usable and not treated as
    // unreadable.
    EXPECT_EQ(lock.attemptPIN("582918", t0), PINAttempt::wrong(3));
    EXPECT_EQ(storedState()->at("verifier"), json::base64Encode(older)) << "a wrong PIN changes no verifier";

    EXPECT_EQ(lock.attemptPIN("582917", t0), PINAttempt::unlocked());
    const auto state = storedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->at("iterations"), 600000);
    const auto made = json::base64Decode(state->at("verifier").get<std::string>());
    ASSERT_TRUE(made);
    // A different verifier alone would not prove much, so the next check confirms that it accepts
    // the same PIN at 600,000 iterations.
    EXPECT_NE(*made, older);
    EXPECT_TRUE(PINVerifier::check("582917", *made, 600'000));

    // Closes the lock so the second attempt begins from a locked service, with the rewritten item
    // in the store.
    lock.lock();
    EXPECT_EQ(lock.attemptPIN("582917", t0), PINAttempt::unlocked()) << "the new verifier opens it";
}

TEST_F(AppLockServiceTest, ThePINStateIsStoredAsCompactJson) {
    auto lock = lockedWithPIN();
    auto state = storedState();
    ASSERT_TRUE(state);
    const auto verifier = json::base64Decode(state->at("verifier").get<std::string>());
    ASSERT_TRUE(verifier);
    // A 16 byte salt followed by the 32 bytes of the SHA-256 based key.
    EXPECT_EQ(verifier->size(), 48u);
    EXPECT_EQ(state->at("failures"), 0);
    EXPECT_EQ(state->at("iterations"), 600000);
    // The field exists only while a wait is set; a fresh state leaves it out instead of storing
    // null or zero.
    EXPECT_FALSE(state->contains("lockedUntil"));

    // Five wrong PINs are the fewest that start a wait. The answers are dropped because the stored
    // item is what matters here.
    for (int i = 0; i < 5; ++i) static_cast<void>(lock->attemptPIN("000001", t0));
    state = storedState();
    // The end of the wait is stored as a point in time in reference seconds: 787273200 + 30 =
    // 787273230. A relaunch can then work out what is left without knowing when the wait began.
    EXPECT_EQ(state->at("lockedUntil").get<double>(), t0.secondsSinceReference + 30);
    EXPECT_EQ(state->at("verifier"), json::base64Encode(*verifier));

    // Exactly at the end of the wait the PIN is tested, and success removes both the count and the
    // wait from the store.
    EXPECT_EQ(lock->attemptPIN(kPIN, t0.addingSeconds(30)), PINAttempt::unlocked());
    state = storedState();
    EXPECT_EQ(state->at("failures"), 0);
    EXPECT_FALSE(state->contains("lockedUntil"));
}

TEST_F(AppLockServiceTest, BackgroundLocksAfterTheDelay) {
    auto lock = lockedWithPIN();
    // Writing the setting is the quick way to open the lock here, without a PIN attempt.
    lock->setEnabled(true);
    // The delay is in minutes, so 5 means 300 seconds: a return after 299 leaves the workspace
    // open and a return after exactly 300 locks it.
    settings.setInteger(AppLockService::kDelayKey, 5);
    lock->didBackground(t0);
    lock->didBecomeActive(t0.addingSeconds(4 * 60 + 59));
    EXPECT_TRUE(lock->showsWorkspace());
    lock->didBackground(t0);
    lock->didBecomeActive(t0.addingSeconds(5 * 60));
    EXPECT_FALSE(lock->showsWorkspace());

    lock->setEnabled(true);
    // The return above used up the recorded background time. If it were still kept, an hour after
    // t0 would count as past the delay and lock again.
    lock->didBecomeActive(t0.addingSeconds(3600));  // no background time recorded
    EXPECT_TRUE(lock->showsWorkspace());

    settings.setInteger(AppLockService::kDelayKey, 0);
    // With no delay the lock closes on going to the background itself, before any return to the
    // app.
    lock->didBackground(t0);
    EXPECT_FALSE(lock->showsWorkspace());
}

TEST_F(AppLockServiceTest, SleepLocksUnlessSwitchedOff) {
    auto lock = lockedWithPIN();
    lock->setEnabled(true);
    // The same sleep event is sent twice, with the option off and then on, so the option alone
    // explains the different result.
    lock->setLockOnSleep(false);
    lock->systemWillSleep();
    EXPECT_TRUE(lock->showsWorkspace());
    lock->setLockOnSleep(true);
    lock->systemWillSleep();
    EXPECT_FALSE(lock->showsWorkspace());
}

TEST_F(AppLockServiceTest, SettingAPINChecksTheRulesThenTheConfirmation) {
    AppLockService lock(settings, secrets, authenticator);
    const auto weak = PINSetupError{PINSetupError::Kind::weak, PINVerifier::Weak::trivial};
    // This input breaks two rules at once, being trivial and not confirmed. The weak answer shows
    // that the PIN's own rules are checked before the confirmation.
    EXPECT_EQ(lock.setPIN("123456", "654321"), weak);
    EXPECT_EQ(lock.setPIN("12345", "12345"),
              (PINSetupError{PINSetupError::Kind::weak, PINVerifier::Weak::notSixDigits}));
    EXPECT_EQ(lock.setPIN(kPIN, "582918"), PINSetupError{PINSetupError::Kind::mismatch});
    EXPECT_FALSE(lock.hasPIN());

    secrets.failWrites = true;
    // A PIN counts as set only once it has been written, so after a failed write hasPIN stays
    // false and the same call can simply be repeated.
    EXPECT_EQ(lock.setPIN(kPIN, kPIN), PINSetupError{PINSetupError::Kind::storage});
    EXPECT_FALSE(lock.hasPIN());
    secrets.failWrites = false;
    EXPECT_EQ(lock.setPIN(kPIN, kPIN), std::nullopt);
    EXPECT_TRUE(lock.hasPIN());
}

// Without a PIN the lock remains enabled and closed, and attempts are answered with noPIN. The way
// in is then device-owner authentication, which the outcome table below covers.
TEST_F(AppLockServiceTest, RemovingThePINKeepsTheLockOn) {
    auto lock = lockedWithPIN();
    lock->removePIN();
    EXPECT_FALSE(lock->hasPIN());
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_FALSE(lock->showsWorkspace());
    EXPECT_EQ(lock->attemptPIN(kPIN, t0), PINAttempt::noPIN());
}

TEST_F(AppLockServiceTest, AFailedSaveAfterARightPINKeepsItLocked) {
    auto lock = lockedWithPIN();
    EXPECT_EQ(lock->attemptPIN("000001", t0), PINAttempt::wrong(1));
    secrets.failWrites = true;
    // A right PIN has to save its cleared failure count before the lock opens. When that save
    // fails the lock stays closed, even though the PIN matched.
    EXPECT_EQ(lock->attemptPIN(kPIN, t0), PINAttempt::storageError());
    // A wrong PIN whose count cannot be saved is also answered as a storage error, not as
    // wrong(2), since that count would not be kept.
    EXPECT_EQ(lock->attemptPIN("000001", t0), PINAttempt::storageError());
    EXPECT_FALSE(lock->showsWorkspace());
    // The count from before the failure is still there, as neither failed attempt changed the
    // item.
    EXPECT_EQ(storedState()->at("failures"), 1);
}

// The unavailable result has two meanings. With a PIN stored the user can still type it, so the
// lock stays closed; without one there would be no way in, so it opens.
TEST_F(AppLockServiceTest, DeviceOwnerAuthenticationOpensByItsOutcome) {
    struct Case {
        const char* name;
        bool storePIN;
        DeviceAuthResult result;
        bool opens;
    };
    const Case cases[] = {
        {"success", true, DeviceAuthResult::success, true},
        {"failed", true, DeviceAuthResult::failed, false},
        {"cancelled", true, DeviceAuthResult::cancelled, false},
        {"unavailable with a PIN", true, DeviceAuthResult::unavailable, false},
        {"unavailable without a PIN", false, DeviceAuthResult::unavailable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own settings, store and authenticator, so a PIN or a prompt from
        // one case cannot reach the next.
        InMemorySettings caseSettings;
        WriteFailingSecretStore caseSecrets;
        FakeDeviceAuthenticator caseAuthenticator;
        caseSettings.setBool(AppLockService::kEnabledKey, true);
        AppLockService lock(caseSettings, caseSecrets, caseAuthenticator);
        if (c.storePIN) {
            ASSERT_EQ(lock.setPIN(kPIN, kPIN), std::nullopt);
        }
        const auto opened = outcome([&](auto done) { lock.unlock(done); }, caseAuthenticator, c.result);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(lock.showsWorkspace(), c.opens);
        // Exactly one prompt with this text is recorded in every case, including those where the
        // answer is unavailable.
        EXPECT_EQ(caseAuthenticator.reasons, std::vector<std::string>{"Unlock Vorstel to see your numbers."});
    }
}

TEST_F(AppLockServiceTest, WithTheLockOffUnlockOpensWithoutAPrompt) {
    AppLockService lock(settings, secrets, authenticator);
    // The result offered is a failure, so an answer of true can only come from skipping the
    // prompt.
    EXPECT_EQ(outcome([&](auto done) { lock.unlock(done); }, authenticator, DeviceAuthResult::failed), true);
    EXPECT_TRUE(authenticator.reasons.empty());
}

TEST_F(AppLockServiceTest, ResetRemovesThePINOnlyAfterAuthentication) {
    auto lock = lockedWithPIN();
    // When authentication is unavailable the reset is refused without a prompt. This is stricter
    // than unlocking without a PIN, and the PIN stays in place.
    authenticator.available = false;
    EXPECT_EQ(outcome([&](auto done) { lock->resetPINWithDeviceAuth(done); }, authenticator, DeviceAuthResult::success),
              false);
    EXPECT_TRUE(authenticator.reasons.empty());
    EXPECT_TRUE(lock->hasPIN());

    authenticator.available = true;
    EXPECT_EQ(
        outcome([&](auto done) { lock->resetPINWithDeviceAuth(done); }, authenticator, DeviceAuthResult::cancelled),
        false);
    EXPECT_TRUE(lock->hasPIN());
    EXPECT_EQ(outcome([&](auto done) { lock->resetPINWithDeviceAuth(done); }, authenticator, DeviceAuthResult::success),
              true);
    EXPECT_EQ(authenticator.reasons.back(), "Reset your Vorstel PIN.");
    EXPECT_FALSE(lock->hasPIN());
    // The whole item is deleted, so the failure count and any wait go with the verifier.
    EXPECT_FALSE(storedState());
    EXPECT_TRUE(lock->isEnabled());
    // A successful reset also opens the workspace, as the owner has just been authenticated, while
    // the lock setting stays on.
    EXPECT_TRUE(lock->showsWorkspace());
}

// An item that cannot be read never opens the lock and is never rewritten; device-owner
// authentication still opens it and the reset deletes the item.
TEST_F(AppLockServiceTest, AnUnreadablePINStateKeepsTheLockClosed) {
    // Forty-eight bytes is the right length and the text is valid base64, so the cases that use
    // this verifier fail for the one other field they break.
    const std::string verifier = json::base64Encode(std::vector<std::uint8_t>(48, 7));
    // Each item breaks one thing: the syntax, the top-level type, a missing field, a wrong type,
    // the verifier's length of 47 instead of 48, or a number's range. The last one is 2^32 + 1,
    // which would turn into a plausible 1 if it were cut to 32 bits before the check.
    const std::string cases[] = {
        "not json",
        "[1,2]",
        R"({"failures":0})",
        R"({"verifier":")" + verifier + R"("})",
        R"({"verifier":12,"failures":0})",
        R"({"verifier":"@@not base64@@","failures":0})",
        R"({"verifier":")" + json::base64Encode(std::vector<std::uint8_t>(47, 7)) + R"(","failures":0})",
        R"({"verifier":")" + verifier + R"(","failures":"0"})",
        R"({"verifier":")" + verifier + R"(","failures":-1})",
        R"({"verifier":")" + verifier + R"(","failures":1e300})",
        R"({"verifier":")" + verifier + R"(","failures":99999999999999})",
        R"({"verifier":")" + verifier + R"(","failures":0,"lockedUntil":"soon"})",
        R"({"verifier":")" + verifier + R"(","failures":0,"iterations":0})",
        R"({"verifier":")" + verifier + R"(","failures":0,"iterations":"600000"})",
        R"({"verifier":")" + verifier + R"(","failures":0,"iterations":4294967297})",
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item);
        InMemorySettings caseSettings;
        WriteFailingSecretStore caseSecrets;
        FakeDeviceAuthenticator caseAuthenticator;
        caseSettings.setBool(AppLockService::kEnabledKey, true);
        const std::vector<std::uint8_t> bytes(item.begin(), item.end());
        // Planted before the service is built, so the service meets the broken item at its start,
        // as after a relaunch.
        ASSERT_TRUE(caseSecrets.inner.write(AppLockService::kSecretService, AppLockService::kPINAccount, bytes));
        AppLockService lock(caseSettings, caseSecrets, caseAuthenticator);
        EXPECT_FALSE(lock.hasPIN());
        // Answered as a storage error and not as noPIN: an item that is there but unreadable must
        // not be taken for no PIN at all.
        EXPECT_EQ(lock.attemptPIN(kPIN, t0), PINAttempt::storageError());
        caseAuthenticator.available = false;
        // With no PIN stored, unavailable authentication would open the lock. An unreadable item
        // does not get that treatment, otherwise damaging the item would be enough to get in.
        EXPECT_EQ(outcome([&](auto done) { lock.unlock(done); }, caseAuthenticator, DeviceAuthResult::unavailable),
                  false);
        EXPECT_FALSE(lock.showsWorkspace());
        // Compares the raw bytes, so even a rewrite with the same meaning would fail here.
        EXPECT_EQ(caseSecrets.inner.read(AppLockService::kSecretService, AppLockService::kPINAccount).value(), bytes);

        caseAuthenticator.available = true;
        EXPECT_EQ(outcome([&](auto done) { lock.resetPINWithDeviceAuth(done); }, caseAuthenticator,
                          DeviceAuthResult::success),
                  true);
        // After the reset the read succeeds and finds nothing, so the broken item is really gone.
        EXPECT_FALSE(caseSecrets.inner.read(AppLockService::kSecretService, AppLockService::kPINAccount).value());
    }
}

TEST_F(AppLockServiceTest, ALockedStoreKeepsTheLockClosedWithoutDeviceAuthentication) {
    auto lock = lockedWithPIN();
    // From here the inner store itself fails, reads included, unlike failWrites, which stops
    // writes alone. The second service therefore cannot learn whether a PIN exists.
    secrets.inner.setFailing();
    AppLockService relaunched(settings, secrets, authenticator);
    EXPECT_FALSE(relaunched.hasPIN());
    EXPECT_EQ(relaunched.attemptPIN(kPIN, t0), PINAttempt::storageError());
    // The service opens on an unavailable answer only when it knows there is no PIN, and a store
    // it cannot read does not tell it that.
    EXPECT_EQ(outcome([&](auto done) { relaunched.unlock(done); }, authenticator, DeviceAuthResult::unavailable),
              false);
    EXPECT_FALSE(relaunched.showsWorkspace());
}

TEST_F(AppLockServiceTest, ObserversHearTheLockChange) {
    auto lock = lockedWithPIN();
    std::vector<AppLockService::Property> heard;
    // This subscription makes no calls of its own: the list checked below holds just the two later
    // changes, in the order they happened.
    lock->subscribe([&](AppLockService::Property p) { heard.push_back(p); });
    EXPECT_EQ(lock->attemptPIN(kPIN, t0), PINAttempt::unlocked());
    lock->setUseBiometrics(false);
    EXPECT_EQ(heard, (std::vector{AppLockService::Property::isUnlocked, AppLockService::Property::useBiometrics}));
    EXPECT_FALSE(lock->useBiometrics());
}

}  // namespace
// Requests over a store, answered only when the test says: a keyring that answers late.
class HeldSecretRequests final : public SecretRequests {
public:
    // Keeps a reference, so the store has to outlive this object.
    explicit HeldSecretRequests(SecretStore& store) : store_(store) {}
    // Never has an answer ready, which forces the service to make a request and wait for it.
    std::optional<ReadAnswer> knownRead(std::string_view, std::string_view) override { return std::nullopt; }
    void requestRead(std::string_view service, std::string_view account, ReadDone done) override {
        // The names are copied into strings because the views may no longer be valid when the
        // request runs. The store is read when the request is answered, not when it is made, so a
        // change in between is seen.
        held_.push_back([this, service = std::string(service), account = std::string(account), done] {
            done(store_.read(service, account));
        });
    }
    void requestWrite(std::string_view service, std::string_view account, std::vector<std::uint8_t> bytes,
                      ChangeDone done) override {
        // The bytes are copied into the closure for the same reason as the names. Whether the
        // write fails is also decided at answer time, by the store's state then.
        held_.push_back([this, service = std::string(service), account = std::string(account), bytes, done] {
            done(store_.write(service, account, bytes));
        });
    }
    void requestRemove(std::string_view service, std::string_view account, ChangeDone done) override {
        held_.push_back([this, service = std::string(service), account = std::string(account), done] {
            done(store_.remove(service, account));
        });
    }
    std::size_t held() const { return held_.size(); }
    // Answers the requests waiting now and those their answers make, oldest first.
    void answerAll() {
        while (!held_.empty()) {
            // Taken out of the list before it runs, because its answer can add new requests. Those
            // would change the vector, and could move it in memory, while one of its own elements
            // was running.
            auto next = std::move(held_.front());
            held_.erase(held_.begin());
            next();
        }
    }

private:
    SecretStore& store_;
    // Oldest request first; answering takes from the front and new requests go to the back.
    std::vector<std::function<void()>> held_;
};

TEST_F(AppLockServiceTest, TheStoreIsAskedWithoutWaitingAndPINOperationsRunOneAtATime) {
    settings.setBool(AppLockService::kEnabledKey, true);
    HeldSecretRequests requests(secrets);
    // The service still gets the store itself, but with the fourth argument given its store
    // operations pass through the held requests.
    AppLockService service(settings, secrets, authenticator, &requests);
    requests.answerAll();  // what the constructor asked: nothing stored
    EXPECT_FALSE(service.hasPIN());

    // Two levels: the outer optional says whether the callback has run, the inner one holds the
    // refusal. After success the outer has a value and the inner is empty.
    std::optional<std::optional<PINSetupError>> set;
    service.setPIN(kPIN, kPIN, [&](std::optional<PINSetupError> refused) { set = refused; });
    EXPECT_FALSE(set.has_value()) << "the answer waits for the store";
    EXPECT_FALSE(service.hasPIN());
    requests.answerAll();
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(*set, std::nullopt);
    EXPECT_TRUE(service.hasPIN());

    // Two wrong PINs typed before the store answered the first: the second counts from the
    // failure the first stored, not from the same stored state.
    std::vector<PINAttempt> answers;
    service.attemptPIN("000001", t0, [&](PINAttempt a) { answers.push_back(a); });
    service.attemptPIN("000002", t0, [&](PINAttempt a) { answers.push_back(a); });
    EXPECT_EQ(requests.held(), 1u) << "the second waits until the first has written its count";
    requests.answerAll();
    EXPECT_EQ(answers, (std::vector<PINAttempt>{PINAttempt::wrong(1), PINAttempt::wrong(2)}));
    // Both wrong PINs are in the store. Had the two attempts read the state side by side, each
    // would have counted from 0 and the result would be 1.
    EXPECT_EQ(storedState()->at("failures"), 2);
    EXPECT_FALSE(service.isUnlocked());

    service.attemptPIN(kPIN, t0, [&](PINAttempt a) { answers.push_back(a); });
    EXPECT_FALSE(service.isUnlocked());
    requests.answerAll();
    EXPECT_EQ(answers.back(), PINAttempt::unlocked());
    EXPECT_TRUE(service.isUnlocked());

    bool removed = false;
    service.removePIN([&](bool ok) { removed = ok; });
    // The PIN counts as present until the store has answered the removal, so hasPIN does not run
    // ahead of what is stored.
    EXPECT_TRUE(service.hasPIN());
    requests.answerAll();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(service.hasPIN());
    EXPECT_FALSE(storedState().has_value());
}

TEST_F(AppLockServiceTest, AFailedStoreSaysSoAndAnAnswerAfterTheServiceIsGoneReachesNobody) {
    HeldSecretRequests requests(secrets);
    auto service = lockedWithPIN();
    // The service from lockedWithPIN was needed only to store the PIN. Its replacement works over
    // the same store but through held requests, and must learn of the PIN from them.
    service = std::make_unique<AppLockService>(settings, secrets, authenticator, &requests);
    requests.answerAll();
    ASSERT_TRUE(service->hasPIN());

    secrets.failWrites = true;
    std::optional<PINAttempt> answer;
    service->attemptPIN(kPIN, t0, [&](PINAttempt a) { answer = a; });
    requests.answerAll();
    EXPECT_EQ(answer, PINAttempt::storageError()) << "a right PIN whose state could not be stored opens nothing";
    EXPECT_FALSE(service->isUnlocked());
    // As above, the outer optional tells an unanswered call from an accepted PIN.
    std::optional<std::optional<PINSetupError>> set;
    service->setPIN("864219", "864219", [&](std::optional<PINSetupError> refused) { set = refused; });
    requests.answerAll();
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(*set, PINSetupError{PINSetupError::Kind::storage});
    // Writes work again, so a storage failure cannot be the reason for the silence that follows.
    secrets.failWrites = false;

    bool heard = false;
    service->attemptPIN(kPIN, t0, [&](PINAttempt) { heard = true; });
    // Destroyed while its request is still held. Answering that request afterwards must neither
    // touch the destroyed service nor call the caller's callback.
    service.reset();
    requests.answerAll();
    EXPECT_FALSE(heard);
}

}  // namespace vorstel
