#pragma once
// OnboardingModel: the start screen shown while nobody is signed in. "Start locally" makes a local
// business workspace over empty books; when the books already hold records it first asks whether to
// open them ("Open existing books"), to start a new empty workspace ("Create a new workspace": a
// safety backup "before-new-workspace" first, and nothing changes when it cannot be written) or to
// leave ("Cancel"). With empty books and a file in the backup archive, the first button restores
// the newest one ("Restore your books from 12 Dec 2025") and signs in the workspace it carries (a
// backup without a business profile opens as "My Business"). The cloud account and restoring
// another backup need an identity provider this build has none of: `cloudAvailable` is false and
// their buttons are not offered. Books that cannot be trusted (damaged, failing their integrity
// check, written by a newer version) show the shell's banner here too, as they stood when the
// screen was made.
//
// Restoring and the safety backup run off the main thread (the backup worker and the archive);
// `busy` is set meanwhile. A step that fails says why in "Couldn't continue". Coming after "Delete
// local books", it says which receipt files that could not remove ("Some receipt files are still
// here").
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "sync/BackupArchive.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ShellModel.h"

#include <QObject>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class DesktopSession;

class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* promises READ promises CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(bool restoreAvailable READ restoreAvailable NOTIFY changed)
    Q_PROPERTY(QString restoreTitle READ restoreTitle NOTIFY changed)
    Q_PROPERTY(bool confirmingFound READ confirmingFound NOTIFY changed)
    Q_PROPERTY(QString foundTitle READ foundTitle CONSTANT)
    Q_PROPERTY(QString foundMessage READ foundMessage NOTIFY changed)
    Q_PROPERTY(bool confirmingNew READ confirmingNew NOTIFY changed)
    Q_PROPERTY(QString newTitle READ newTitle CONSTANT)
    Q_PROPERTY(QString newMessage READ newMessage CONSTANT)
    Q_PROPERTY(bool failureShown READ failureShown NOTIFY changed)
    Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool leftBehindShown READ leftBehindShown NOTIFY changed)
    Q_PROPERTY(QString leftBehindTitle READ leftBehindTitle CONSTANT)
    Q_PROPERTY(QString leftBehind READ leftBehind NOTIFY changed)
    Q_PROPERTY(bool cloudAvailable READ cloudAvailable CONSTANT)
    Q_PROPERTY(bool existingBooksShown READ existingBooksShown NOTIFY existingBooksShownChanged)
    Q_PROPERTY(QString existingBooksTitle READ existingBooksTitle CONSTANT)
    Q_PROPERTY(QString existingBooksMessage READ existingBooksMessage NOTIFY existingBooksShownChanged)
    Q_PROPERTY(bool bannerVisible READ bannerVisible CONSTANT)
    Q_PROPERTY(QString bannerSymbol READ bannerSymbol CONSTANT)
    Q_PROPERTY(QString bannerText READ bannerText CONSTANT)
public:
    static constexpr std::string_view kFirstRunPendingKey = "vorstel_first_run_pending";

    // The session outlives the model.
    explicit OnboardingModel(DesktopSession& session, QObject* parent = nullptr);

    QString headline() const { return QStringLiteral("Your business money, looked after."); }
    // symbol, text
    RowListModel* promises() { return &promises_; }
    QString note() const;
    // Empty books and a file in the backup archive.
    bool restoreAvailable() const { return found().has_value(); }
    QString restoreTitle() const;
    bool cloudAvailable() const { return false; }

    // At least one transaction, invoice, bill or contact.
    bool booksHaveRecords() const;

    // The "Start locally" button.
    Q_INVOKABLE void startLocallyPressed();
    // The alert's buttons.
    Q_INVOKABLE void openExistingBooks();
    Q_INVOKABLE void cancelExistingBooks();
    Q_INVOKABLE void createNewWorkspacePressed();

    // The restore button, then its question: "Restore" or "Cancel".
    Q_INVOKABLE void restorePressed();
    Q_INVOKABLE void restoreFound();
    Q_INVOKABLE void cancelFound();
    bool confirmingFound() const { return confirmingFound_; }
    QString foundTitle() const { return QStringLiteral("Restore your books?"); }
    QString foundMessage() const;

    // "Start a new empty workspace?": "Save a backup, then start new" or "Cancel".
    Q_INVOKABLE void startNew();
    Q_INVOKABLE void cancelNew();
    bool confirmingNew() const { return confirmingNew_; }
    QString newTitle() const { return QStringLiteral("Start a new empty workspace?"); }
    QString newMessage() const {
        return QStringLiteral(
            "Your current books are saved as a backup first, and you can restore them later from Settings. The new "
            "workspace starts empty.");
    }

    bool failureShown() const { return failure_.has_value(); }
    QString failureTitle() const { return QStringLiteral("Couldn't continue"); }
    QString failure() const { return failure_.value_or(QString()); }
    Q_INVOKABLE void dismissFailure();
    bool busy() const { return busy_; }

    // What "Delete local books" could not remove, said once when the start screen comes after it.
    bool leftBehindShown() const { return !leftBehind_.isEmpty(); }
    QString leftBehindTitle() const { return QStringLiteral("Some receipt files are still here"); }
    QString leftBehind() const { return leftBehind_; }
    Q_INVOKABLE void dismissLeftBehind();

    static constexpr std::string_view kNewWorkspaceReason = "before-new-workspace";

    bool existingBooksShown() const { return existingBooksShown_; }
    QString existingBooksTitle() const;
    QString existingBooksMessage() const;

    bool bannerVisible() const { return banner_.has_value(); }
    QString bannerSymbol() const { return banner_ ? banner_->symbol : QString(); }
    QString bannerText() const { return banner_ ? banner_->text : QString(); }

signals:
    void existingBooksShownChanged();
    void changed();

private:
    // The newest archive file while the books are empty; worked out afresh at every read.
    std::optional<BackupArchive::DatedFile> found() const;
    QString dateText(Date date, bool withTime) const;
    void fail(QString sentence);
    void startLocally();
    static bool hasRecords(const AccountingStore& store);
    // Reads the books again; a new workspace's business, when given, becomes the books' profile
    // once they are read and found empty.
    void reloadBooks(std::optional<Business> workspace = std::nullopt);
    void setExistingBooksShown(bool shown);

    DesktopSession& session_;
    RowListModel promises_;
    bool existingBooksShown_ = false;
    bool confirmingFound_ = false;
    bool confirmingNew_ = false;
    bool busy_ = false;
    std::optional<QString> failure_;
    QString leftBehind_;

    std::optional<ShellModel::Banner> banner_;
};

}  // namespace vorstel
