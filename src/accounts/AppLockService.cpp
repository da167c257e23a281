#include "accounts/AppLockService.h"

#include "kit/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorstel {
AppLockService::AppLockService(Settings& settings, SecretStore& secrets, DeviceAuthenticator& authenticator)
    : settings_(settings),
      secrets_(secrets),
      authenticator_(authenticator),
      self_(std::make_shared<AppLockService*>(this)) {
    isEnabled_ = settings_.boolValue(kEnabledKey).value_or(false);
    isUnlocked_ = !isEnabled_;
    hasPIN_ = readablePINStored();
    // The settings page may write the two switches itself; views bound to them hear it here.
    settingsToken_ = settings_.subscribe([this](const std::string& key) {
        if (key == kBiometricsKey) publish(Property::useBiometrics);
        else if (key == kLockOnSleepKey) publish(Property::lockOnSleep);
    });
}

AppLockService::~AppLockService() {
    *self_ = nullptr;
    settings_.unsubscribe(settingsToken_);
}

void AppLockService::setEnabled(bool enabled) {
    settings_.setBool(kEnabledKey, enabled);
    const bool changed = enabled != isEnabled_;
    isEnabled_ = enabled;
    if (changed) publish(Property::isEnabled);
    setUnlocked(true);
}

bool AppLockService::useBiometrics() const { return settings_.boolValue(kBiometricsKey).value_or(true); }
void AppLockService::setUseBiometrics(bool use) { settings_.setBool(kBiometricsKey, use); }
bool AppLockService::lockOnSleep() const { return settings_.boolValue(kLockOnSleepKey).value_or(true); }
void AppLockService::setLockOnSleep(bool lock) { settings_.setBool(kLockOnSleepKey, lock); }

long long AppLockService::delayMinutes() const {
    // A negative delay is damage; it locks at once, like 0.
    return std::max<long long>(0, settings_.integerValue(kDelayKey).value_or(0));
}

Result<std::optional<AppLockService::PINState>, AppLockService::LoadFailure> AppLockService::loadPIN() const {
    auto item = secrets_.read(kSecretService, kPINAccount);
    if (!item) {
        log::warning("AppLock", "the PIN state could not be read (status {})", item.error().status);
        return makeFailure(LoadFailure::unreadable);
    }
    if (!item.value()) return std::optional<PINState>();
    auto state = StoredPINState::read(*item.value());
    if (!state) {
        log::warning("AppLock", "the stored PIN state is unreadable: {}", state.error());
        return makeFailure(LoadFailure::unreadable);
    }
    return std::optional<PINState>(std::move(state).value());
}

bool AppLockService::savePIN(const PINState& state) {
    const std::string text = state.text();
    auto written =
        secrets_.write(kSecretService, kPINAccount, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!written) log::warning("AppLock", "the PIN state could not be stored (status {})", written.error().status);
    return written.ok();
}

bool AppLockService::readablePINStored() const {
    const auto loaded = loadPIN();
    return loaded.ok() && loaded.value().has_value();
}

std::optional<PINSetupError> AppLockService::setPIN(std::string_view pin, std::string_view confirm) {
    if (const auto weak = PINVerifier::validate(pin)) return PINSetupError{PINSetupError::Kind::weak, *weak};
    if (pin != confirm) return PINSetupError{PINSetupError::Kind::mismatch};
    auto verifier = PINVerifier::makeVerifier(pin);
    if (!verifier) return PINSetupError{PINSetupError::Kind::storage};
    if (!savePIN(PINState{std::move(*verifier), 0, std::nullopt, PINVerifier::kIterations}))
        return PINSetupError{PINSetupError::Kind::storage};
    setHasPIN(true);
    return std::nullopt;
}

void AppLockService::removePIN() {
    if (auto removed = secrets_.remove(kSecretService, kPINAccount); !removed)
        log::warning("AppLock", "the PIN state could not be deleted (status {})", removed.error().status);
    setHasPIN(readablePINStored());
}

PINAttempt AppLockService::attemptPIN(std::string_view pin, Date now) {
    if (!isEnabled_) {
        setUnlocked(true);
        return PINAttempt::unlocked();
    }
    auto loaded = loadPIN();
    if (!loaded) return PINAttempt::storageError();
    if (!loaded.value()) return PINAttempt::noPIN();
    PINState state = std::move(*loaded.value());
    if (state.lockedUntil && *state.lockedUntil > now) {
        // A started second counts as a whole one; nothing is tested, counted or written.
        return PINAttempt::throttled(static_cast<long long>(std::ceil(state.lockedUntil->secondsSince(now))));
    }
    if (PINVerifier::check(pin, state.verifier, state.iterations)) {
        state.failures = 0;
        state.lockedUntil.reset();
        // A verifier of fewer iterations than new ones get is made again from the PIN just typed.
        if (state.iterations < PINVerifier::kIterations) {
            if (auto stronger = PINVerifier::makeVerifier(pin)) {
                state.verifier = std::move(*stronger);
                state.iterations = PINVerifier::kIterations;
                log::info("AppLock", "the PIN verifier was made again at {} iterations", PINVerifier::kIterations);
            }
        }
        if (!savePIN(state)) return PINAttempt::storageError();
        setUnlocked(true);
        return PINAttempt::unlocked();
    }
    state.failures += 1;
    const double wait = PINVerifier::delay(state.failures);
    if (wait > 0) state.lockedUntil = now.addingSeconds(wait);
    else state.lockedUntil.reset();
    if (!savePIN(state)) return PINAttempt::storageError();
    if (wait > 0) return PINAttempt::throttled(static_cast<long long>(wait));
    return PINAttempt::wrong(state.failures);
}

void AppLockService::unlock(std::function<void(bool)> done) {
    unlock(std::function<void(bool, DeviceAuthResult)>(
        [done = std::move(done)](bool opened, DeviceAuthResult) { done(opened); }));
}

void AppLockService::unlock(std::function<void(bool, DeviceAuthResult)> answered) {
    if (!isEnabled_) {
        setUnlocked(true);
        answered(true, DeviceAuthResult::success);
        return;
    }
    authenticator_.authenticate(std::string(kUnlockReason),
                                [self = std::weak_ptr(self_), answered = std::move(answered)](DeviceAuthResult result) {
                                    const auto alive = self.lock();
                                    if (!alive || !*alive) return;
                                    AppLockService& service = **alive;
                                    const auto done = [&answered, result](bool opened) { answered(opened, result); };
                                    switch (result) {
                                        case DeviceAuthResult::success:
                                            service.setUnlocked(true);
                                            done(true);
                                            return;
                                        case DeviceAuthResult::failed:
                                        case DeviceAuthResult::cancelled: done(false); return;
                                        case DeviceAuthResult::unavailable: {
                                            // Without device-owner authentication only a store that answers "nothing is
                                            // stored" opens the lock: an unreadable PIN state keeps it closed.
                                            const auto loaded = service.loadPIN();
                                            const bool nothingStored = loaded.ok() && !loaded.value().has_value();
                                            if (service.hasPIN_ || !nothingStored) {
                                                done(false);
                                                return;
                                            }
                                            service.setUnlocked(true);
                                            done(true);
                                            return;
                                        }
                                    }
                                });
}

void AppLockService::resetPINWithDeviceAuth(std::function<void(bool)> done) {
    if (!authenticator_.isAvailable()) {
        done(false);
        return;
    }
    authenticator_.authenticate(std::string(kResetReason),
                                [self = std::weak_ptr(self_), done = std::move(done)](DeviceAuthResult result) {
                                    const auto alive = self.lock();
                                    if (!alive || !*alive) return;
                                    if (result != DeviceAuthResult::success) {
                                        done(false);
                                        return;
                                    }
                                    AppLockService& service = **alive;
                                    service.removePIN();
                                    service.setUnlocked(true);
                                    done(true);
                                });
}

void AppLockService::lock() {
    if (isEnabled_) setUnlocked(false);
}

void AppLockService::systemWillSleep() {
    if (lockOnSleep()) lock();
}

void AppLockService::didBackground(Date now) {
    backgroundedAt_ = now;
    if (delayMinutes() == 0) lock();
}

void AppLockService::didBecomeActive(Date now) {
    if (backgroundedAt_ && now.secondsSince(*backgroundedAt_) >= static_cast<double>(delayMinutes()) * 60.0) lock();
    backgroundedAt_.reset();
}

void AppLockService::setUnlocked(bool unlocked) {
    if (unlocked == isUnlocked_) return;
    isUnlocked_ = unlocked;
    publish(Property::isUnlocked);
}

void AppLockService::setHasPIN(bool hasPIN) {
    if (hasPIN == hasPIN_) return;
    hasPIN_ = hasPIN;
    publish(Property::hasPIN);
}

AppLockService::SubscriptionToken AppLockService::subscribe(Observer observer) {
    const SubscriptionToken token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void AppLockService::unsubscribe(SubscriptionToken token) { observers_.erase(token); }

void AppLockService::publish(Property changed) {
    // A copy: an observer may unsubscribe itself.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers) observer(changed);
}

}  // namespace vorstel
