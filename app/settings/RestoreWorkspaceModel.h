#pragma once
// RestoreWorkspaceModel: the "Welcome back" sheet that signs in with a cloud identity and brings
// the books of the most recently saved cloud workspace back.
//
// Stages (`stage`), each with its headline and detail:
//   idle              "Welcome back" / "Sign in with the account you used before and everything
//                     comes back — accounts, invoices, history."  (sign in; "Set up fresh instead")
//   checking          "Welcome back" / "Looking for your backup…"
//   found             "Your books are here" / "Found your workspace, ready to restore." (or "Found 3
//                     workspaces. The most recently saved one comes back now — Vorstel keeps one set
//                     of books on a device at a time.")  ("Restore my books"; "Not now")
//   restoring         "Bringing them back" / "Decrypting on this device. This only works here — we
//                     never held the key."
//   nothingToRestore  "No backup found" / "This account has no saved books yet. Set up fresh and
//                     they'll be backed up from now on."  ("Continue")
//   wrongAccount      "Locked to another account" / "A backup exists, but it was encrypted for a
//                     different account. Sign in with that one to open it — we can't unlock it for
//                     you, because we can't read it either."  ("Continue")
//   failed            "Couldn't check" / the sentence  (sign in again; "Set up fresh instead")
//
// A cancelled or failed sign-in changes nothing. The restored business is adopted only after the
// store took the books: books the store refused leave the workspace as it was, and the sheet stays
// open on "Couldn't check" saying so. `closed` asks the host to close the sheet.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/IdentityProvider.h"
#include "settings/WorkspaceCloud.h"
#endif

#include <QObject>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class RestoreWorkspaceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
public:
    static constexpr std::string_view kUnreachable = "Couldn't reach your backup. Check your connection and try again.";
    static constexpr std::string_view kTooOld =
        "This backup was made by an older version of Vorstel and can't be restored automatically yet.";
    static constexpr std::string_view kRefused =
        "Vorstel couldn't save a safety copy of the books on this computer first, so nothing was restored.";

    RestoreWorkspaceModel(IdentityProvider& identities, WorkspaceCloud& cloud, QObject* parent = nullptr);

    QString stage() const;
    QString headline() const;
    QString detail() const;

    Q_INVOKABLE void signIn();
    Q_INVOKABLE void restore();
    // "Set up fresh instead", "Not now", "Continue".
    Q_INVOKABLE void close() { emit closed(); }

signals:
    void changed();
    void closed();

private:
    enum class Stage { idle, checking, found, restoring, nothingToRestore, wrongAccount, failed };
    void setStage(Stage stage, std::string failure = {});
    void checked(AuthService::CloudSignInOutcome outcome);
    void pulled(WorkspaceCloud::Pulled pulled);

    IdentityProvider& identities_;
    WorkspaceCloud& cloud_;
    Stage stage_ = Stage::idle;
    std::string failure_;
    std::optional<WorkspaceCloud::Identity> identity_;
    std::optional<Uuid> userId_;
    std::vector<Uuid> businessIds_;
};

}  // namespace vorstel
