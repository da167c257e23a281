#pragma once
// LockScreenModel: the screen that stands in front of the books while the app lock keeps the
// workspace hidden. It keeps no lock state of its own: it collects the digits, starts the lock
// service's operations and turns their answers into one short feedback text.
//
// What shows: the masked "6-digit PIN" field and "Forgot PIN?" while a PIN is stored; the
// "Unlock with your password" button while `useBiometrics` is on or no PIN is stored. When shown
// (appeared()), it starts the device-owner prompt by itself if that button is offered, and gives
// the field the keyboard focus if there is one.
//
// PIN entry, on every change of the field: decimal digits of any script become their ASCII digit
// (a full-width input method types the same PIN), every other character is dropped, the first six
// are kept, and six digits go to the service at once and the field is emptied; the answer's text
// shows when the service has it (the keyring is never waited for).
// Nothing else submits: Return does nothing.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "accounts/AppLockService.h"
#include "platform/Clock.h"
#endif

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class LockScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root model")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasPIN READ hasPIN NOTIFY lockChanged)
    Q_PROPERTY(bool showsDeviceButton READ showsDeviceButton NOTIFY lockChanged)
    Q_PROPERTY(QString deviceButtonTitle READ deviceButtonTitle CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged)
    Q_PROPERTY(bool pinFocused READ pinFocused WRITE setPinFocused NOTIFY pinFocusedChanged)
public:
    LockScreenModel(AppLockService& lock, const Clock& clock, QObject* parent = nullptr);
    ~LockScreenModel() override;

    QString title() const { return QStringLiteral("Vorstel is locked"); }
    bool hasPIN() const { return lock_.hasPIN(); }
    bool showsDeviceButton() const { return lock_.useBiometrics() || !lock_.hasPIN(); }
    QString deviceButtonTitle() const;
    QString message() const { return message_; }
    QString pin() const { return pin_; }
    void setPin(const QString& typed);
    bool pinFocused() const { return pinFocused_; }
    void setPinFocused(bool focused);

    // The screen came on screen: the automatic prompt and the field's focus.
    Q_INVOKABLE void appeared();
    // "Unlock with your password".
    Q_INVOKABLE void attempt();
    // "Forgot PIN?".
    Q_INVOKABLE void forgot();
    // Any change of the scene phase, and the screen going away, clear the typed digits.
    void clearPin() { setPinText({}); }

    // The texts of the lock screen's answers.
    static QString throttledText(long long seconds);

signals:
    void lockChanged();
    void messageChanged();
    void pinChanged();
    void pinFocusedChanged();

private:
    void submitPIN();
    void answered(const PINAttempt& answer);
    void setMessage(const QString& message);
    void setPinText(const QString& pin);

    AppLockService& lock_;
    const Clock& clock_;
    AppLockService::SubscriptionToken token_ = 0;
    QString message_;
    QString pin_;
    bool pinFocused_ = false;
};

}  // namespace vorstel
