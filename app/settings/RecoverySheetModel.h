#pragma once
// RecoverySheetModel: the "Recoverable protection" sheet: whether new backups can also be opened on
// another computer with a recovery key, turning that on and off.
//
// "Turn on" makes a new recovery key and the wrap of the backup key under it (600,000 rounds, on a
// worker, `busy` meanwhile); nothing is stored yet. The key shows once, as 13 groups of four, and
// two of its groups (distinct, the lower first) must be typed back: a typed group matches when, in
// capitals and without spaces and tabs at either end, it is exactly the group ("abcd" and " ABCD\t"
// match "ABCD"; "AB CD" and "AB-CD" do not). Only then is the wrap stored; a failed store keeps the
// key, the groups asked and what was typed, so "I saved it" can be pressed again. "Cancel" forgets
// the key and stores nothing. "Turn off" removes the stored wrap. Storing and removing ask the
// keyring on the worker too (`busy` meanwhile): the window never waits for it.
//
// The worker is the program's own for this work and outlives every sheet: a sheet closed while a
// key is prepared, stored or removed goes at once, the work finishes without it, and its answer
// is dropped.
//
// Each failure only sets `error` and keeps the state; the next success clears it. Whether recovery
// is on is read on the worker when the sheet is made (`loading` meanwhile, when neither button does
// anything): the sheet never asks the keyring on the window's thread, even when the read made at
// opening failed.
//
// Thread-safety: GUI thread only; the preparation runs on the worker.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "controls/ScreenWork.h"
#include "sync/RecoveryProtection.h"
#endif

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class RecoverySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // A new key is on screen.
    Q_PROPERTY(bool showingKey READ showingKey NOTIFY changed)
    Q_PROPERTY(QString recoveryKey READ recoveryKey NOTIFY changed)
    Q_PROPERTY(QStringList groups READ groups NOTIFY changed)
    // The two group positions asked, counted from 1 for the labels ("Group 3").
    Q_PROPERTY(QVariantList asked READ asked NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Whether recovery is on is still being read.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    static constexpr std::string_view kMismatch = "Those groups don't match. Check what you wrote down.";
    static constexpr std::string_view kCommitFailed = "Couldn't save to the keyring, so recovery is still off.";
    static constexpr std::string_view kDisableFailed = "Couldn't change the keyring, so nothing was changed.";
    static constexpr std::string_view kPrepareFailed = "Couldn't read this computer's keyring, so nothing was changed.";

    // Over the process's device key store.
    explicit RecoverySheetModel(QObject* parent = nullptr);
    // Over `keys` (tests).
    explicit RecoverySheetModel(std::shared_ptr<LocalKeyStore> keys, QObject* parent = nullptr);
    ~RecoverySheetModel() override;

    bool enabled() const { return enabled_; }
    bool showingKey() const { return pending_.has_value(); }
    QString recoveryKey() const;
    QStringList groups() const;
    QVariantList asked() const;
    QString status() const;
    QString error() const { return error_; }
    bool busy() const { return busy_; }
    bool loading() const { return loading_; }

    // "Turn on": prepares a key on the worker; the key shows when it is ready.
    Q_INVOKABLE void begin();
    // "I saved it" with the two typed groups; true when they match and the wrap is being stored
    // (`showingKey` goes off once it is, `error` says so when it could not be).
    Q_INVOKABLE bool confirm(const QString& first, const QString& second);
    // "Turn off": the wrap is removed on the worker; `enabled` goes off once it is.
    Q_INVOKABLE void turnOff();
    // "Cancel", or the sheet closing any other way: the key is forgotten.
    Q_INVOKABLE void forget();

    // Two distinct positions of 0..12, the lower first, each pair as likely as any other.
    static std::array<int, 2> choosePositions(std::mt19937_64& random);
    // Whether the typed text is the group: upper-cased, spaces and tabs trimmed at both ends.
    static bool matches(const QString& typed, const QString& group);
    // Waits for the work under way of every sheet (tests); its outcome then waits on the event loop.
    static void waitUntilIdle();

signals:
    void changed();

private:
    void prepared(Result<RecoveryProtection::Prepared, LocalKeyError> outcome);
    void committed(bool stored);
    void turnedOff(bool removed);
    void setError(std::string_view sentence);

    RecoveryProtection protection_;
    bool enabled_ = false;
    std::optional<RecoveryProtection::Prepared> pending_;
    std::array<int, 2> check_{0, 0};
    QString error_;
    bool busy_ = false;
    bool loading_ = true;
    std::mt19937_64 random_{std::random_device{}()};
    ScreenWork work_;
};

}  // namespace vorstel
