// Sign-up and the workspace operations of AuthService: create, reopen, adopt, add, switch,
// invite and log out.

#include "accounts/AuthService.h"

#include "kit/Log.h"
#include "kit/Text.h"

#include <algorithm>

namespace vorstel {
namespace {

// Builds users, businesses and memberships, writes them to storage and then publishes them as the
// signed-in state. Sign-up and reopening share localUser and publishSignedIn, while adopting a
// restored workspace replaces the stored user outright. Switching and logging out depend on the
// open books: a failed switch puts the earlier business back, and log-out ends the workspace only
// after a backup and a reset have both succeeded. A membership ties a user to a business by their
// ids, so both must exist before it is made.
constexpr std::string_view kAuthServiceWorkspacesArea = "[AuthService]";
constexpr std::string_view kSafetyBackupReason = "before-logout";

// Applies when a name is blank after trimming. createLocalWorkspace passes its own placeholder, so
// for a mode other than business it uses a different entry of the same table.
std::string defaultBusinessName(AppUsageMode mode) {
    return std::string(mode == AppUsageMode::business ? AuthService::placeholderBusinessNames[0]
                                                      : AuthService::placeholderBusinessNames[2]);
}

// The switch has no default, which lets a compiler warn when a role is added without a case. The
// final return covers values outside the enumerators.
TeamAccessRole teamAccessFor(MembershipRole role) {
    switch (role) {
        case MembershipRole::owner: return TeamAccessRole::owner;
        case MembershipRole::member: return TeamAccessRole::member;
        case MembershipRole::viewOnly: return TeamAccessRole::viewOnly;
    }
    return TeamAccessRole::member;
}

}  // namespace

// ---- Shared steps -----------------------------------------------------------------------------

Business AuthService::newBusiness(std::string name, std::string country, std::string businessType,
                                  AppUsageMode mode) const {
    // Only builds the value, with a new id on each call. The caller must save it and add a
    // membership, or no user is tied to it.
    Business business;
    business.id = Uuid::random();
    business.name = std::move(name);
    business.country = std::move(country);
    business.businessType = std::move(businessType);
    business.usageMode = mode;
    business.createdAt = deps_.clock.now();
    return business;  // every other field keeps the new-business default of the record
}

// Stores nothing; the membership counts only once the caller passes it to addMembership.
Membership AuthService::newMembership(const Uuid& userId, const Uuid& businessId, MembershipRole role,
                                      MembershipStatus status) const {
    return Membership{Uuid::random(), userId, businessId, role, status, deps_.clock.now()};
}

// Picks the user that a sign-up or reopening belongs to. If user A is stored, asking for A or for
// no particular id returns A with the given details merged in; asking for B returns a new user
// with id B. The result is not saved here.
User AuthService::localUser(std::string email, std::optional<std::string> name, std::optional<std::string> cloudUserId,
                            std::optional<Uuid> userId) const {
    const auto stored = loadRecord<User>(authUserKey);
    // Reusing the stored user keeps the businesses they already own reachable at the next start.
    const bool reuse = stored && (!userId || *userId == stored->id);
    if (!reuse)
        return User{userId.value_or(Uuid::random()), std::move(email), std::move(name), std::move(cloudUserId),
                    deps_.clock.now()};
    User user = *stored;
    // Empty or absent arguments leave the stored values alone, so a local workspace made without
    // email or name does not wipe earlier ones. The id and creation time are kept too.
    if (!email.empty()) user.email = std::move(email);
    if (name) user.name = std::move(name);
    if (cloudUserId) user.cloudUserId = std::move(cloudUserId);
    return user;
}

// Callers save the business and membership before this call, because the list is looked up afresh
// rather than passed in. isAuthenticated_ is published last, so whoever reacts to it finds user,
// business, membership and list already in place.
void AuthService::publishSignedIn(const User& user, const Business& business, const Membership& membership) {
    currentUser_ = user;
    publish(Property::currentUser);
    currentBusiness_ = business;
    publish(Property::currentBusiness);
    currentMembership_ = membership;
    publish(Property::currentMembership);
    // Every business the user is an active member of, the new one among them.
    userBusinesses_ = activeBusinessesOf(user.id, nullptr);
    // Callers ignore the results of their saves, so the lookup may miss the new business. Adding
    // it here keeps the open business in the list in any case, and the id test prevents a double
    // entry.
    if (std::none_of(userBusinesses_.begin(), userBusinesses_.end(),
                     [&](const Business& b) { return b.id == business.id; }))
        userBusinesses_.push_back(business);
    publish(Property::userBusinesses);
    isAuthenticated_ = true;
    publish(Property::isAuthenticated);
}

// These settings mirror the current business, so this must run whenever another one becomes
// current.
void AuthService::writeProfileKeys(const Business& business) {
    deps_.settings.setText(businessNameKey, business.name);
    deps_.settings.setText(selectedCountryKey, business.country);
    deps_.settings.setText(selectedBusinessTypeKey, business.businessType);
}

// ---- Sign-up ----------------------------------------------------------------------------------

Business AuthService::signUp(std::string_view email, const std::optional<std::string>& name,
                             std::string_view businessName, std::string country, std::string businessType,
                             AppUsageMode usageMode, std::optional<std::string> cloudUserId,
                             std::optional<Uuid> userId) {
    // Blank input is normalised before use: a name of spaces becomes absent, which lets localUser
    // keep a stored one, and a business name of spaces becomes the default for the mode.
    std::string cleanEmail = text::lowercased(text::trimmed(email));
    std::optional<std::string> cleanName;
    if (name && !text::isBlank(*name)) cleanName = text::trimmed(*name);
    std::string resolvedName = text::trimmed(businessName);
    if (resolvedName.empty()) resolvedName = defaultBusinessName(usageMode);

    // The user comes first because localUser may return a stored id, and the membership must carry
    // that id rather than a new one.
    const User user = localUser(std::move(cleanEmail), std::move(cleanName), std::move(cloudUserId), userId);
    const Business business = newBusiness(resolvedName, std::move(country), std::move(businessType), usageMode);
    const Membership membership = newMembership(user.id, business.id, MembershipRole::owner, MembershipStatus::active);

    // All writes precede publishSignedIn, which looks the user's businesses up again. Their
    // results are dropped: a failed write does not stop the sign-up, and the workspace still opens
    // for this run.
    static_cast<void>(saveUser(user));
    static_cast<void>(saveBusiness(business));
    static_cast<void>(addMembership(membership));
    // Stored as current too, so the next start opens this workspace rather than an earlier one.
    static_cast<void>(saveCurrentBusiness(business));

    publishSignedIn(user, business, membership);
    writeProfileKeys(business);
    return business;
}

// ---- Workspaces -------------------------------------------------------------------------------

Business AuthService::createLocalWorkspace(AppUsageMode mode) {
    deps_.services.enrollSyncKey();
    const bool business = mode == AppUsageMode::business;
    // The empty email and absent name, cloud id and user id make localUser reuse a stored user if
    // there is one, so a second local workspace belongs to the same user as the first.
    return signUp("", std::nullopt, business ? placeholderBusinessNames[0] : placeholderBusinessNames[1],
                  inferredCountry(options_.localeId), business ? "Other" : "Personal & Daily Life", mode, std::nullopt,
                  std::nullopt);
}

// The business is taken by value and keeps its id; only its name is cleaned. The cleaned copy is
// what gets saved, published and returned.
Business AuthService::reopenLocalWorkspace(Business business) {
    const std::string trimmedName = text::trimmed(business.name);
    business.name = trimmedName.empty() ? defaultBusinessName(business.usageMode) : trimmedName;

    const User user = localUser("", std::nullopt, std::nullopt, std::nullopt);
    // An active membership is kept with its role, and only without one does the user become owner.
    // value_or builds its argument either way, which is harmless because newMembership only makes
    // a value.
    Membership membership =
        firstActiveMembership(user.id, business.id)
            .value_or(newMembership(user.id, business.id, MembershipRole::owner, MembershipStatus::active));
    static_cast<void>(saveUser(user));
    static_cast<void>(saveBusiness(business));
    static_cast<void>(addMembership(membership));
    static_cast<void>(saveCurrentBusiness(business));

    publishSignedIn(user, business, membership);
    writeProfileKeys(business);
    return business;
}

// Does not go through localUser: the given id and the cloud identity replace whatever user was
// stored, and no earlier email or name is merged in.
void AuthService::adoptRestoredWorkspace(const Business& business, Uuid userId, const CloudIdentity& identity) {
    const User user{userId, identity.email.value_or(""), identity.name, identity.userId, deps_.clock.now()};
    const Membership membership = newMembership(user.id, business.id, MembershipRole::owner, MembershipStatus::active);

    static_cast<void>(saveUser(user));
    static_cast<void>(saveBusiness(business));
    static_cast<void>(addMembership(membership));
    static_cast<void>(saveCurrentBusiness(business));

    currentUser_ = user;
    publish(Property::currentUser);
    currentBusiness_ = business;
    publish(Property::currentBusiness);
    currentMembership_ = membership;
    publish(Property::currentMembership);
    // Set to the restored business alone, where publishSignedIn would look up all active
    // businesses of the user.
    userBusinesses_ = {business};
    publish(Property::userBusinesses);
    isAuthenticated_ = true;
    publish(Property::isAuthenticated);

    writeProfileKeys(business);
}

// Adds a business without opening it: currentBusiness_ and the profile settings stay as they are,
// and switchBusiness is the step that makes it current.
Business AuthService::createBusiness(std::string_view name, std::string country, std::string businessType) {
    // A membership needs a user id, so a local owner is created and signed in when no profile is
    // open.
    if (!currentUser_) {
        User owner{Uuid::random(), std::string(localOwnerEmail), std::string("Business Owner"), std::nullopt,
                   deps_.clock.now()};
        static_cast<void>(saveUser(owner));
        currentUser_ = owner;
        publish(Property::currentUser);
        isAuthenticated_ = true;
        publish(Property::isAuthenticated);
    }
    std::string trimmedName = text::trimmed(name);
    if (trimmedName.empty()) trimmedName = "New Business";

    const Business business =
        newBusiness(std::move(trimmedName), std::move(country), std::move(businessType), AppUsageMode::business);
    const Membership membership =
        newMembership(currentUser_->id, business.id, MembershipRole::owner, MembershipStatus::active);
    static_cast<void>(saveBusiness(business));
    static_cast<void>(addMembership(membership));
    // Appended in memory instead of reloaded, so the business is listed even if one of the writes
    // above failed.
    userBusinesses_.push_back(business);
    publish(Property::userBusinesses);
    return business;
}

void AuthService::switchBusiness(const Business& target, WorkspaceBooks* books,
                                 std::function<void(std::optional<std::string> failure)> done) {
    // Without a signed-in user or an active membership in the target nothing changes, and done is
    // not called. Callers must not wait for it in these cases.
    if (!currentUser_) return;
    const auto membership = firstActiveMembership(currentUser_->id, target.id);
    if (!membership) return;

    // Copied before makeCurrent overwrites them, as the way back if the books do not open.
    const std::optional<Business> before = currentBusiness_;
    const std::optional<Membership> beforeMembership = currentMembership_;
    makeCurrent(target, *membership);
    // The open books must follow the business, or the next save would file one business's records
    // under the other.
    if (!books) {
        if (done) done(std::nullopt);
        return;
    }
    std::weak_ptr<AuthService*> weak = self_;
    // The workspace already names the target while the books are opening. If X is current and
    // opening Y fails, makeCurrent(X) restores the published values, the stored current business
    // and the profile settings together, and then done gets the failure text. If no business was
    // open before, there is nothing to return to and Y stays current.
    books->openBusiness(target,
                        [weak, before, beforeMembership, done = std::move(done)](std::optional<std::string> failure) {
                            auto self = weak.lock();
                            if (!self) return;
                            // The books still open are the earlier business's: the workspace names it again.
                            if (failure && before && beforeMembership) (*self)->makeCurrent(*before, *beforeMembership);
                            if (done) done(std::move(failure));
                        });
}

// Keeps the published state, the stored current business and the profile settings in step. It does
// not check the membership or touch the books; switchBusiness does both around it.
void AuthService::makeCurrent(const Business& business, const Membership& membership) {
    currentBusiness_ = business;
    publish(Property::currentBusiness);
    currentMembership_ = membership;
    publish(Property::currentMembership);
    static_cast<void>(saveCurrentBusiness(business));
    writeProfileKeys(business);
}

// Stores an invited membership and returns a matching person, which is not saved here; the caller
// has to do that. Returns nullopt with no open business, a blank email or a failed write.
std::optional<std::pair<Person, Membership>> AuthService::inviteTeamMember(std::string_view email,
                                                                           MembershipRole role) {
    if (!currentBusiness_) return std::nullopt;
    const std::string cleanEmail = text::lowercased(text::trimmed(email));
    if (cleanEmail.empty()) return std::nullopt;

    // The invitee has no known user id yet, so a random one fills the field. The person below gets
    // an id of its own, and neither record refers to the other.
    const Membership membership = newMembership(Uuid::random(), currentBusiness_->id, role, MembershipStatus::invited);
    if (!addMembership(membership)) return std::nullopt;

    // Text before the '@' becomes the name: "ann@x" gives "ann" to capitalise. Without an '@',
    // find returns npos and substr takes the whole text.
    const auto at = cleanEmail.find('@');
    const std::string localPart = cleanEmail.substr(0, at);
    const Date now = deps_.clock.now();
    Person person(Uuid::random(), text::capitalised(localPart), std::nullopt, cleanEmail, std::nullopt, std::nullopt,
                  {PersonRole::team}, teamAccessFor(role), std::nullopt, std::nullopt, now, now);
    return std::make_pair(std::move(person), membership);
}

void AuthService::logOut(WorkspaceBooks& books, std::function<void(LogOutOutcome)> done) {
    // The books are emptied (on the save queue, for the store) only once the safety backup is
    // written: the start screen comes only once they are gone, and books that could not be emptied
    // stay signed in.
    std::weak_ptr<AuthService*> weak = self_;
    // books is captured by reference, so it must outlive the backup callback. The lambda is
    // mutable because it moves done on into the reset callback; as a const capture it would be
    // copied instead.
    books.writeSafetyBackup(kSafetyBackupReason, [weak, &books, done = std::move(done)](bool written) mutable {
        // If the service is gone by now, the books are not emptied and done is not called.
        if (!weak.lock()) return;
        if (!written) {
            log::warning(kAuthServiceWorkspacesArea, "Log-out stopped: the safety backup could not be written");
            if (done) done(LogOutOutcome::noSafetyCopy);
            return;
        }
        books.resetAllData([weak, done = std::move(done)](bool emptied) {
            auto self = weak.lock();
            if (!self) return;
            // The backup exists at this point, but the person stays signed in, as endWorkspace has
            // not run and no published state has changed.
            if (!emptied) {
                log::warning(kAuthServiceWorkspacesArea, "Log-out stopped: the books could not be emptied");
                if (done) done(LogOutOutcome::notEmptied);
                return;
            }
            (*self)->endWorkspace();
            if (done) done(LogOutOutcome::ended);
        });
    });
}

// Expects the books to be empty already; logOut calls it only then. Since the stored user is
// removed as well, localUser finds nothing next time and, unless given an id, starts a user with a
// new one, to whom the memberships left behind do not belong.
void AuthService::endWorkspace() {
    deps_.settings.remove(onboardedKey);

    // Each value is cleared before its own publish, so an observer that reads it back sees it
    // empty.
    currentUser_.reset();
    publish(Property::currentUser);
    currentBusiness_.reset();
    publish(Property::currentBusiness);
    currentMembership_.reset();
    publish(Property::currentMembership);
    userBusinesses_.clear();
    publish(Property::userBusinesses);
    isAuthenticated_ = false;
    publish(Property::isAuthenticated);
    cloudBusinessIds_.clear();
    publish(Property::cloudBusinessIds);

    // The ids were cleared in memory above; the stored copy must go too, or a later start could
    // load the old account's list.
    deps_.settings.remove(cloudBusinessIdsKey);
    deps_.settings.setInteger(syncServerVersionKey, 0);
    deps_.services.clearLastSyncedAt();
    deps_.services.resetLearningMemory();
    // The next workspace's invoices must not carry this one's name and numbers.
    for (const std::string_view key : businessProfileKeys) deps_.settings.remove(key);
    // Depending on secretRequests the removal may finish later. Nothing below waits for it, and a
    // failure is logged without stopping the log-out.
    deleteTokenFromSecretStore();
    // The books are gone, so the next start must not sign straight back into them. The business
    // list and memberships stay, as history of what existed on this machine.
    deps_.settings.remove(authUserKey);
    deps_.settings.remove(authBizKey);
    deps_.widgets.saveDefaultSnapshot();
}

}  // namespace vorstel
