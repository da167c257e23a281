#include "lock/LockScreenModel.h"

#include <QPointer>

namespace vorstel {
namespace {

// The field keeps decimal digits only, as ASCII, and at most six of them.
QString pinDigits(const QString& typed) {
    QString digits;
    for (const char32_t c : typed.toUcs4()) {
        if (digits.size() == 6) break;
        if (QChar::category(c) != QChar::Number_DecimalDigit) continue;
        digits.append(QChar(u'0' + QChar::digitValue(c)));
    }
    return digits;
}

}  // namespace

LockScreenModel::LockScreenModel(AppLockService& lock, const Clock& clock, QObject* parent)
    : QObject(parent), lock_(lock), clock_(clock) {
    token_ = lock_.subscribe([this](AppLockService::Property property) {
        if (property == AppLockService::Property::hasPIN || property == AppLockService::Property::useBiometrics)
            emit lockChanged();
    });
}

LockScreenModel::~LockScreenModel() { lock_.unsubscribe(token_); }

QString LockScreenModel::deviceButtonTitle() const {
    return QStringLiteral("Unlock with ") + QString::fromStdString(AppLockService::biometryName());
}

QString LockScreenModel::throttledText(long long seconds) {
    const QString wait =
        seconds < 90 ? QStringLiteral("%1 seconds").arg(seconds) : QStringLiteral("%1 minutes").arg(seconds / 60);
    return QStringLiteral("Too many tries. Wait ") + wait + QStringLiteral(" and try again.");
}

void LockScreenModel::setPin(const QString& typed) {
    setPinText(pinDigits(typed));
    // The field shows what was kept even when the text it was handed differs only in dropped
    // characters, so a letter typed never lingers in it.
    if (typed != pin_) emit pinChanged();
    if (pin_.size() == 6) submitPIN();
}

void LockScreenModel::setPinText(const QString& pin) {
    if (pin == pin_) return;
    pin_ = pin;
    emit pinChanged();
}

void LockScreenModel::setPinFocused(bool focused) {
    if (focused == pinFocused_) return;
    pinFocused_ = focused;
    emit pinFocusedChanged();
}

void LockScreenModel::setMessage(const QString& message) {
    if (message == message_) return;
    message_ = message;
    emit messageChanged();
}

void LockScreenModel::submitPIN() {
    // The digits go at once; the answer comes when the keyring has answered, and the window runs on
    // meanwhile.
    const std::string typed = pin_.toStdString();
    setPinText({});
    QPointer<LockScreenModel> self(this);
    lock_.attemptPIN(typed, clock_.now(), [self](PINAttempt answer) {
        if (self) self->answered(answer);
    });
}

void LockScreenModel::answered(const PINAttempt& answer) {
    switch (answer.kind) {
        case PINAttempt::Kind::unlocked: break;
        case PINAttempt::Kind::wrong: setMessage(QStringLiteral("That PIN isn't right.")); break;
        case PINAttempt::Kind::throttled: setMessage(throttledText(answer.value)); break;
        case PINAttempt::Kind::noPIN: setMessage({}); break;
        case PINAttempt::Kind::storageError:
            setMessage(QStringLiteral("Couldn't check the PIN. Use ") +
                       QString::fromStdString(AppLockService::biometryName()) + QStringLiteral(" instead."));
            break;
    }
}

void LockScreenModel::appeared() {
    // The field takes the keys first, so the prompt opened over it hands them back when it closes.
    setPinFocused(lock_.hasPIN());
    if (showsDeviceButton()) attempt();
}

void LockScreenModel::attempt() {
    QPointer<LockScreenModel> self(this);
    lock_.unlock([self](bool opened, DeviceAuthResult how) {
        if (!self || opened) return;
        // Only a check that was made and refused says so: a prompt put away before anything was
        // typed leaves the screen as it was.
        if (how == DeviceAuthResult::failed) self->setMessage(QStringLiteral("Couldn't verify it's you."));
        else if (how == DeviceAuthResult::unavailable)
            self->setMessage(self->lock_.hasPIN()
                                 ? QStringLiteral("This computer can't check your login password here. Use your PIN.")
                                 : QStringLiteral("Couldn't read the lock's settings from the desktop keyring. Unlock "
                                                  "the keyring and try again."));
    });
}

void LockScreenModel::forgot() {
    QPointer<LockScreenModel> self(this);
    lock_.resetPINWithDeviceAuth([self](bool reset) {
        if (self && !reset)
            self->setMessage(QStringLiteral(
                "Your login password is needed to reset the PIN. Without it your books can only be opened from an "
                "encrypted backup or your recovery key."));
    });
}

}  // namespace vorstel

#include "moc_LockScreenModel.cpp"
