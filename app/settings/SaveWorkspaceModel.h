#pragma once
// SaveWorkspaceModel: the "Keep this safe" sheet that links this workspace to a cloud identity.
//
// Link face: "Keep this safe" / "Sign in so your books survive a lost computer and follow you to
// your other devices. Everything stays encrypted — we can't read it." with sign-in and "Not now"
// (which stores `vorstel_declined_apple_link` and closes). A cancelled sign-in changes nothing; a
// failed link shows the account service's sentence (`error`). Linked to an account without cloud
// books, the books are pushed at once; with some, the restore-prompt face shows: "Existing books
// found" / "We found an existing ledger saved in the cloud for this account. Would you like to
// restore your previous books or keep this new workspace?" with "Restore my books" and "Keep new
// workspace instead".
//
// The sheet closes only when the push or the restore worked; a failure stays on its face with the
// outcome in `error`, so the person can try again. `linking` is true while any of them runs.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/IdentityProvider.h"
#include "platform/Settings.h"
#include "settings/WorkspaceCloud.h"
#endif

#include <QObject>
#include <QString>

#include <string_view>

namespace vorstel {

class SaveWorkspaceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool restorePrompt READ restorePrompt NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool linking READ linking NOTIFY changed)
public:
    static constexpr std::string_view kDeclinedKey = "vorstel_declined_apple_link";

    SaveWorkspaceModel(IdentityProvider& identities, WorkspaceCloud& cloud, Settings& settings,
                       QObject* parent = nullptr);

    bool restorePrompt() const { return restorePrompt_; }
    QString title() const;
    QString explanation() const;
    QString error() const { return error_; }
    bool linking() const { return linking_; }

    Q_INVOKABLE void signIn();
    Q_INVOKABLE void notNow();
    Q_INVOKABLE void restoreBooks();
    Q_INVOKABLE void keepNewWorkspace();

    // The sentence of a push that did not go through.
    static QString pushFailure(const AccountingStore::CloudSyncStatus& status);

signals:
    void changed();
    void closed();

private:
    void linked(AuthService::CloudLinkOutcome outcome);
    void push();
    void setLinking(bool linking);

    IdentityProvider& identities_;
    WorkspaceCloud& cloud_;
    Settings& settings_;
    bool restorePrompt_ = false;
    QString error_;
    bool linking_ = false;
};

}  // namespace vorstel
