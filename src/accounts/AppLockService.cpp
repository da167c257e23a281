/*
 * Keeps the application's lock: whether it is on, whether the window is open, and a stored PIN
 * state that counts wrong tries and imposes waits. PIN work comes in a form that waits for the
 * secret store and a form that answers through a callback; both decode with decodePIN() and weigh
 * a try with judge(), and the callback form runs through a queue, one operation at a time. Changes
 * to the open and has-a-PIN states go through setters that publish only a real change. Late
 * answers reach the service through a weak pointer, so they do not touch it once it is gone.
 */
#include "accounts/AppLockService.h"

#include "kit/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorstel {
namespace {
// A view, not a copy: the text has to stay alive while it is used, so the callback forms copy the
// bytes into a vector before they hand them to a request.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

// Without a request object from the caller, one is made over the same store. requests_ binds to
// it, so ownRequests_ has to be declared before requests_ in the class, as members are initialised
// in declaration order.
AppLockService::AppLockService(Settings& settings, SecretStore& secrets, DeviceAuthenticator& authenticator,
                               SecretRequests* requests)
    : settings_(settings),
      secrets_(secrets),
      authenticator_(authenticator),
      ownRequests_(requests ? nullptr : std::make_unique<ImmediateSecretRequests>(secrets)),
      requests_(requests ? *requests : *ownRequests_),
      self_(std::make_shared<AppLockService*>(this)) {
    isEnabled_ = settings_.boolValue(kEnabledKey).value_or(false);
    // With the lock on, the program starts closed; with it off, it starts open. Set directly, as
    // nobody can be subscribed yet.
    isUnlocked_ = !isEnabled_;
    // Known at once when the store's answer is (the window reads the PIN state on its opening
    // worker); otherwise once the store answers.
    if (auto item = requests_.knownRead(kSecretService, kPINAccount)) {
        // An unreadable state gives hasPIN_ false here, the same as no PIN. That is why unlock()
        // does not rely on a false hasPIN_ alone.
        const auto loaded = decodePIN(*item);
        hasPIN_ = loaded.ok() && loaded.value().has_value();
    } else {
        enqueue([this](std::function<void()> finished) { refreshHasPIN(std::move(finished)); });
    }
    // The settings page may write the two switches itself; views bound to them hear it here.
    settingsToken_ = settings_.subscribe([this](const std::string& key) {
        // The setters of these two switches only write the setting and leave telling the observers
        // to this callback. It captures `this`, so the destructor has to unsubscribe it.
        if (key == kBiometricsKey) publish(Property::useBiometrics);
        else if (key == kLockOnSleepKey) publish(Property::lockOnSleep);
    });
}

// Nulls the shared pointer's target as well as letting it go, because a callback may be holding a
// locked copy at this moment. If done() destroys the service, the finished() after it can still
// lock the pointer, finds null and stops; this is why callbacks test both.
AppLockService::~AppLockService() {
    *self_ = nullptr;
    settings_.unsubscribe(settingsToken_);
}

void AppLockService::setEnabled(bool enabled) {
    settings_.setBool(kEnabledKey, enabled);
    const bool changed = enabled != isEnabled_;
    isEnabled_ = enabled;
    if (changed) publish(Property::isEnabled);
    // Switching the lock on or off leaves the window open; the lock first closes at the next
    // lock(). Observers hear isEnabled before isUnlocked.
    setUnlocked(true);
}

// A setting that was never written counts as on, for biometrics and for locking on sleep alike.
bool AppLockService::useBiometrics() const { return settings_.boolValue(kBiometricsKey).value_or(true); }
void AppLockService::setUseBiometrics(bool use) { settings_.setBool(kBiometricsKey, use); }
bool AppLockService::lockOnSleep() const { return settings_.boolValue(kLockOnSleepKey).value_or(true); }
void AppLockService::setLockOnSleep(bool lock) { settings_.setBool(kLockOnSleepKey, lock); }

long long AppLockService::delayMinutes() const {
    // A negative delay is damage; it locks at once, like 0.
    return std::max<long long>(0, settings_.integerValue(kDelayKey).value_or(0));
}

Result<std::optional<AppLockService::PINState>, AppLockService::LoadFailure> AppLockService::loadPIN() const {
    return decodePIN(secrets_.read(kSecretService, kPINAccount));
}

// Keeps three outcomes apart: a failure when the store or the text cannot be read, an empty
// optional when nothing is stored, and the state itself. Callers must not fold the first into the
// second, since unlock() may open the window when nothing is stored.
Result<std::optional<AppLockService::PINState>, AppLockService::LoadFailure> AppLockService::decodePIN(
    const SecretRequests::ReadAnswer& item) {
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

// The PIN's own rules are tested before the confirmation, so a weak PIN is reported as weak even
// if the two differ. hasPIN_ rises only after the write succeeded; on failure it keeps its value.
std::optional<PINSetupError> AppLockService::setPIN(std::string_view pin, std::string_view confirm) {
    if (const auto weak = PINVerifier::validate(pin)) return PINSetupError{PINSetupError::Kind::weak, *weak};
    if (pin != confirm) return PINSetupError{PINSetupError::Kind::mismatch};
    auto verifier = PINVerifier::makeVerifier(pin);
    if (!verifier) return PINSetupError{PINSetupError::Kind::storage};
    // A new PIN starts with no failures and no wait, so the count kept for the previous one ends
    // here.
    if (!savePIN(PINState{std::move(*verifier), 0, std::nullopt, PINVerifier::kIterations}))
        return PINSetupError{PINSetupError::Kind::storage};
    setHasPIN(true);
    return std::nullopt;
}

void AppLockService::removePIN() {
    if (auto removed = secrets_.remove(kSecretService, kPINAccount); !removed)
        log::warning("AppLock", "the PIN state could not be deleted (status {})", removed.error().status);
    // Asks the store again rather than assuming success: if the removal failed and the state is
    // still readable, hasPIN_ stays true.
    setHasPIN(readablePINStored());
}

// Works on its own copy of the state and stores nothing. The caller has to write the returned
// state before it gives out the answer; an empty state means there is nothing to write.
AppLockService::Judgement AppLockService::judge(PINState state, std::string_view pin, Date now) {
    // With 29.2 seconds left the answer says 30. Once `now` equals lockedUntil the wait is over
    // and the PIN is tested.
    if (state.lockedUntil && *state.lockedUntil > now) {
        // A started second counts as a whole one; nothing is tested, counted or written.
        return {PINAttempt::throttled(static_cast<long long>(std::ceil(state.lockedUntil->secondsSince(now)))),
                std::nullopt};
    }
    // Checked with the iteration count stored beside the verifier, not with the current constant,
    // as an older verifier only matches under its own count.
    if (PINVerifier::check(pin, state.verifier, state.iterations)) {
        state.failures = 0;
        state.lockedUntil.reset();
        // A verifier of fewer iterations than new ones get is made again from the PIN just typed.
        if (state.iterations < PINVerifier::kIterations) {
            // Verifier and count change together, because check() needs the matching pair. If no
            // new verifier can be made, the old pair stays and the PIN still unlocks.
            if (auto stronger = PINVerifier::makeVerifier(pin)) {
                state.verifier = std::move(*stronger);
                state.iterations = PINVerifier::kIterations;
                log::info("AppLock", "the PIN verifier was made again at {} iterations", PINVerifier::kIterations);
            }
        }
        return {PINAttempt::unlocked(), std::move(state)};
    }
    // The count survives a wait that has run out; only a right PIN or a newly set one brings it
    // back to 0.
    state.failures += 1;
    const double wait = PINVerifier::delay(state.failures);
    if (wait > 0) state.lockedUntil = now.addingSeconds(wait);
    else state.lockedUntil.reset();
    // If delay() gives 30 for this count, lockedUntil becomes now plus 30 seconds and the answer
    // is throttled(30). If it gives 0, the answer is wrong() with the new count and the next try
    // is tested at once.
    const PINAttempt answer =
        wait > 0 ? PINAttempt::throttled(static_cast<long long>(wait)) : PINAttempt::wrong(state.failures);
    return {answer, std::move(state)};
}

// The waiting form. With the lock off it opens without reading the store or looking at the PIN.
PINAttempt AppLockService::attemptPIN(std::string_view pin, Date now) {
    if (!isEnabled_) {
        setUnlocked(true);
        return PINAttempt::unlocked();
    }
    auto loaded = loadPIN();
    if (!loaded) return PINAttempt::storageError();
    if (!loaded.value()) return PINAttempt::noPIN();
    Judgement judged = judge(std::move(*loaded.value()), pin, now);
    // Written before anything opens, for a right PIN as for a wrong one. A try whose result could
    // not be stored gets a storage error and leaves the window as it was, so failing writes do not
    // give uncounted tries.
    if (judged.store && !savePIN(*judged.store)) return PINAttempt::storageError();
    if (judged.answer.kind == PINAttempt::Kind::unlocked) setUnlocked(true);
    return judged.answer;
}

// MARK: Without waiting

void AppLockService::enqueue(std::function<void(std::function<void()> finished)> work) {
    // Each operation must call finished() when its last store answer is in, or the queue stands
    // still. Running them one by one protects the failure count: two overlapping tries could both
    // read 2 and both write 3, losing one failure.
    waiting_.push_back(std::move(work));
    if (!working_) runNext();
}

void AppLockService::runNext() {
    // A store that answers within the call finishes each operation inside this loop, which then
    // takes the next one; a later answer starts the next one itself.
    if (draining_) return;
    // Makes the runNext() inside finished() return at once while this loop is running, so a long
    // queue over an immediate store does not nest one call per operation.
    draining_ = true;
    while (!working_ && !waiting_.empty()) {
        auto work = std::move(waiting_.front());
        waiting_.pop_front();
        // Set before the call, because the work may finish within it and clear the flag. Set
        // afterwards, it would stay true and block the operations behind.
        working_ = true;
        work([self = std::weak_ptr(self_)] {
            const auto alive = self.lock();
            if (!alive || !*alive) return;
            (*alive)->working_ = false;
            (*alive)->runNext();
        });
    }
    draining_ = false;
}

// Reads the store outside the queue, so it has to be called from within a queued operation, which
// passes its finished() on through `then`.
void AppLockService::refreshHasPIN(std::function<void()> then) {
    requests_.requestRead(kSecretService, kPINAccount,
                          [self = std::weak_ptr(self_), then = std::move(then)](SecretRequests::ReadAnswer item) {
                              const auto alive = self.lock();
                              if (alive && *alive) {
                                  const auto loaded = decodePIN(item);
                                  (*alive)->setHasPIN(loaded.ok() && loaded.value().has_value());
                              }
                              // Runs even when the service is gone, so `then` must not use the
                              // service without checking.
                              then();
                          });
}

// Checks the PIN and makes the verifier before queueing, so a rejected PIN is answered within the
// call and the queue carries the encoded state instead of the PIN.
void AppLockService::setPIN(std::string_view pin, std::string_view confirm,
                            std::function<void(std::optional<PINSetupError>)> done) {
    if (const auto weak = PINVerifier::validate(pin)) {
        done(PINSetupError{PINSetupError::Kind::weak, *weak});
        return;
    }
    if (pin != confirm) {
        done(PINSetupError{PINSetupError::Kind::mismatch});
        return;
    }
    auto verifier = PINVerifier::makeVerifier(pin);
    if (!verifier) {
        done(PINSetupError{PINSetupError::Kind::storage});
        return;
    }
    const std::string text = PINState{std::move(*verifier), 0, std::nullopt, PINVerifier::kIterations}.text();
    // Capturing plain `this` works here because the queue belongs to the service and only its own
    // runNext() starts the work. The store's answer may come later, so that callback takes the
    // weak pointer.
    enqueue([this, text, done = std::move(done)](std::function<void()> finished) mutable {
        const auto bytes = bytesOf(text);
        requests_.requestWrite(kSecretService, kPINAccount, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                               [self = std::weak_ptr(self_), done = std::move(done),
                                finished = std::move(finished)](SecretRequests::ChangeAnswer written) {
                                   const auto alive = self.lock();
                                   // Once the service is gone, the caller's done() is not called
                                   // at all.
                                   if (!alive || !*alive) return;
                                   if (!written) {
                                       log::warning("AppLock", "the PIN state could not be stored (status {})",
                                                    written.error().status);
                                       done(PINSetupError{PINSetupError::Kind::storage});
                                       finished();
                                       return;
                                   }
                                   (*alive)->setHasPIN(true);
                                   // Called before finished(), so whatever done() queues waits
                                   // until this operation is closed. The same order holds in the
                                   // other queued operations.
                                   done(std::nullopt);
                                   finished();
                               });
    });
}

void AppLockService::removePIN(std::function<void(bool removed)> done) {
    enqueue([this, done = std::move(done)](std::function<void()> finished) mutable {
        requests_.requestRemove(
            kSecretService, kPINAccount,
            [self = std::weak_ptr(self_), done = std::move(done),
             finished = std::move(finished)](SecretRequests::ChangeAnswer removed) mutable {
                const auto alive = self.lock();
                if (!alive || !*alive) return;
                if (!removed)
                    log::warning("AppLock", "the PIN state could not be deleted (status {})", removed.error().status);
                // What the store holds now decides hasPIN, as after the waiting form.
                (*alive)->refreshHasPIN([finished = std::move(finished), done = std::move(done), ok = removed.ok()] {
                    // Reports whether the removal itself succeeded; hasPIN_ was already settled by
                    // the read before it.
                    done(ok);
                    finished();
                });
            });
    });
}

// Reads, judges and writes as one queued operation. `now` is the time of the call, so a try that
// waits in the queue is judged by when it was made, and the PIN is copied because the caller's
// text may be gone by then.
void AppLockService::attemptPIN(std::string_view pin, Date now, std::function<void(PINAttempt)> done) {
    if (!isEnabled_) {
        setUnlocked(true);
        done(PINAttempt::unlocked());
        return;
    }
    enqueue([this, pin = std::string(pin), now, done = std::move(done)](std::function<void()> finished) mutable {
        requests_.requestRead(kSecretService, kPINAccount,
                              [self = std::weak_ptr(self_), pin = std::move(pin), now, done = std::move(done),
                               finished = std::move(finished)](SecretRequests::ReadAnswer item) mutable {
                                  const auto alive = self.lock();
                                  if (!alive || !*alive) return;
                                  // Refers to done and finished in this callback, so it serves
                                  // only the early returns. The write below moves both away, and
                                  // `answer` must not be used after that.
                                  auto answer = [&](PINAttempt attempt) {
                                      done(attempt);
                                      finished();
                                  };
                                  auto loaded = decodePIN(item);
                                  if (!loaded) return answer(PINAttempt::storageError());
                                  if (!loaded.value()) return answer(PINAttempt::noPIN());
                                  Judgement judged = judge(std::move(*loaded.value()), pin, now);
                                  // A try made during a wait changes nothing, so it is answered
                                  // without a write.
                                  if (!judged.store) return answer(judged.answer);
                                  const std::string text = judged.store->text();
                                  const auto bytes = bytesOf(text);
                                  (*alive)->requests_.requestWrite(
                                      kSecretService, kPINAccount,
                                      std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                      [self, attempt = judged.answer, done = std::move(done),
                                       finished = std::move(finished)](SecretRequests::ChangeAnswer written) {
                                          const auto alive = self.lock();
                                          if (!alive || !*alive) return;
                                          if (!written)
                                              log::warning("AppLock", "the PIN state could not be stored (status {})",
                                                           written.error().status);
                                          // Follows the waiting form's rule: a failed write turns
                                          // even a right PIN into a storage error, and the window
                                          // opens only after the state is stored.
                                          const PINAttempt result = written ? attempt : PINAttempt::storageError();
                                          if (result.kind == PINAttempt::Kind::unlocked) (*alive)->setUnlocked(true);
                                          done(result);
                                          finished();
                                      });
                              });
    });
}

void AppLockService::unlock(std::function<void(bool)> done) {
    unlock(std::function<void(bool, DeviceAuthResult)>(
        [done = std::move(done)](bool opened, DeviceAuthResult) { done(opened); }));
}

// Asks the device to confirm its owner and passes the device's result along with the outcome, so a
// caller can tell a refused check from one that could not be made.
void AppLockService::unlock(std::function<void(bool, DeviceAuthResult)> answered) {
    if (!isEnabled_) {
        setUnlocked(true);
        answered(true, DeviceAuthResult::success);
        return;
    }
    authenticator_.authenticate(std::string(kUnlockReason), [self = std::weak_ptr(self_),
                                                             answered = std::move(answered)](DeviceAuthResult result) {
        const auto alive = self.lock();
        if (!alive || !*alive) return;
        AppLockService& service = **alive;
        // Holds `answered` by reference and is for use within this callback only; the store read
        // further down may answer later and takes its own copy.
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
                if (service.hasPIN_) {
                    done(false);
                    return;
                }
                // A false hasPIN_ may also stand for an unreadable state or a first read still
                // under way, so the store is asked before the window opens.
                service.requests_.requestRead(kSecretService, kPINAccount,
                                              [self, answered, result](SecretRequests::ReadAnswer item) {
                                                  const auto alive = self.lock();
                                                  if (!alive || !*alive) return;
                                                  const auto loaded = decodePIN(item);
                                                  const bool nothingStored = loaded.ok() && !loaded.value().has_value();
                                                  // Tested again because this read does not go through
                                                  // the queue: a PIN may have been set while it was
                                                  // under way.
                                                  if ((*alive)->hasPIN_ || !nothingStored) {
                                                      answered(false, result);
                                                      return;
                                                  }
                                                  (*alive)->setUnlocked(true);
                                                  answered(true, result);
                                              });
                return;
            }
        }
    });
}

// Goes on to remove the PIN only after the device confirmed its owner; an unavailable, failed or
// cancelled check answers false and leaves the PIN alone.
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
                                    (*alive)->removePIN([self, done](bool) {
                                        const auto alive = self.lock();
                                        if (!alive || !*alive) return;
                                        (*alive)->setUnlocked(true);
                                        done(true);
                                    });
                                });
}

void AppLockService::lock() {
    // With the lock off this does nothing, so sleep and background events cannot close a window
    // that has no lock.
    if (isEnabled_) setUnlocked(false);
}

void AppLockService::systemWillSleep() {
    if (lockOnSleep()) lock();
}

void AppLockService::didBackground(Date now) {
    backgroundedAt_ = now;
    // A delay of 0 closes the window right away; any longer delay is judged on return, so no timer
    // runs in between.
    if (delayMinutes() == 0) lock();
}

void AppLockService::didBecomeActive(Date now) {
    // With a delay of 5 minutes, returning after 299 seconds leaves the window open and after 300
    // closes it. The delay is read now, so a change made meanwhile counts.
    if (backgroundedAt_ && now.secondsSince(*backgroundedAt_) >= static_cast<double>(delayMinutes()) * 60.0) lock();
    // Forgotten after use, so a second activation without a new background spell is not measured
    // from the old time.
    backgroundedAt_.reset();
}

// Stores before publishing, so observers read the new value, and a repeated call with the same
// value stays silent.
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

// A new observer is not called at once; it has to read the current state itself and then hears
// later changes.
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
