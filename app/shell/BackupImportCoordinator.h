#pragma once
// BackupImportCoordinator: the conversation around a `.vorstel` backup file handed to the window.
// It reads the file, asks for the recovery key when the file was sealed on another computer, shows
// what the file holds beside what the books hold now, adds the file's records to the books or
// replaces the books with it, and says what happened.
//
// The one way in: `RootModel::openArgument(path)` (the command line, a second start, and every
// screen that lets the person choose a backup file: they hand the chosen path to it). A path ending
// in ".vorstel" in any case comes out as `RootModel::backupFileOpened(path)`, which the root
// connects to `open(path)` here. Nothing else calls `open`; a screen never reads a backup itself.
//
// A file waits until the shell or the start screen is on screen, unlocked (`setOnScreen`): handed
// over behind the lock, it is read once the person is in their books; handed over at the start
// screen (after "Delete local books", say), it is read and restored there, and the books it gave
// open as the restore of the newest automatic backup opens them. A second file replaces
// one still waiting, being read, asking for its key or waiting for the person's choice; one handed
// over while a backup is being applied or an outcome is on screen is read after them.
//
// Reading (the recovery-key derivation included), the safety copy and the books' replacement run
// as the session's backup worker, archive and save queue run them: the long parts off the main
// thread, with `busy` set until the outcome is back. Adding and replacing write the safety copy "before-restore" first; when it
// cannot be written the books stay as they were and the outcome says so. Cancelling writes nothing.
// A plain JSON file (not sealed) says so in the confirmation before anything is applied, and so
// does a file made by a newer version, whose fields this one does not know are left out.
//
// Books kept in memory (tests, the screenshot tool) have no backup worker: every file there ends in
// "Import Failed".
//
// Thread-safety: GUI thread only; the session outlives the coordinator.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "sync/BackupFileWorker.h"
#include "sync/CloudSyncService.h"
#endif

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class DesktopSession;

class BackupImportCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root model")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    // The confirmation: "Restore this backup?" with "Add to my data", "Replace my data", "Cancel".
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle CONSTANT)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY changed)
    // The recovery-key prompt: "Recovery key needed".
    Q_PROPERTY(bool askingKey READ askingKey NOTIFY changed)
    Q_PROPERTY(QString keyTitle READ keyTitle CONSTANT)
    Q_PROPERTY(QString keyMessage READ keyMessage CONSTANT)
    // What happened, with one "OK".
    Q_PROPERTY(bool outcomeShown READ outcomeShown NOTIFY changed)
    Q_PROPERTY(QString outcomeTitle READ outcomeTitle NOTIFY changed)
    Q_PROPERTY(QString outcomeMessage READ outcomeMessage NOTIFY changed)
public:
    static constexpr std::string_view kSafetyCopyReason = "before-restore";

    explicit BackupImportCoordinator(DesktopSession& session, QObject* parent = nullptr);
    ~BackupImportCoordinator() override;

    // A backup file handed over, with the recovery key typed for it (none at first). Read now when
    // the shell is on screen, else when it comes on screen.
    void open(const std::filesystem::path& file, std::optional<std::string> recoveryKey = std::nullopt);
    // The shell is on screen and unlocked (true), or not (false): the questions show only then.
    void setOnScreen(bool onScreen);
    bool onScreen() const { return onScreen_; }

    bool busy() const { return busy_ != Busy::idle; }
    QString busyText() const;
    bool confirming() const { return onScreen_ && pending_.has_value(); }
    QString confirmTitle() const { return QStringLiteral("Restore this backup?"); }
    QString confirmMessage() const;
    bool askingKey() const { return onScreen_ && needsKey_.has_value(); }
    QString keyTitle() const { return QStringLiteral("Recovery key needed"); }
    QString keyMessage() const {
        return QStringLiteral(
            "This backup was made on another computer. Enter its recovery key to open it. Nothing changes until you "
            "confirm the restore.");
    }
    bool outcomeShown() const { return onScreen_ && outcome_.has_value(); }
    QString outcomeTitle() const { return outcome_ ? outcome_->title : QString(); }
    QString outcomeMessage() const { return outcome_ ? outcome_->message : QString(); }

    // "Open backup": opens the file asked about with the key as typed (an empty key is a key too,
    // and a wrong one). "Cancel" forgets the file.
    Q_INVOKABLE void openWithKey(const QString& key);
    Q_INVOKABLE void cancelKey();
    // "Add to my data" (merge) or "Replace my data"; nothing without a backup waiting for the choice.
    Q_INVOKABLE void confirm(bool merge);
    // "Cancel" in the confirmation: the backup is dropped, nothing written.
    Q_INVOKABLE void cancelConfirmation();
    Q_INVOKABLE void dismissOutcome();
    // The file picker of an import could not give a file: "Import Cancelled" with its reason.
    void pickerFailed(const QString& reason);

    // "1 transaction", "0 invoices".
    static QString counted(std::int64_t count, const QString& noun);

signals:
    void changed();

private:
    enum class Busy { idle, reading, applying };
    struct Waiting {
        std::filesystem::path file;
        std::optional<std::string> recoveryKey;
    };
    struct Pending {
        std::filesystem::path file;
        AccountingSyncPayload payload;
        bool sealed = true;
        std::optional<std::string> notice;  // what the reader warns of (fields of a newer version)
    };
    struct Outcome {
        QString title;
        QString message;
    };

    void readWaitingWhenFree();
    void startReading();
    void finishReading(std::uint64_t generation, const Waiting& read, BackupFileWorker::ReadOutcome outcome);
    struct Counts {
        std::int64_t transactions = 0;
        std::int64_t invoices = 0;
    };
    void apply(Pending pending, bool merge);
    // The books' answer to an applied backup: what happened, and the workspace it gave opened.
    void finishApplying(const StoreResult& applied, const Pending& job, bool merge, Counts before);
    static QString safetyCopyRefused();
    void setOutcome(QString title, QString message);
    QString backupsFolder() const;
    QString businessSuffix(const AccountingSyncPayload& payload) const;

    DesktopSession& session_;
    bool onScreen_ = false;
    Busy busy_ = Busy::idle;
    // Each file handed over counts one up; a reading of an earlier file that comes back is dropped.
    std::uint64_t generation_ = 0;
    std::optional<Waiting> waiting_;
    std::optional<Pending> pending_;
    std::optional<std::filesystem::path> needsKey_;
    std::optional<Outcome> outcome_;
};

}  // namespace vorstel
