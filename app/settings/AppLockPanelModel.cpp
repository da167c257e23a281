/*
 * Backs the app lock settings: the switch, the ways to unlock, the delay and the entry of a PIN.
 * The lock's own state is read from the session's service on each call, and a subscription passes
 * the service's changes on as `changed`. The typed PIN, its error, the notice and the removal
 * question are kept here and announced by `pinChanged`. One rule ties the setters together: a
 * change that would leave the lock on with no way to open it is refused with a notice or, when
 * removing the PIN, asked about first.
 */
#include "settings/AppLockPanelModel.h"

#include "shell/DesktopSession.h"

namespace vorstel {

namespace {
// In minutes. Options and labels both walk this table, so the same index in each means the same
// delay.
constexpr int kDelayChoices[] = {0, 1, 5, 15};
}

AppLockPanelModel::AppLockPanelModel(QObject* parent) : SettingsPanelModel({std::string(kDelayKey)}, parent) {}

AppLockPanelModel::AppLockPanelModel(ScreenServices& services, QObject* parent) : AppLockPanelModel(parent) {
    setServices(&services);
}

AppLockPanelModel::~AppLockPanelModel() { unsubscribe(); }

// Goes through `followed_` and not `lock()`, which may already answer with another session's
// service, where the token means nothing. Clearing the pointer makes a second call harmless. The
// destructor needs this too, as the subscription holds a bare `this`.
void AppLockPanelModel::unsubscribe() {
    if (followed_) followed_->unsubscribe(token_);
    followed_ = nullptr;
}

void AppLockPanelModel::servicesSet() {
    unsubscribe();
    if (AppLockService* service = lock()) {
        followed_ = service;
        token_ = service->subscribe([this](AppLockService::Property) { emit changed(); });
    }
}

AppLockService* AppLockPanelModel::lock() const {
    DesktopSession* session = this->session();
    return session ? &session->appLock() : nullptr;
}

// Takes the state to be tested rather than the current one, so callers can ask before changing
// anything. A password counts only where device authentication is available; without it, no PIN
// and a password setting of true still gives false.
bool AppLockPanelModel::opensWith(bool withPIN, bool withPassword) const {
    return withPIN || (withPassword && deviceAuthAvailable());
}

void AppLockPanelModel::setNotice(QString notice) {
    if (notice == notice_) return;
    notice_ = std::move(notice);
    emit pinChanged();
}

bool AppLockPanelModel::enabled() const { return lock() && lock()->isEnabled(); }

void AppLockPanelModel::setEnabled(bool on) {
    AppLockService* service = lock();
    if (!service || on == service->isEnabled()) return;
    if (on && !opensWith(service->hasPIN(), service->useBiometrics())) {
        setNotice(QString::fromUtf8(kNoWayNotice.data(), qsizetype(kNoWayNotice.size())));
        emit changed();  // the switch goes back
        return;
    }
    setNotice({});
    service->setEnabled(on);
}

QString AppLockPanelModel::unlockTitle() const {
    return QStringLiteral("Unlock with ") + QString::fromStdString(AppLockService::biometryName());
}

bool AppLockPanelModel::useBiometrics() const { return lock() ? lock()->useBiometrics() : true; }

void AppLockPanelModel::setUseBiometrics(bool use) {
    AppLockService* service = lock();
    if (!service || use == service->useBiometrics()) return;
    // Asks about the state after the change, with the password gone: a lock that is on and has no
    // PIN refuses, while one that is off lets the setting through.
    if (!use && service->isEnabled() && !opensWith(service->hasPIN(), false)) {
        setNotice(QString::fromUtf8(kNoWayNotice.data(), qsizetype(kNoWayNotice.size())));
        emit changed();
        return;
    }
    setNotice({});
    service->setUseBiometrics(use);
}

bool AppLockPanelModel::lockOnSleep() const { return lock() ? lock()->lockOnSleep() : true; }

void AppLockPanelModel::setLockOnSleep(bool on) {
    if (AppLockService* service = lock()) service->setLockOnSleep(on);
}

bool AppLockPanelModel::deviceAuthAvailable() const { return lock() && lock()->isAvailable(); }

int AppLockPanelModel::delay() const {
    if (!services()) return 0;
    return int(services()->settings().integerValue(kDelayKey).value_or(0));
}

void AppLockPanelModel::setDelay(int minutes) {
    if (!services() || minutes == delay()) return;
    services()->settings().setInteger(kDelayKey, minutes);
}

QVariantList AppLockPanelModel::delayOptions() const {
    QVariantList options;
    for (int minutes : kDelayChoices) options << minutes;
    return options;
}

QStringList AppLockPanelModel::delayLabels() const {
    QStringList labels;
    for (int minutes : kDelayChoices) labels << delayLabel(minutes);
    return labels;
}

// 1 gives "After 1 minute", 5 gives "After 5 minutes".
QString AppLockPanelModel::delayLabel(int minutes) {
    if (minutes == 0) return QStringLiteral("Immediately");
    return QStringLiteral("After %1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s");
}

bool AppLockPanelModel::hasPIN() const { return lock() && lock()->hasPIN(); }

void AppLockPanelModel::setPin(const QString& pin) {
    if (pin == pin_) return;
    pin_ = pin;
    emit pinChanged();
}

void AppLockPanelModel::setConfirm(const QString& confirm) {
    if (confirm == confirm_) return;
    confirm_ = confirm;
    emit pinChanged();
}

void AppLockPanelModel::beginPIN() {
    editingPIN_ = true;
    pin_.clear();
    confirm_.clear();
    pinError_.clear();
    emit pinChanged();
}

void AppLockPanelModel::cancelPIN() {
    editingPIN_ = false;
    pin_.clear();
    confirm_.clear();
    emit pinChanged();
}

QString AppLockPanelModel::sentence(const PINSetupError& error) {
    switch (error.kind) {
        case PINSetupError::Kind::weak:
            return error.weak == PINVerifier::Weak::trivial
                       ? QStringLiteral("That PIN is too easy to guess. Avoid repeats and sequences like 123456.")
                       : QStringLiteral("Use exactly six digits.");
        case PINSetupError::Kind::mismatch: return QStringLiteral("The two PINs don't match.");
        // Leaves for the sentence after the switch, which also serves as the return for a kind no
        // case names.
        case PINSetupError::Kind::storage: break;
    }
    return QStringLiteral("The PIN couldn't be saved to the keyring.");
}

// `saving_` turns away a second call until the first is answered. A refusal keeps the entry open
// with the typed digits and adds a sentence; success wipes both copies of the PIN and closes the
// entry.
void AppLockPanelModel::savePIN() {
    AppLockService* service = lock();
    if (!service || saving_) return;
    saving_ = true;
    emit pinChanged();
    // The answer may come after the panel is gone; the guarded pointer is then null and nothing is
    // touched.
    QPointer<AppLockPanelModel> self(this);
    service->setPIN(pin_.toStdString(), confirm_.toStdString(), [self](std::optional<PINSetupError> refused) {
        if (!self) return;
        self->saving_ = false;
        if (refused) {
            self->pinError_ = sentence(*refused);
            emit self->pinChanged();
            return;
        }
        self->editingPIN_ = false;
        self->pin_.clear();
        self->confirm_.clear();
        self->pinError_.clear();
        self->notice_.clear();
        emit self->pinChanged();
    });
}

void AppLockPanelModel::removePIN() {
    AppLockService* service = lock();
    if (!service || !service->hasPIN()) return;
    // With the lock on and no usable password the PIN is the last way in, so this only raises the
    // question and `confirmRemove` does the work. Otherwise the PIN goes without asking.
    if (service->isEnabled() && !opensWith(false, service->useBiometrics())) {
        removeAsked_ = true;
        emit pinChanged();
        return;
    }
    service->removePIN([](bool) {});
}

void AppLockPanelModel::confirmRemove() {
    AppLockService* service = lock();
    if (!removeAsked_ || !service) return;
    // Dropped before the removal starts, so a second confirmation does nothing.
    removeAsked_ = false;
    emit pinChanged();
    QPointer<AppLockPanelModel> self(this);
    service->removePIN([self](bool) {
        // The service is asked again once the removal has been answered: if the PIN is still
        // there, the lock stays on.
        AppLockService* lock = self ? self->lock() : nullptr;
        // A lock without a way to open would shut the person out; it goes off with its PIN.
        if (lock && !self->opensWith(lock->hasPIN(), lock->useBiometrics())) lock->setEnabled(false);
    });
}

void AppLockPanelModel::cancelRemove() {
    if (!removeAsked_) return;
    removeAsked_ = false;
    emit pinChanged();
}

}  // namespace vorstel

#include "moc_AppLockPanelModel.cpp"
