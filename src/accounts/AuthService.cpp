/*
 * Restores the user, their businesses and the open one from the settings when the service is
 * built, then holds them in memory and writes changed records back as JSON. Single records pass
 * through loadRecord and storeRecord; lists are read, changed and written back whole by
 * insertOrReplace. Restoring joins stored memberships to stored businesses to decide which
 * business may be opened. Changes of published state reach memory and observers even when storing
 * them fails, so memory can be ahead of the settings.
 */
#include "accounts/AuthService.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "platform/UnreadableValue.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

constexpr std::string_view kAuthServiceArea = "[AuthService]";

// The view borrows the vector's bytes, so the vector must outlive every use of the view; the
// loaders keep theirs in a local until decoding is done.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

AuthService::AuthService(Dependencies dependencies, Options options)
    : deps_(dependencies),
      options_(std::move(options)),
      self_(std::make_shared<AuthService*>(this)),
      worker_(std::make_unique<SerialQueue>("com.vorstel.auth")) {
    // Nobody can have subscribed yet, so what this first restore publishes is heard by no one; the
    // owner reads the accessors after construction.
    restoreSession();
}

AuthService::~AuthService() = default;

// ---- Observation ------------------------------------------------------------------------------

AuthService::SubscriptionToken AuthService::subscribe(Observer observer) {
    const auto token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void AuthService::unsubscribe(SubscriptionToken token) { observers_.erase(token); }

void AuthService::publish(Property property) {
    // Observers are called from a copy because one of them may subscribe or unsubscribe while
    // being told, which would disturb a walk over the map. An observer removed during a round is
    // therefore still called in that round, and one added waits for the next. They are called in
    // the order of their tokens, so in the order they subscribed.
    std::vector<Observer> current;
    for (const auto& [token, observer] : observers_) current.push_back(observer);
    for (const auto& observer : current) observer(property);
}

// ---- Stored records ---------------------------------------------------------------------------

template <class T>
std::optional<T> AuthService::loadRecord(std::string_view key) const {
    const auto data = deps_.settings.dataValue(key);
    if (!data) return std::nullopt;
    json::CodingOptions options;
    options.now = deps_.clock.now();
    auto decoded = json::decodeText<T>(asText(*data), options);
    if (!decoded) return std::nullopt;
    return std::move(decoded).value();
}

template <class T>
std::optional<std::vector<T>> AuthService::loadList(std::string_view key, bool& unreadable) const {
    // The flag separates two cases that a plain reader may treat alike but a writer must not: an
    // absent key gives an empty list with the flag false, while undecodable data gives no list
    // with the flag true.
    unreadable = false;
    const auto data = deps_.settings.dataValue(key);
    if (!data) {
        // A value of another kind under the key is as unreadable as bad JSON.
        unreadable = deps_.settings.contains(key);
        return unreadable ? std::nullopt : std::optional<std::vector<T>>(std::vector<T>{});
    }
    json::CodingOptions options;
    options.now = deps_.clock.now();
    auto decoded = json::decodeText<std::vector<T>>(asText(*data), options);
    if (!decoded) {
        unreadable = true;
        return std::nullopt;
    }
    return std::move(decoded).value();
}

template <class T>
bool AuthService::storeRecord(std::string_view key, const T& value) {
    // Encoding comes before the write, so a value that cannot be encoded leaves the earlier stored
    // record as it was.
    auto encoded = json::encode(value);
    if (!encoded) {
        log::error(kAuthServiceArea, "Could not encode the record for {}: {}", key, encoded.error().description());
        return false;
    }
    const std::string text = encoded->dump();
    if (!deps_.settings.setData(key, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        log::error(kAuthServiceArea, "Could not store {}", key);
        return false;
    }
    return true;
}

bool AuthService::setAside(std::string_view key) {
    return setAsideUnreadable(deps_.settings, key, deps_.clock.now(), kAuthServiceArea, "not a list of records")
        .has_value();
}

template <class T>
bool AuthService::insertOrReplace(std::string_view key, const T& element) {
    bool unreadable = false;
    auto list = loadList<T>(key, unreadable);
    if (unreadable) {
        // Without a copy set aside, the write is given up, since storeRecord below would replace
        // the unreadable bytes. With one, the list starts empty; loadList returned none, and the
        // code below dereferences it.
        if (!setAside(key)) return false;
        list.emplace();
    }
    // Replacing in place keeps the stored order, which decides the business restoreSession falls
    // back to. With ids A, B stored, saving B again gives A, B, and saving C gives A, B, C.
    auto found = std::find_if(list->begin(), list->end(), [&](const T& e) { return e.id == element.id; });
    if (found != list->end()) *found = element;
    else list->push_back(element);
    return storeRecord(key, *list);
}

// This and the two business savers below touch storage only: neither the published members nor the
// observers learn of the change.
bool AuthService::saveUser(const User& user) { return storeRecord(authUserKey, user); }

bool AuthService::saveBusiness(const Business& business) { return insertOrReplace(allBusinessesKey, business); }

bool AuthService::saveCurrentBusiness(const Business& business) { return storeRecord(authBizKey, business); }

bool AuthService::adoptBusiness(const Business& business) {
    // The two results are kept apart and joined at the end so that a failed list write does not
    // stop the current business from being published and stored.
    const bool listed = saveBusiness(business);
    for (Business& held : userBusinesses_)
        if (held.id == business.id) held = business;
    currentBusiness_ = business;
    publish(Property::currentBusiness);
    publish(Property::userBusinesses);
    const bool current = saveCurrentBusiness(business);
    return listed && current;
}

bool AuthService::replaceSavedReports(const std::vector<SavedReport>& reports) {
    if (!currentBusiness_) return false;
    // Only the current business takes the reports; the copies in userBusinesses_ and in the stored
    // list keep theirs.
    currentBusiness_->savedReports = reports;
    publish(Property::currentBusiness);
    return saveCurrentBusiness(*currentBusiness_);
}

bool AuthService::addMembership(const Membership& membership) {
    return insertOrReplace(authMembershipsKey, membership);
}

std::vector<Membership> AuthService::loadStoredMemberships() const {
    bool unreadable = false;
    return loadList<Membership>(authMembershipsKey, unreadable).value_or(std::vector<Membership>{});
}

std::vector<Business> AuthService::loadStoredBusinesses() const {
    bool unreadable = false;
    return loadList<Business>(allBusinessesKey, unreadable).value_or(std::vector<Business>{});
}

void AuthService::saveCloudBusinessIds(std::vector<Uuid> ids) {
    cloudBusinessIds_ = std::move(ids);
    publish(Property::cloudBusinessIds);
    // A failed write is only logged by storeRecord; the new ids still hold until the service ends.
    static_cast<void>(storeRecord(cloudBusinessIdsKey, cloudBusinessIds_));
}

// ---- Restore ----------------------------------------------------------------------------------

std::vector<Business> AuthService::activeBusinessesOf(const Uuid& userId,
                                                      std::vector<Membership>* activeMemberships) const {
    // The result follows the order of the stored businesses, not of the memberships, and a
    // business with two active memberships appears once. The memberships handed back may include
    // some whose business is not stored.
    std::vector<Membership> active;
    for (const auto& m : loadStoredMemberships())
        if (m.userId == userId && m.status == MembershipStatus::active) active.push_back(m);
    std::vector<Business> businesses;
    for (const auto& business : loadStoredBusinesses()) {
        const bool member =
            std::any_of(active.begin(), active.end(), [&](const Membership& m) { return m.businessId == business.id; });
        if (member) businesses.push_back(business);
    }
    if (activeMemberships) *activeMemberships = std::move(active);
    return businesses;
}

std::optional<Membership> AuthService::firstActiveMembership(const Uuid& userId, const Uuid& businessId) const {
    for (const auto& m : loadStoredMemberships())
        if (m.userId == userId && m.businessId == businessId && m.status == MembershipStatus::active) return m;
    return std::nullopt;
}

void AuthService::restoreSession() {
    // The cloud ids are restored before the user is looked up, so they are there even when nobody
    // is signed in.
    if (auto ids = loadRecord<std::vector<Uuid>>(cloudBusinessIdsKey)) {
        cloudBusinessIds_ = std::move(*ids);
        publish(Property::cloudBusinessIds);
    }

    const auto user = loadRecord<User>(authUserKey);
    if (!user) {
        isAuthenticated_ = false;
        publish(Property::isAuthenticated);
        return;
    }
    currentUser_ = *user;
    publish(Property::currentUser);

    std::vector<Membership> active;
    userBusinesses_ = activeBusinessesOf(user->id, &active);
    publish(Property::userBusinesses);

    auto membershipFor = [&](const Uuid& businessId) -> std::optional<Membership> {
        for (const auto& m : active)
            if (m.businessId == businessId) return m;
        return std::nullopt;
    };

    if (auto stored = loadRecord<Business>(authBizKey)) {
        // The stored current business is opened only if an active membership still covers it,
        // which also means membershipFor finds one. Its own record is used, not the list's copy.
        // isAuthenticated is published last, once the user, business and membership it stands for
        // are in place.
        const bool belongs = std::any_of(userBusinesses_.begin(), userBusinesses_.end(),
                                         [&](const Business& b) { return b.id == stored->id; });
        if (belongs) {
            currentBusiness_ = *stored;
            publish(Property::currentBusiness);
            currentMembership_ = membershipFor(stored->id);
            publish(Property::currentMembership);
            isAuthenticated_ = true;
            publish(Property::isAuthenticated);
            return;
        }
    }

    // With A and B active and a stored current business C that is no longer among them, A is
    // opened and stored as current, so the next start takes the branch above.
    if (!userBusinesses_.empty()) {
        const Business first = userBusinesses_.front();
        currentBusiness_ = first;
        publish(Property::currentBusiness);
        currentMembership_ = membershipFor(first.id);
        publish(Property::currentMembership);
        isAuthenticated_ = true;
        publish(Property::isAuthenticated);
        static_cast<void>(saveCurrentBusiness(first));
        return;
    }

    // A stored user without any active business ends here: currentUser_ is set, yet the session
    // does not count as authenticated.
    isAuthenticated_ = false;
    publish(Property::isAuthenticated);
}

// ---- Country ----------------------------------------------------------------------------------

std::string AuthService::inferredCountry(std::string_view localeId) {
    const std::string id(localeId);
    // Language tags ("ne-NP") and locale ids ("ne_NP", "en_GB@calendar=...") both occur.
    icu::Locale locale;
    if (id.find('-') != std::string::npos) {
        // ICU functions do nothing when handed a status that already holds a failure, so it must
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(id, status);
        if (U_FAILURE(status)) return "Australia";
    } else {
        locale = icu::Locale(id.c_str());
    }
    // Both forms end in the same region code: "ne-NP" gives NP through the tag parser, and "en_GB"
    // gives GB through the constructor. A bare "ne" gives an empty region and falls through to the
    // last return.
    const std::string region = locale.getCountry();
    if (region == "NP") return "Nepal";
    if (region == "GB") return "United Kingdom";
    if (region == "US") return "United States";
    return "Australia";
}

}  // namespace vorstel
