#pragma once
// WorkspaceCloud: what the two workspace sheets (restoring a workspace from the cloud, and linking
// this one to a cloud identity) ask of the account service, the cloud copy and the open books.
// The sheets are built over it and shown only while an identity provider is available; this
// platform has none yet, and no cloud copy to pull, so nothing implements it in the window today.
//
// Thread-safety: main thread; completions run on the main thread, after the call returned.

#include "accounts/AuthService.h"
#include "store/AccountingStore.h"
#include "store/AccountingSyncPayload.h"

#include <functional>
#include <optional>
#include <string>

namespace vorstel {

class WorkspaceCloud {
public:
    using Identity = AuthService::CloudIdentity;
    struct Pulled {
        std::optional<AccountingRestoreResponse> reply;
        // Nothing came back because the cloud copy was sealed with another identity's key.
        bool keyMismatch = false;
    };

    virtual ~WorkspaceCloud() = default;
    // The account service's exchange of an identity (sign-in for a restore, link for this workspace).
    virtual void signIn(const Identity& identity, std::function<void(AuthService::CloudSignInOutcome)> done) = 0;
    virtual void link(const Identity& identity, std::function<void(AuthService::CloudLinkOutcome)> done) = 0;
    // Makes sure the cloud sync key exists on this computer.
    virtual void enrollSyncKey() = 0;
    // The store rereads the books of the signed-in user.
    virtual void reloadBooks() = 0;
    virtual void pull(const Uuid& businessId, const Uuid& userId, std::function<void(Pulled)> done) = 0;
    // Puts the restored books in the store; false when the store refused them (its safety copy of
    // the books could not be written), the books then as they were.
    virtual bool applyRestored(const AccountingRestoreResponse& reply) = 0;
    // Makes the restored business the signed-in workspace.
    virtual void adopt(const Business& business, const Uuid& userId, const Identity& identity) = 0;
    // Pushes the books to the cloud now.
    virtual void push(std::function<void(AccountingStore::CloudSyncStatus)> done) = 0;
    // Replaces the books with the latest cloud copy; the outcome and its sentence.
    virtual void restoreLatest(std::function<void(bool restored, std::string message)> done) = 0;
};

}  // namespace vorstel
