// Fuzz target for the account records kept in the standard settings: the local user, the current
// business, every membership, every business and the cloud worker's business ids, each the JSON
// text of its records as a data value. The input is their five values, in that order, separated
// as FuzzSupport.h says (an empty part leaves the key absent).
//
// Restoring the session must never crash, never rewrite a stored list, and publish a signed-in
// state only with a user and one of that user's businesses. A business or membership saved later
// must join the readable list, or, when the list cannot be read, start a new one after the
// unreadable bytes were kept aside under "<key>.unreadable.<seconds>".
#include "AccountsHarness.h"
#include "FuzzTarget.h"

#include <algorithm>
#include <array>

namespace {

using namespace vorstel;

class NoHttp final : public HttpClient {
public:
    Result<HttpResponse, HttpError> send(const HttpRequest&) override {
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "no network while fuzzing"});
    }
};

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

const Uuid kSavedId = *Uuid::parse("F0F0F0F0-0000-4000-8000-00000000F0F0");

// A later save of `saved` into the list under `key`, which read as `before` (empty when unreadable).
template <class Record, class Load>
void checkListSave(Settings& settings, const std::vector<Record>& before,
                   const std::optional<std::vector<std::uint8_t>>& storedBytes, const std::string& asideKey, bool saved,
                   Load load) {
    VORSTEL_FUZZ_CHECK(saved);
    const auto aside = settings.dataValue(asideKey);
    if (aside) {
        // The list could not be read: its bytes are kept whole and a new list begins.
        VORSTEL_FUZZ_CHECK(storedBytes && *aside == *storedBytes);
        VORSTEL_FUZZ_CHECK(before.empty());
    }
    const std::vector<Record> after = load();
    std::vector<Record> expected = before;
    auto same = std::find_if(expected.begin(), expected.end(), [](const Record& r) { return r.id == kSavedId; });
    const bool replaced = same != expected.end();
    if (!replaced) VORSTEL_FUZZ_CHECK(after.size() == expected.size() + 1);
    else VORSTEL_FUZZ_CHECK(after.size() == expected.size());
    // Every other record is still there, in its place.
    for (std::size_t i = 0, j = 0; i < expected.size(); ++i) {
        if (expected[i].id == kSavedId) continue;
        while (j < after.size() && !(after[j] == expected[i])) ++j;
        VORSTEL_FUZZ_CHECK(j < after.size());
        ++j;
    }
    VORSTEL_FUZZ_CHECK(std::any_of(after.begin(), after.end(), [](const Record& r) { return r.id == kSavedId; }));
}

}  // namespace

VORSTEL_FUZZ_TARGET(AccountRecordsFuzz) {
    fuzzing::silenceLog();
    static NoHttp http;

    constexpr std::array<std::string_view, 5> kKeys{AuthService::authUserKey, AuthService::authBizKey,
                                                    AuthService::authMembershipsKey, AuthService::allBusinessesKey,
                                                    AuthService::cloudBusinessIdsKey};
    const auto values = fuzzing::parts(fuzzing::inputText(data, size), kKeys.size());
    fuzzing::AccountsHarness harness(http);
    InMemorySettings& settings = harness.settings;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (!values[i].empty()) VORSTEL_FUZZ_CHECK(settings.setData(kKeys[i], bytesOf(values[i])));
    AuthService& auth = harness.start();
    const Clock& clock = fuzzing::AccountsHarness::clock();

    // Reading never rewrites a list.
    for (std::size_t i = 2; i < kKeys.size(); ++i) {
        const auto stored = settings.dataValue(kKeys[i]);
        VORSTEL_FUZZ_CHECK(values[i].empty() ? !stored : stored && *stored == bytesOf(values[i]));
    }
    if (auth.isAuthenticated()) {
        VORSTEL_FUZZ_CHECK(auth.currentUser() && auth.currentBusiness());
        const auto& businesses = auth.userBusinesses();
        VORSTEL_FUZZ_CHECK(std::any_of(businesses.begin(), businesses.end(),
                                       [&](const Business& b) { return b.id == auth.currentBusiness()->id; }));
    } else {
        VORSTEL_FUZZ_CHECK(!auth.currentBusiness() || !auth.currentUser());
    }

    const std::string stamp = ".unreadable.790000000";
    Business business;
    business.id = kSavedId;
    business.name = "Saved while fuzzing";
    business.createdAt = clock.now();
    const auto businessesBefore = auth.loadStoredBusinesses();
    const auto businessBytes = settings.dataValue(AuthService::allBusinessesKey);
    const bool businessSaved = auth.saveBusiness(business);
    checkListSave(settings, businessesBefore, businessBytes, std::string(AuthService::allBusinessesKey) + stamp,
                  businessSaved, [&] { return auth.loadStoredBusinesses(); });

    const Uuid userId = auth.currentUser() ? auth.currentUser()->id : kSavedId;
    const Membership membership{kSavedId,   userId, kSavedId, MembershipRole::owner, MembershipStatus::active,
                                clock.now()};
    const auto membershipsBefore = auth.loadStoredMemberships();
    const auto membershipBytes = settings.dataValue(AuthService::authMembershipsKey);
    const bool membershipSaved = auth.addMembership(membership);
    checkListSave(settings, membershipsBefore, membershipBytes, std::string(AuthService::authMembershipsKey) + stamp,
                  membershipSaved, [&] { return auth.loadStoredMemberships(); });
    return 0;
}
