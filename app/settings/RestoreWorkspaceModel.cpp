/*
 * Walks a returning user from sign-in to restored books, one stage at a time. signIn() obtains an
 * identity and passes it to the cloud, checked() sorts the answer, restore() pulls one workspace
 * and pulled() applies it before adopting it. The identity, user id and workspace ids gathered on
 * the way are kept because the later steps need them. The texts shown all derive from the stage,
 * and closed() is sent only when books have been reloaded or adopted.
 */
#include "settings/RestoreWorkspaceModel.h"

#include <QPointer>

namespace vorstel {

RestoreWorkspaceModel::RestoreWorkspaceModel(IdentityProvider& identities, WorkspaceCloud& cloud, QObject* parent)
    : QObject(parent), identities_(identities), cloud_(cloud) {}

QString RestoreWorkspaceModel::stage() const {
    switch (stage_) {
        case Stage::idle: return QStringLiteral("idle");
        case Stage::checking: return QStringLiteral("checking");
        case Stage::found: return QStringLiteral("found");
        case Stage::restoring: return QStringLiteral("restoring");
        case Stage::nothingToRestore: return QStringLiteral("nothingToRestore");
        case Stage::wrongAccount: return QStringLiteral("wrongAccount");
        case Stage::failed: return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new stage is left out.
    return {};
}

QString RestoreWorkspaceModel::headline() const {
    switch (stage_) {
        case Stage::idle:
        case Stage::checking: return QStringLiteral("Welcome back");
        case Stage::found: return QStringLiteral("Your books are here");
        case Stage::restoring: return QStringLiteral("Bringing them back");
        case Stage::nothingToRestore: return QStringLiteral("No backup found");
        case Stage::wrongAccount: return QStringLiteral("Locked to another account");
        case Stage::failed: return QStringLiteral("Couldn't check");
    }
    return {};
}

QString RestoreWorkspaceModel::detail() const {
    switch (stage_) {
        case Stage::idle:
            return QStringLiteral(
                "Sign in with the account you used before and everything comes back \u2014 accounts, "
                "invoices, history.");
        case Stage::checking: return QStringLiteral("Looking for your backup\u2026");
        case Stage::found:
            // The count decides the wording: one id gets the plain sentence, while three give
            // "Found 3 workspaces" and the note that only one comes back.
            if (businessIds_.size() == 1) return QStringLiteral("Found your workspace, ready to restore.");
            return QStringLiteral(
                       "Found %1 workspaces. The most recently saved one comes back now \u2014 Vorstel "
                       "keeps one set of books on a device at a time.")
                .arg(businessIds_.size());
        case Stage::restoring:
            return QStringLiteral("Decrypting on this device. This only works here \u2014 we never held the key.");
        case Stage::nothingToRestore:
            return QStringLiteral(
                "This account has no saved books yet. Set up fresh and they'll be backed up from now on.");
        case Stage::wrongAccount:
            return QStringLiteral(
                "A backup exists, but it was encrypted for a different account. Sign in with that "
                "one to open it \u2014 we can't unlock it for you, because we can't read it either.");
        case Stage::failed: return QString::fromStdString(failure_);
    }
    return {};
}

// The stage and its failure text are both replaced before the signal, so detail() never shows the
// text of an earlier failure.
void RestoreWorkspaceModel::setStage(Stage stage, std::string failure) {
    stage_ = stage;
    failure_ = std::move(failure);
    emit changed();
}

void RestoreWorkspaceModel::signIn() {
    // Sign-in starts from the first stage or after a failure, so a press while a check or restore
    // runs does nothing.
    if (stage_ != Stage::idle && stage_ != Stage::failed) return;
    // The answer may arrive after this object is gone. The guarded pointer turns null then, and
    // both this callback and the nested one test it before touching a member.
    identities_.requestIdentity([self = QPointer(this)](Result<WorkspaceCloud::Identity, IdentityProviderError> got) {
        // A cancelled or failed sign-in changes nothing.
        if (!self || !got) return;
        // Kept beyond this call because adopt() needs the same identity once the books are
        // restored.
        self->identity_ = *got;
        self->setStage(Stage::checking);
        self->cloud_.signIn(*self->identity_, [self](AuthService::CloudSignInOutcome outcome) {
            if (self) self->checked(std::move(outcome));
        });
    });
}

void RestoreWorkspaceModel::checked(AuthService::CloudSignInOutcome outcome) {
    // The outcome holds one of several alternatives. Needing setup leads to found or
    // nothingToRestore, a failure shows its own message, and whatever remains counts as signed in.
    if (auto* setup = std::get_if<AuthService::NeedsSetup>(&outcome)) {
        userId_ = setup->userId;
        businessIds_ = setup->cloudBusinessIds;
        if (!businessIds_.empty()) return setStage(Stage::found);
        // Reached only when the account has no workspace in the cloud; with even one id the line
        // above has already returned.
        cloud_.enrollSyncKey();
        return setStage(Stage::nothingToRestore);
    }
    if (auto* failed = std::get_if<AuthService::Failed>(&outcome)) return setStage(Stage::failed, failed->message);
    // This computer's own user already is that identity: its books are read again.
    cloud_.reloadBooks();
    emit closed();
}

void RestoreWorkspaceModel::restore() {
    // The checks on the two optionals and the list protect the dereferences and front() below.
    // Since only the found stage passes, trying again after a failed restore goes through signIn()
    // first.
    if (stage_ != Stage::found || !userId_ || !identity_ || businessIds_.empty()) return;
    setStage(Stage::restoring);
    // The first id is the one restored. detail() promises the most recently saved workspace, so
    // the list has to arrive with that one in front.
    cloud_.pull(businessIds_.front(), *userId_, [self = QPointer(this)](WorkspaceCloud::Pulled pulled) {
        if (self) self->pulled(std::move(pulled));
    });
}

void RestoreWorkspaceModel::pulled(WorkspaceCloud::Pulled pulled) {
    // A missing reply has two meanings: a key mismatch points to another account, and anything
    // else is reported as unreachable. The mismatch mark is not looked at when a reply is present.
    if (!pulled.reply) {
        if (pulled.keyMismatch) return setStage(Stage::wrongAccount);
        return setStage(Stage::failed, std::string(kUnreachable));
    }
    // Tested before anything is applied, because adopt() below needs the business and a reply
    // without one must leave the store as it was.
    if (!pulled.reply->business) return setStage(Stage::failed, std::string(kTooOld));
    // The workspace changes hands only once the store holds the books.
    if (!cloud_.applyRestored(*pulled.reply)) return setStage(Stage::failed, std::string(kRefused));
    cloud_.adopt(*pulled.reply->business, *userId_, *identity_);
    emit closed();
}

}  // namespace vorstel

#include "moc_RestoreWorkspaceModel.cpp"
