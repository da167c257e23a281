#pragma once
// AuthService: who is using the application and which books are open. It holds the local user,
// the businesses that user belongs to, the user's membership in the open business, and the ids of
// the businesses the cloud worker knows for this user; it makes, reopens, adopts, switches and ends
// workspaces, and exchanges a cloud identity for the cloud worker's session token.
//
// Stored state (standard settings; each record is the UTF-8 bytes of its compact JSON, stored as a
// data value, coded as the records' own field lists say):
//
//   vorstel_auth_user           one User: the local profile; absent means signed out
//   vorstel_auth_biz            one Business: the current business as last stored
//   vorstel_auth_memberships    [Membership]: every membership of every user on this machine
//   vorstel_all_businesses      [Business]: every business on this machine, in the order first stored
//   vorstel_cloud_business_ids  [UUID text]: the cloud worker's business ids, newest first
//   secret store, service "com.vorstel.app", account "com.vorstel.auth-token": the session token
//
// Absent and unreadable data read alike (no user, empty list). Reading never rewrites stored data;
// a save into a list that cannot be read first copies the unreadable bytes aside under
// "<key>.unreadable.<seconds since 2001>" and logs, so that nothing unreadable is lost by a write.
//
// Token exchange with the cloud worker (POST <base>/auth/apple, JSON both ways):
//   request   {"identityToken": text, "proposedUserId": the local user's id, or a fresh one}
//   response  {"token": text, "userId": UUID text, "businesses": [{"businessId": UUID text,
//             "updatedAt": text}, ...]}; businesses optional, other members ignored
// The base address is the setting vorstel_cloud_backend_url, else the built-in address; only an
// https:// address is used (plain http:// to a loopback address only when Options says so, for
// tests). The request runs on the service's own worker; the answer is applied on the main queue.
//
// Thread-safety: everything runs on the main thread, and completions arrive there through the
// MainQueue. Observers hear which published property changed, one property at a time.

#include "accounts/WorkspaceBooks.h"
#include "model/AppUsageMode.h"
#include "model/Business.h"
#include "model/Person.h"
#include "model/User.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/SecretRequests.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/WidgetDataManager.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorstel {

class AuthService {
public:
    // ---- Keys and fixed texts ----
    static constexpr std::string_view authUserKey = "vorstel_auth_user";
    static constexpr std::string_view authBizKey = "vorstel_auth_biz";
    static constexpr std::string_view authMembershipsKey = "vorstel_auth_memberships";
    static constexpr std::string_view allBusinessesKey = "vorstel_all_businesses";
    static constexpr std::string_view cloudBusinessIdsKey = "vorstel_cloud_business_ids";
    static constexpr std::string_view tokenSecretAccount = "com.vorstel.auth-token";
    static constexpr std::string_view tokenSecretService = "com.vorstel.app";

    static constexpr std::string_view onboardedKey = "vorstel_onboarded";
    static constexpr std::string_view syncServerVersionKey = "vorstel_sync_server_version";
    static constexpr std::string_view cloudBackendUrlKey = "vorstel_cloud_backend_url";
    static constexpr std::string_view businessNameKey = "vorstel_biz_name";
    static constexpr std::string_view selectedCountryKey = "vorstel_selected_country";
    static constexpr std::string_view selectedBusinessTypeKey = "vorstel_selected_business_type";
    // The business profile as the invoices print it; a log-out clears it with the books.
    static constexpr std::array<std::string_view, 7> businessProfileKeys{
        "vorstel_biz_name",  "vorstel_trading_name", "vorstel_biz_abn",    "vorstel_biz_email",
        "vorstel_biz_phone", "vorstel_biz_address",  "vorstel_biz_website"};

    // The names a new workspace's business carries until the person gives it one: a business's,
    // a household's made locally, and one signed in without a business.
    static constexpr std::array<std::string_view, 3> placeholderBusinessNames{"My Business", "My Money", "My Wallet"};

    static constexpr std::string_view defaultCloudBackendAddress = "https://cloud.vorstel.app";
    // Addresses made up for profiles that have none of their own.
    static constexpr std::string_view localOwnerEmail = "owner@local.vorstel.invalid";
    static constexpr std::string_view cloudIdEmailDomain = "apple-id.vorstel.invalid";

    static constexpr std::string_view couldNotReachText =
        "Could not reach Vorstel to verify your Apple ID. Check your connection and try again.";
    static constexpr std::string_view couldNotVerifyText =
        "Could not verify your Apple ID with the server. Please check your connection.";
    static constexpr std::string_view noActiveProfileText = "No active local profile found.";
    static constexpr std::string_view couldNotKeepTokenText =
        "Could not keep your Vorstel session on this computer. Check that the keyring is unlocked and try again.";

    // ---- Cloud identity and session ----
    struct CloudIdentity {
        std::string userId;
        std::optional<std::string> email;
        std::optional<std::string> name;
        std::optional<std::string> identityToken;

        // The e-mail when there is one, else the first 16 characters of userId at a made-up domain.
        std::string resolvedEmail() const;
    };

    struct CloudSession {
        std::string token;
        Uuid userId;
        std::vector<Uuid> businessIds;  // most recently updated first
    };

    struct NeedsSetup {
        Uuid userId;
        std::vector<Uuid> cloudBusinessIds;
    };
    struct Failed {
        std::string message;
    };
    struct Restored {};
    struct Linked {
        bool hasCloudBackups = false;
        std::vector<Uuid> cloudBusinessIds;
    };
    using CloudSignInOutcome = std::variant<NeedsSetup, Failed, Restored>;
    using CloudLinkOutcome = std::variant<Linked, Failed>;

    // ---- Construction ----
    struct Dependencies {
        Settings& settings;
        SecretStore& secrets;
        const Clock& clock;
        HttpClient& http;
        MainQueue& mainQueue;
        WorkspaceServices& services;
        WidgetDataManager& widgets;
    };
    struct Options {
        std::string localeId = "en_AU";  // decides the country of a new local workspace
        bool allowLoopbackHttp = false;  // tests: lets the exchange use http://127.0.0.1 and the like
        std::chrono::milliseconds exchangeTimeout{15'000};
        // The session token's writes and removals without waiting for the secret store (the
        // window's thread); the store is asked directly when absent. Must outlive the service.
        SecretRequests* secretRequests = nullptr;
    };

    enum class Property {
        currentUser,
        currentBusiness,
        currentMembership,
        userBusinesses,
        isAuthenticated,
        cloudBusinessIds
    };
    using Observer = std::function<void(Property)>;
    using SubscriptionToken = std::uint64_t;

    // Restores the stored session before returning.
    AuthService(Dependencies dependencies, Options options);
    ~AuthService();
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    // ---- Published state ----
    const std::optional<User>& currentUser() const { return currentUser_; }
    const std::optional<Business>& currentBusiness() const { return currentBusiness_; }
    const std::optional<Membership>& currentMembership() const { return currentMembership_; }
    const std::vector<Business>& userBusinesses() const { return userBusinesses_; }
    bool isAuthenticated() const { return isAuthenticated_; }
    const std::vector<Uuid>& cloudBusinessIds() const { return cloudBusinessIds_; }

    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

    // ---- Stored records ----
    void restoreSession();
    // Each returns true when the value is now stored.
    bool saveUser(const User& user);
    bool saveBusiness(const Business& business);  // insert or replace by id
    // The current business takes these saved reports (every other field as it was), is published
    // and stored as the current business. False, changing nothing, when no business is current.
    bool replaceSavedReports(const std::vector<SavedReport>& reports);
    bool saveCurrentBusiness(const Business& business);
    // The business as the open books now hold it (after a change of the profile, a rename or a
    // restore) becomes the current one: replaced in (or added to) the list of businesses and the
    // user's businesses, published, and stored as the current business. True when both are stored.
    bool adoptBusiness(const Business& business);
    bool addMembership(const Membership& membership);  // insert or replace by id
    std::vector<Membership> loadStoredMemberships() const;
    std::vector<Business> loadStoredBusinesses() const;
    // Publishes the ids, then stores them.
    void saveCloudBusinessIds(std::vector<Uuid> ids);

    // The country named by the locale's region ("en_NP", "ne-NP" → "Nepal"): AU, NP, GB and US are
    // known; every other region, and a locale without one, gives "Australia".
    static std::string inferredCountry(std::string_view localeId);

    // ---- Sign-up and workspaces ----
    // A new local profile with its first business and owner membership, stored, published and
    // made current. Without `userId`, an existing local user is kept (its id, creation time and
    // cloud link), so their other businesses stay theirs.
    Business signUp(std::string_view email, const std::optional<std::string>& name, std::string_view businessName,
                    std::string country, std::string businessType, AppUsageMode usageMode,
                    std::optional<std::string> cloudUserId, std::optional<Uuid> userId);

    Business createLocalWorkspace(AppUsageMode mode);
    // Opens books already on this machine under the local profile, keeping the business record
    // whole (its id, tax numbers, rates, budgets, saved reports).
    Business reopenLocalWorkspace(Business business);
    void adoptRestoredWorkspace(const Business& business, Uuid userId, const CloudIdentity& identity);
    Business createBusiness(std::string_view name, std::string country, std::string businessType);
    // Switches to a business in which the user has an active membership; with books, they are
    // read again for the target off the main thread (WorkspaceBooks::openBusiness: once a waiting
    // change is written). Books that cannot be read switch the workspace back to the business it
    // had. `done` hears, on the main thread, nothing once the switch stands, else why it does not
    // (a switch refused for want of a user or membership is not told).
    void switchBusiness(const Business& target, WorkspaceBooks* books,
                        std::function<void(std::optional<std::string> failure)> done = {});
    // Nothing without a current business or with a blank e-mail.
    std::optional<std::pair<Person, Membership>> inviteTeamMember(std::string_view email, MembershipRole role);
    enum class LogOutOutcome {
        ended,
        noSafetyCopy,  // the safety backup could not be written: nothing changed
        notEmptied,    // the books could not be emptied: the person is still signed in to them
    };
    // Ends the workspace: a safety backup first (written off the main thread), then the books are
    // emptied, and once they are the session, cloud markers, learning memory, business profile,
    // token, sign-in records and widget figures go. `done` is told on the main thread how it
    // ended, while the service is there; it may come after the call returns.
    void logOut(WorkspaceBooks& books, std::function<void(LogOutOutcome)> done = {});

    // ---- Cloud sign-in ----
    // Completions run on the main queue, after the call has returned.
    void signInToCloud(const CloudIdentity& identity, std::function<void(CloudSignInOutcome)> completion);
    void linkCloudAccountDetailed(const CloudIdentity& identity, std::function<void(CloudLinkOutcome)> completion);
    void linkCloudAccount(const CloudIdentity& identity, std::function<void(bool)> completion);
    void disconnectCloud();
    std::optional<std::string> getAuthToken() const;

    // The worker's base address as the settings give it (not yet checked for https).
    std::string cloudBackendAddress() const;

private:
    template <class T>
    std::optional<T> loadRecord(std::string_view key) const;
    template <class T>
    std::optional<std::vector<T>> loadList(std::string_view key, bool& unreadable) const;
    template <class T>
    bool storeRecord(std::string_view key, const T& value);
    template <class T>
    bool insertOrReplace(std::string_view key, const T& element);
    bool setAside(std::string_view key);

    void publish(Property property);
    std::vector<Business> activeBusinessesOf(const Uuid& userId, std::vector<Membership>* activeMemberships) const;
    std::optional<Membership> firstActiveMembership(const Uuid& userId, const Uuid& businessId) const;
    // The user a new local workspace belongs to: the given id, else the stored user, else a new one.
    User localUser(std::string email, std::optional<std::string> name, std::optional<std::string> cloudUserId,
                   std::optional<Uuid> userId) const;
    void publishSignedIn(const User& user, const Business& business, const Membership& membership);
    void writeProfileKeys(const Business& business);
    // Publishes and stores `business` as the current one, with its membership and profile keys.
    void makeCurrent(const Business& business, const Membership& membership);
    Business newBusiness(std::string name, std::string country, std::string businessType, AppUsageMode mode) const;
    Membership newMembership(const Uuid& userId, const Uuid& businessId, MembershipRole role,
                             MembershipStatus status) const;

    void exchangeIdentityToken(const CloudIdentity& identity,
                               std::function<void(std::optional<CloudSession>)> completion);
    std::optional<CloudSession> readExchangeAnswer(const Result<HttpResponse, HttpError>& answer);
    std::optional<std::string> exchangeAddress() const;
    // Stores the token, then tells `then` whether it was kept (on the main thread, unless the
    // service is gone by then).
    void saveTokenToSecretStore(const std::string& token, std::function<void(bool kept)> then);
    std::optional<std::string> loadTokenFromSecretStore() const;
    void deleteTokenFromSecretStore();
    // What logOut ends once the books are emptied.
    void endWorkspace();
    void remapUserId(const Uuid& from, const Uuid& to);

    Dependencies deps_;
    Options options_;

    std::optional<User> currentUser_;
    std::optional<Business> currentBusiness_;
    std::optional<Membership> currentMembership_;
    std::vector<Business> userBusinesses_;
    bool isAuthenticated_ = false;
    std::vector<Uuid> cloudBusinessIds_;

    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;

    // Completions posted by the worker check this before touching the service.
    std::shared_ptr<AuthService*> self_;
    // Last, so it is destroyed first: its destructor waits for a running exchange to finish.
    std::unique_ptr<SerialQueue> worker_;
};

}  // namespace vorstel
