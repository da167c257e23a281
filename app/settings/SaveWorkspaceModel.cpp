/*
 * Linking, pushing and restoring run here as a chain of callbacks. signIn() asks for an identity
 * and links it, and linked() then stops on an error, waits on the restore prompt or goes straight
 * on to push(). restoreBooks() and keepNewWorkspace() are the two answers to that prompt. linking_
 * bars a second start while cloud work runs, and the callbacks hold a QPointer, so an answer that
 * arrives after the sheet is gone is dropped.
 */
#include "settings/SaveWorkspaceModel.h"

#include <QPointer>

namespace vorstel {

SaveWorkspaceModel::SaveWorkspaceModel(IdentityProvider& identities, WorkspaceCloud& cloud, Settings& settings,
                                       QObject* parent)
    : QObject(parent), identities_(identities), cloud_(cloud), settings_(settings) {}

QString SaveWorkspaceModel::title() const {
    return restorePrompt_ ? QStringLiteral("Existing books found") : QStringLiteral("Keep this safe");
}

QString SaveWorkspaceModel::explanation() const {
    if (restorePrompt_)
        return QStringLiteral(
            "We found an existing ledger saved in the cloud for this account. Would you like to "
            "restore your previous books or keep this new workspace?");
    return QStringLiteral(
        "Sign in so your books survive a lost computer and follow you to your other devices. "
        "Everything stays encrypted \u2014 we can't read it.");
}

void SaveWorkspaceModel::setLinking(bool linking) {
    linking_ = linking;
    emit changed();
}

// Success gives an empty string, so push() can assign the result to `error_` directly and clear an
// earlier failure with it. The status's own message is used for `failed` alone.
QString SaveWorkspaceModel::pushFailure(const AccountingStore::CloudSyncStatus& status) {
    using Kind = AccountingStore::CloudSyncStatus::Kind;
    switch (status.kind) {
        case Kind::success: return {};
        case Kind::unauthenticated: return QStringLiteral("Sign in to sync.");
        case Kind::keyMismatch:
            return QStringLiteral("The backup was encrypted by a different device or key, so it was not overwritten.");
        case Kind::keyMissing: return QStringLiteral("Your sync key is not on this computer yet.");
        case Kind::failed: break;
    }
    return QString::fromStdString(status.message);
}

void SaveWorkspaceModel::signIn() {
    if (linking_) return;
    identities_.requestIdentity([self = QPointer(this)](Result<WorkspaceCloud::Identity, IdentityProviderError> got) {
        if (!self || !got) return;  // a cancelled or failed sign-in changes nothing
        self->setLinking(true);
        self->cloud_.link(*got, [self](AuthService::CloudLinkOutcome outcome) {
            if (self) self->linked(std::move(outcome));
        });
    });
}

void SaveWorkspaceModel::linked(AuthService::CloudLinkOutcome outcome) {
    // Cleared without setLinking(), because the branches that stop here emit changed() themselves,
    // after the error or the prompt is in place. The third branch, push(), sets it again at once.
    linking_ = false;
    if (auto* failed = std::get_if<AuthService::Failed>(&outcome)) {
        error_ = QString::fromStdString(failed->message);
        emit changed();
        return;
    }
    cloud_.reloadBooks();
    if (std::get<AuthService::Linked>(outcome).hasCloudBackups) {
        restorePrompt_ = true;
        error_.clear();
        emit changed();
        return;
    }
    push();
}

void SaveWorkspaceModel::push() {
    setLinking(true);
    cloud_.push([self = QPointer(this)](AccountingStore::CloudSyncStatus status) {
        if (!self) return;
        // Set before setLinking(), whose changed() then announces the outcome and the end of the
        // work together.
        self->error_ = pushFailure(status);
        self->setLinking(false);
        if (status.kind == AccountingStore::CloudSyncStatus::Kind::success) emit self->closed();
    });
}

void SaveWorkspaceModel::notNow() {
    settings_.setBool(kDeclinedKey, true);
    emit closed();
}

void SaveWorkspaceModel::restoreBooks() {
    // Ignored unless the prompt is showing. A failed restore leaves `restorePrompt_` set, so this
    // can be called again.
    if (linking_ || !restorePrompt_) return;
    setLinking(true);
    cloud_.restoreLatest([self = QPointer(this)](bool restored, std::string message) {
        if (!self) return;
        self->error_ = restored ? QString() : QString::fromStdString(message);
        self->setLinking(false);
        if (restored) emit self->closed();
    });
}

void SaveWorkspaceModel::keepNewWorkspace() {
    if (linking_ || !restorePrompt_) return;
    push();
}

}  // namespace vorstel

#include "moc_SaveWorkspaceModel.cpp"
