/*
 * Checks what AuthService loads from the settings and what it writes back. Most tests put records
 * under the service's keys with store or storeText, then call makeService, whose result has
 * already loaded them, and compare the published user, businesses and membership with what was
 * stored. The settings outlive each service, so a second makeService acts as a restart and shows
 * what was really persisted. Records have to be in place before the service is made, unless
 * restoreSession is called afterwards. The last test needs no fixture and maps locale ids to
 * country names.
 */
#include "accounts/AuthService.h"

#include "AccountsFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

using testing::AccountsTest;

TEST_F(AccountsTest, FirstLaunchIsSignedOutWithEverythingEmpty) {
    auto auth = makeService();
    EXPECT_FALSE(auth->isAuthenticated());
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->currentBusiness());
    EXPECT_FALSE(auth->currentMembership());
    EXPECT_TRUE(auth->userBusinesses().empty());
    EXPECT_TRUE(auth->cloudBusinessIds().empty());
}

TEST_F(AccountsTest, UserWithoutActiveMembershipsIsPublishedButStaysSignedOut) {
    const auto user = makeUser();
    const auto a = makeBusiness("A"), b = makeBusiness("B");
    store(AuthService::authUserKey, user);
    store(AuthService::allBusinessesKey, std::vector<Business>{a, b});
    // Neither status counts as active, so both businesses are filtered out although the user and
    // the business list load normally.
    store(AuthService::authMembershipsKey, std::vector<Membership>{makeMembership(user, a, MembershipStatus::invited),
                                                                   makeMembership(user, b, MembershipStatus::revoked)});
    auto auth = makeService();
    EXPECT_EQ(auth->currentUser(), user);
    EXPECT_TRUE(auth->userBusinesses().empty());
    EXPECT_FALSE(auth->isAuthenticated());
    // With no business to fall back on, the service must not write a current record of its own.
    EXPECT_FALSE(settings.contains(AuthService::authBizKey));
}

TEST_F(AccountsTest, WithoutACurrentRecordTheFirstStoredBusinessOpensAndIsWritten) {
    const auto user = makeUser();
    const auto other = makeUser("someone@else.com");
    const auto a = makeBusiness("A"), b = makeBusiness("B"), c = makeBusiness("C");
    store(AuthService::authUserKey, user);
    store(AuthService::allBusinessesKey, std::vector<Business>{a, c, b});
    // B's membership is stored first: the business list's order decides, not the memberships'.
    const auto mb1 = makeMembership(user, b), ma = makeMembership(user, a), mb2 = makeMembership(user, b);
    // Of four memberships, two repeat b and one belongs to another user. The published list
    // therefore has to be a, b: c is dropped although it sits between them in the stored list, and
    // b appears once despite mb1 and mb2.
    store(AuthService::authMembershipsKey, std::vector<Membership>{mb1, makeMembership(other, c), ma, mb2});

    auto auth = makeService();
    ASSERT_TRUE(auth->isAuthenticated());
    ASSERT_EQ(auth->userBusinesses().size(), 2u);
    EXPECT_EQ(auth->userBusinesses()[0].id, a.id);
    EXPECT_EQ(auth->userBusinesses()[1].id, b.id);
    EXPECT_EQ(auth->currentBusiness()->id, a.id);
    // The membership has to follow the chosen business. Taking the user's first stored membership
    // would give mb1, which belongs to b.
    EXPECT_EQ(auth->currentMembership(), ma);
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), a);
    EXPECT_EQ(auth->loadStoredMemberships().size(), 4u) << "other users' memberships stay stored";
}

TEST_F(AccountsTest, StoredCurrentRecordIsPublishedAsStoredAndNothingIsWritten) {
    const auto user = makeUser();
    const auto a = makeBusiness("A"), b = makeBusiness("B");
    auto storedB = b;
    storedB.tradingName = "B Trading";  // differs from the list's copy
    store(AuthService::authUserKey, user);
    store(AuthService::allBusinessesKey, std::vector<Business>{a, b});
    const auto first = makeMembership(user, b), second = makeMembership(user, b);
    store(AuthService::authMembershipsKey, std::vector<Membership>{makeMembership(user, a), first, second});
    store(AuthService::authBizKey, storedB);

    int writes = 0;
    // Subscribed after the test's own store calls and before the service exists, so the count
    // covers just what loading writes.
    settings.subscribe([&](const std::string&) { ++writes; });
    auto auth = makeService();
    EXPECT_TRUE(auth->isAuthenticated());
    // Equality with storedB, trading name included, shows that the current record wins over the
    // copy in the business list, which has no such change.
    EXPECT_EQ(auth->currentBusiness(), storedB);
    // When two active memberships fit the current business, the one stored first is published.
    EXPECT_EQ(auth->currentMembership(), first);
    EXPECT_EQ(writes, 0);
}

TEST_F(AccountsTest, SavedReportsReplaceOnlyTheCurrentBusinessListAndAreStored) {
    const auto user = makeUser();
    auto current = makeBusiness("A");
    current.tradingName = "A Trading";
    store(AuthService::authUserKey, user);
    store(AuthService::allBusinessesKey, std::vector<Business>{current});
    store(AuthService::authMembershipsKey, std::vector<Membership>{makeMembership(user, current)});
    store(AuthService::authBizKey, current);
    auto auth = makeService();
    int published = 0;
    // The comparison yields 0 or 1, so notifications about other properties leave the count
    // unchanged.
    auth->subscribe([&](AuthService::Property p) { published += p == AuthService::Property::currentBusiness; });

    SavedReport report;
    report.name = "Monthly";
    report.kind = "Profit & Loss";
    ASSERT_TRUE(auth->replaceSavedReports({report}));
    auto expected = current;
    expected.savedReports = {report};
    EXPECT_EQ(auth->currentBusiness(), expected);
    EXPECT_EQ(published, 1);
    // A new service has nothing in memory from the first one, so the reports can only have come
    // from the settings.
    EXPECT_EQ(makeService()->currentBusiness(), expected) << "stored as the current business";
    EXPECT_EQ(makeService()->loadStoredBusinesses(), std::vector<Business>{current}) << "the list is left alone";
}

TEST_F(AccountsTest, SavedReportsWithNoCurrentBusinessChangeNothing) {
    auto auth = makeService();
    int writes = 0;
    settings.subscribe([&](const std::string&) { ++writes; });
    // The return value tells the caller that nothing was saved. Without a business to hold the
    // reports there is no record to write them to.
    EXPECT_FALSE(auth->replaceSavedReports({SavedReport{}}));
    EXPECT_FALSE(auth->currentBusiness());
    EXPECT_EQ(writes, 0);
}

TEST_F(AccountsTest, CurrentRecordOfABusinessNoLongerTheUsersIsReplaced) {
    const auto user = makeUser();
    const auto a = makeBusiness("A"), gone = makeBusiness("Gone");
    store(AuthService::authUserKey, user);
    // The revoked business comes first in the list on purpose: falling back to the first entry
    // without checking memberships would open it again.
    store(AuthService::allBusinessesKey, std::vector<Business>{gone, a});
    store(AuthService::authMembershipsKey,
          std::vector<Membership>{makeMembership(user, gone, MembershipStatus::revoked), makeMembership(user, a)});
    store(AuthService::authBizKey, gone);
    auto auth = makeService();
    EXPECT_EQ(auth->currentBusiness()->id, a.id);
    // The replacement is also written, so the stale record does not come back at the next start.
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), a);
}

TEST_F(AccountsTest, CloudIdsLoadWithoutAUserAndUnreadableIdsKeepTheOldValue) {
    const std::vector<Uuid> ids{Uuid::random(), Uuid::random()};
    store(AuthService::cloudBusinessIdsKey, ids);
    auto auth = makeService();
    EXPECT_EQ(auth->cloudBusinessIds(), ids);

    // This is valid JSON holding an entry that is not a UUID. The load fails as a whole and the
    // ids already in memory stay, instead of being replaced by an empty list.
    storeText(AuthService::cloudBusinessIdsKey, R"(["not-a-uuid"])");
    auth->restoreSession();
    EXPECT_EQ(auth->cloudBusinessIds(), ids);
}

TEST_F(AccountsTest, UserRecordMissingARequiredKeyMeansSignedOut) {
    // The record parses and has an id and an e-mail, yet an incomplete user is rejected outright
    // and not filled in with defaults.
    storeText(AuthService::authUserKey, R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","email":"a@b.c"})");
    auto auth = makeService();
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->isAuthenticated());
}

TEST_F(AccountsTest, SaveBusinessReplacesInPlaceOrAppends) {
    auto auth = makeService();
    const auto a = makeBusiness("A"), b = makeBusiness("B");
    ASSERT_TRUE(auth->saveBusiness(a));
    ASSERT_TRUE(auth->saveBusiness(b));
    // The copy keeps a's id and differs in name, so the save has to match by id. The list stays
    // [renamed, b], with the position of a unchanged.
    auto renamed = a;
    renamed.name = "A renamed";
    ASSERT_TRUE(auth->saveBusiness(renamed));
    const auto list = auth->loadStoredBusinesses();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], renamed);
    EXPECT_EQ(list[1], b);

    const auto user = makeUser();
    auto membership = makeMembership(user, a);
    ASSERT_TRUE(auth->addMembership(membership));
    // Memberships follow the same rule: a changed status updates the stored entry, where appending
    // would leave an active and a revoked one side by side.
    membership.status = MembershipStatus::revoked;
    ASSERT_TRUE(auth->addMembership(membership));
    EXPECT_EQ(auth->loadStoredMemberships(), std::vector<Membership>{membership});
}

TEST_F(AccountsTest, UnreadableListIsCopiedAsideBeforeTheNextSave) {
    // Well-formed JSON with a number where the name belongs, so the failure comes from the
    // record's shape. The memberships below fail earlier, as they are no JSON at all.
    const std::string unreadable = R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":42}])";
    storeText(AuthService::allBusinessesKey, unreadable);
    storeText(AuthService::authMembershipsKey, "not json");
    auto auth = makeService();
    EXPECT_TRUE(auth->loadStoredBusinesses().empty());
    EXPECT_EQ(settings.dataValue(AuthService::allBusinessesKey)->size(), unreadable.size())
        << "reading changes nothing";

    // Capturing starts after the first failed read, so the message checked at the end was logged
    // from the save onwards.
    testing::LogCapture log;
    const auto business = makeBusiness("New");
    ASSERT_TRUE(auth->saveBusiness(business));
    ASSERT_TRUE(auth->addMembership(makeMembership(makeUser(), business)));

    EXPECT_EQ(auth->loadStoredBusinesses(), std::vector<Business>{business});
    // The digit separators are not part of the value: the key ends in ".unreadable.790000000".
    const std::string stamp = std::to_string(790'000'000);
    const auto aside = settings.dataValue(std::string(AuthService::allBusinessesKey) + ".unreadable." + stamp);
    ASSERT_TRUE(aside);
    // The copy is compared byte for byte, since text that cannot be parsed can only be recovered
    // from its exact original.
    EXPECT_EQ(std::string(aside->begin(), aside->end()), unreadable);
    EXPECT_TRUE(settings.contains(std::string(AuthService::authMembershipsKey) + ".unreadable." + stamp));
    EXPECT_TRUE(log.contains("[AuthService] The stored value of vorstel_all_businesses cannot be read"));
}

TEST_F(AccountsTest, AValueOfAnotherKindWhereTheListBelongsIsKeptAsideToo) {
    // A flag where the list belongs: unreadable as a list, yet kept whatever its kind.
    ASSERT_TRUE(settings.setBool(AuthService::allBusinessesKey, true));
    auto auth = makeService();
    const auto business = makeBusiness("New");
    ASSERT_TRUE(auth->saveBusiness(business));
    EXPECT_EQ(auth->loadStoredBusinesses(), std::vector<Business>{business});
    // The copy keeps its kind as well: it reads back as a flag and not as text or data.
    EXPECT_EQ(
        settings.boolValue(std::string(AuthService::allBusinessesKey) + ".unreadable." + std::to_string(790'000'000)),
        true);
}

TEST(InferredCountryTest, RegionDecidesTheCountry) {
    // Both "_" and "-" separate language and region. The region decides, so "ne_NP" and "ne-NP"
    // agree, while a missing region, an empty id or a region without its own entry, such as NZ or
    // FR here, gives Australia.
    const std::pair<const char*, const char*> cases[] = {
        {"en_AU", "Australia"},      {"ne_NP", "Nepal"},         {"ne-NP", "Nepal"},
        {"en_GB", "United Kingdom"}, {"en-US", "United States"}, {"en_NZ", "Australia"},
        {"en", "Australia"},         {"", "Australia"},          {"fr_FR@currency=EUR", "Australia"},
    };
    for (const auto& [locale, country] : cases) EXPECT_EQ(AuthService::inferredCountry(locale), country) << locale;
}

}  // namespace
}  // namespace vorstel
