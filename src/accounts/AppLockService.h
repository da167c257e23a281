#pragma once
// AppLockService: whether the signed-in workspace may be shown. The lock is optional and off by
// default. When on, the window is covered at start, after the app has been in the background for
// the chosen number of minutes (at once for 0), and, unless switched off, when the computer goes
// to sleep. It opens by device-owner authentication or by the six-digit PIN (PINVerifier), with a
// growing wait after repeated wrong PINs. The lock hides screens only: it encrypts nothing.
//
// Settings (standard settings):
//   vorstel_app_lock_enabled        bool, false when absent; every write of isEnabled
//   vorstel_app_lock_delay_minutes  integer, 0 when absent; written by the settings page, read
//                                   afresh whenever the app goes to or comes from the background
//   vorstel_app_lock_biometrics     bool, true when absent or not a bool; read by the lock screen
//   vorstel_app_lock_on_sleep       bool, true when absent or not a bool
//
// The PIN state: the whole item of the secret-store account "applock.pin" under the service
// "com.vorstel.local-security", one compact JSON object (StoredPINState.h). A state that does not
// read is unreadable: attempts answer storageError and nothing rewrites it, so a damaged item never
// opens the lock or loses a PIN. Only a store that answers "nothing stored" lets the lock open
// without authentication. A verifier made with fewer iterations than PINVerifier::kIterations is
// made again at the next PIN typed right.
//
// The secret store is asked through SecretRequests: the window's thread uses the forms of setPIN,
// attemptPIN and removePIN that take `done`, which hear the answer later (within the call over a
// store that answers at once) and never wait for the store themselves. PIN operations run one at a
// time in the order asked, so two attempts never count from the same stored failures. The forms
// without `done` wait for the store: for tests and worker-free stores only.
//
// Thread-safety: main thread only.

#include "accounts/DeviceAuthenticator.h"
#include "accounts/PINVerifier.h"
#include "accounts/StoredPINState.h"
#include "kit/Date.h"
#include "platform/SecretRequests.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// The answer to one typed PIN.
struct PINAttempt {
    enum class Kind {
        wrong,         // value: the new count of wrong PINs in a row, 1 to 4
        throttled,     // value: whole seconds still to wait (or the full wait just imposed)
        unlocked,      // the PIN was right, or the lock is off
        noPIN,         // no PIN state is stored
        storageError,  // the PIN state could not be read, decoded or written
    };
    Kind kind = Kind::noPIN;
    long long value = 0;

    static PINAttempt wrong(long long failures) { return {Kind::wrong, failures}; }
    static PINAttempt throttled(long long seconds) { return {Kind::throttled, seconds}; }
    static PINAttempt unlocked() { return {Kind::unlocked, 0}; }
    static PINAttempt noPIN() { return {Kind::noPIN, 0}; }
    static PINAttempt storageError() { return {Kind::storageError, 0}; }
    friend bool operator==(const PINAttempt&, const PINAttempt&) = default;
};

// Why setPIN refused. No texts: the settings page words each case.
struct PINSetupError {
    enum class Kind { weak, mismatch, storage };
    Kind kind = Kind::storage;
    PINVerifier::Weak weak = PINVerifier::Weak::notSixDigits;  // for `weak`

    friend bool operator==(const PINSetupError&, const PINSetupError&) = default;
};

class AppLockService {
public:
    static constexpr std::string_view kEnabledKey = "vorstel_app_lock_enabled";
    static constexpr std::string_view kDelayKey = "vorstel_app_lock_delay_minutes";
    static constexpr std::string_view kBiometricsKey = "vorstel_app_lock_biometrics";
    static constexpr std::string_view kLockOnSleepKey = "vorstel_app_lock_on_sleep";
    static constexpr std::string_view kSecretService = "com.vorstel.local-security";
    static constexpr std::string_view kPINAccount = "applock.pin";
    static constexpr std::string_view kUnlockReason = "Unlock Vorstel to see your numbers.";
    static constexpr std::string_view kResetReason = "Reset your Vorstel PIN.";

    enum class Property { isUnlocked, isEnabled, hasPIN, useBiometrics, lockOnSleep };
    using Observer = std::function<void(Property changed)>;
    using SubscriptionToken = std::uint64_t;

    // Starts locked when the lock setting is on. Without `requests` the store is asked directly
    // (ImmediateSecretRequests), which suits a store that answers at once; `requests` must outlive
    // the service.
    AppLockService(Settings& settings, SecretStore& secrets, DeviceAuthenticator& authenticator,
                   SecretRequests* requests = nullptr);
    ~AppLockService();
    AppLockService(const AppLockService&) = delete;
    AppLockService& operator=(const AppLockService&) = delete;

    // The device-owner method as the lock screen's sentences name it; this platform has no biometry.
    static std::string biometryName() { return "your password"; }
    bool isAvailable() const { return authenticator_.isAvailable(); }

    bool showsWorkspace() const { return !isEnabled_ || isUnlocked_; }
    bool isUnlocked() const { return isUnlocked_; }
    bool isEnabled() const { return isEnabled_; }
    // Stores the switch and opens the workspace, whichever way it was switched.
    void setEnabled(bool enabled);
    bool hasPIN() const { return hasPIN_; }
    bool useBiometrics() const;
    void setUseBiometrics(bool use);
    bool lockOnSleep() const;
    void setLockOnSleep(bool lock);

    // Nothing when the new PIN is stored; it replaces any earlier PIN with its failures and wait.
    std::optional<PINSetupError> setPIN(std::string_view pin, std::string_view confirm);
    // Deletes the PIN state (a failure is ignored); the lock stays on.
    void removePIN();
    PINAttempt attemptPIN(std::string_view pin, Date now);

    // The same without waiting: `done` hears the answer on the main thread, unless the service is
    // gone by then. Whether a PIN is stored (hasPIN) is known once the store has answered.
    void setPIN(std::string_view pin, std::string_view confirm, std::function<void(std::optional<PINSetupError>)> done);
    void removePIN(std::function<void(bool removed)> done);
    void attemptPIN(std::string_view pin, Date now, std::function<void(PINAttempt)> done);

    // Device-owner authentication; `done` hears true when the workspace is now open. Called on
    // the main thread, later, unless the service is gone by then.
    void unlock(std::function<void(bool)> done);
    // The same, also telling how the prompt ended (success when the lock was off).
    void unlock(std::function<void(bool opened, DeviceAuthResult how)> done);
    // Removes the PIN after device-owner authentication and opens the workspace.
    void resetPINWithDeviceAuth(std::function<void(bool)> done);

    void lock();
    void systemWillSleep();
    void didBackground(Date now);
    void didBecomeActive(Date now);

    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

private:
    using PINState = StoredPINState;
    enum class LoadFailure { unreadable };
    // Nothing stored: an empty optional; an unreadable item or a failing store: an error.
    Result<std::optional<PINState>, LoadFailure> loadPIN() const;
    static Result<std::optional<PINState>, LoadFailure> decodePIN(const SecretRequests::ReadAnswer& item);
    bool savePIN(const PINState& state);
    // What a typed PIN does to a stored state: the answer, and the state to store first (none when
    // nothing changes).
    struct Judgement {
        PINAttempt answer;
        std::optional<PINState> store;
    };
    static Judgement judge(PINState state, std::string_view pin, Date now);
    // Runs `work` once the PIN operations before it have finished; `work` calls its argument when
    // it has finished.
    void enqueue(std::function<void(std::function<void()> finished)> work);
    void runNext();
    // The PIN state as the store now holds it, for hasPIN.
    void refreshHasPIN(std::function<void()> then);
    bool readablePINStored() const;
    long long delayMinutes() const;

    void setUnlocked(bool unlocked);
    void setHasPIN(bool hasPIN);
    void publish(Property changed);

    Settings& settings_;
    SecretStore& secrets_;
    DeviceAuthenticator& authenticator_;
    std::unique_ptr<SecretRequests> ownRequests_;  // over secrets_, when none was given
    SecretRequests& requests_;
    std::deque<std::function<void(std::function<void()>)>> waiting_;
    bool working_ = false;
    bool draining_ = false;
    bool isUnlocked_ = false;
    bool isEnabled_ = false;
    bool hasPIN_ = false;
    std::optional<Date> backgroundedAt_;
    Settings::SubscriptionToken settingsToken_ = 0;
    // Lets an authentication that ends after the service is gone notice it.
    std::shared_ptr<AppLockService*> self_;
    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
};

}  // namespace vorstel
