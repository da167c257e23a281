#pragma once
// AppLockPanelModel: the "Privacy & app lock" panel over the session's app lock.
//
// Switches: "App lock", "Unlock with your password" and "Lock when the computer sleeps" change the
// service at once; "Require lock" (`vorstel_app_lock_delay_minutes`) offers 0, 1, 5 and 15 minutes
// ("Immediately", "After 1 minute", "After 5 minutes", "After 15 minutes"). While the computer
// cannot check the login password, the panel says so.
//
// The lock always keeps a way to open: it opens by the login password (when the computer can check
// it and the switch allows it) or by the PIN. Switching the lock on without either is refused with
// `notice`; so is switching the password off while it is the lock's only way. Removing the PIN while
// it is the only way asks first (`removeAsked`), and then switches the lock off with it.
//
// The PIN: "Set PIN" (or "Change PIN") opens two empty fields; "Save PIN" stores it through the
// service or shows why not under the fields, which then keep what was typed; "Cancel" closes them.
// The PIN is never kept anywhere but in the fields while they are open. Saving and removing ask the
// keyring without waiting for it: `saving` is true until its answer is in, and the fields close
// (or show the refusal) then.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/AppLockService.h"
#endif
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AppLockPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString unlockTitle READ unlockTitle CONSTANT)
    Q_PROPERTY(bool useBiometrics READ useBiometrics WRITE setUseBiometrics NOTIFY changed)
    Q_PROPERTY(bool lockOnSleep READ lockOnSleep WRITE setLockOnSleep NOTIFY changed)
    // The computer can check the login password (else the panel says it cannot).
    Q_PROPERTY(bool deviceAuthAvailable READ deviceAuthAvailable NOTIFY changed)
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY changed)
    Q_PROPERTY(QVariantList delayOptions READ delayOptions CONSTANT)
    Q_PROPERTY(QStringList delayLabels READ delayLabels CONSTANT)
    Q_PROPERTY(bool hasPIN READ hasPIN NOTIFY changed)
    Q_PROPERTY(bool editingPIN READ editingPIN NOTIFY pinChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged)
    Q_PROPERTY(QString confirm READ confirm WRITE setConfirm NOTIFY pinChanged)
    Q_PROPERTY(QString pinError READ pinError NOTIFY pinChanged)
    // Why the last switch was refused; empty when none was.
    Q_PROPERTY(QString notice READ notice NOTIFY pinChanged)
    Q_PROPERTY(bool removeAsked READ removeAsked NOTIFY pinChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY pinChanged)
public:
    static constexpr std::string_view kDelayKey = AppLockService::kDelayKey;
    static constexpr std::string_view kNoWayNotice = "Set a PIN first, so the lock has a way to open.";

    explicit AppLockPanelModel(QObject* parent = nullptr);
    explicit AppLockPanelModel(ScreenServices& services, QObject* parent = nullptr);
    ~AppLockPanelModel() override;

    bool enabled() const;
    void setEnabled(bool on);
    QString unlockTitle() const;
    bool useBiometrics() const;
    void setUseBiometrics(bool use);
    bool lockOnSleep() const;
    void setLockOnSleep(bool lock);
    bool deviceAuthAvailable() const;
    int delay() const;
    void setDelay(int minutes);
    QVariantList delayOptions() const;
    QStringList delayLabels() const;
    // "Immediately", else "After <n> minute(s)".
    static QString delayLabel(int minutes);

    bool hasPIN() const;
    bool editingPIN() const { return editingPIN_; }
    QString pin() const { return pin_; }
    void setPin(const QString& pin);
    QString confirm() const { return confirm_; }
    void setConfirm(const QString& confirm);
    QString pinError() const { return pinError_; }
    QString notice() const { return notice_; }
    bool removeAsked() const { return removeAsked_; }
    bool saving() const { return saving_; }

    // "Set PIN" / "Change PIN": the fields open empty, without an error.
    Q_INVOKABLE void beginPIN();
    Q_INVOKABLE void cancelPIN();
    // Stores the PIN; the fields close once it is stored. Nothing while a save is under way.
    Q_INVOKABLE void savePIN();
    // Removes the PIN at once, or asks first when it is the lock's only way to open.
    Q_INVOKABLE void removePIN();
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();

    // The sentence for a refused PIN.
    static QString sentence(const PINSetupError& error);

signals:
    void pinChanged();

private:
    void servicesSet() override;
    void unsubscribe();
    AppLockService* lock() const;
    // Whether the lock could still be opened with `withPIN` and `withPassword` as the ways left.
    bool opensWith(bool withPIN, bool withPassword) const;
    void setNotice(QString notice);

    AppLockService* followed_ = nullptr;
    AppLockService::SubscriptionToken token_ = 0;
    bool editingPIN_ = false;
    QString pin_;
    QString confirm_;
    QString pinError_;
    QString notice_;
    bool removeAsked_ = false;
    bool saving_ = false;
};

}  // namespace vorstel
