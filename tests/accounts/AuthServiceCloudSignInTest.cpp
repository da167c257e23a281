/*
 * Runs cloud sign-in and account linking against a local fake worker and checks what reaches the
 * settings, the secret store and the profile. An identity goes to the worker, the answer comes
 * back through the main queue, and the service then stores the session token and the business ids
 * before it decides the outcome. Sign-in and link share that exchange but report failures with
 * different texts. The fixture's helpers run the queue until the callback arrives, and options and
 * worker answers have to be set before the service is made or the call is started. Further tests
 * cover disconnecting, destroying the service during an exchange, and a provider that is
 * unavailable.
 */
#include "accounts/AuthService.h"
#include "accounts/IdentityProvider.h"

#include "AccountsFixture.h"
#include "FakeCloudWorker.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using testing::AccountsTest;
using testing::FakeCloudWorker;

constexpr const char* kCloudUser = "9b2f4c1e-7d3a-4e5b-8c6d-0a1b2c3d4e5f";  // lower case, as a server may send

// The smallest answer the service accepts in these tests, with an empty business list unless one
// is given. Tests change one part of it, so a refusal can be traced to that part.
nlohmann::json validAnswer(nlohmann::json businesses = nlohmann::json::array()) {
    return {{"token", "cloud-session-1"}, {"userId", kCloudUser}, {"businesses", std::move(businesses)}};
}

class CloudSignInTest : public AccountsTest {
protected:
    void SetUp() override {
        // Points the service at the fake worker. That address is plain http on this machine, which
        // is refused unless the loopback option below is set.
        settings.setText(AuthService::cloudBackendUrlKey, worker.baseAddress());
        options.allowLoopbackHttp = true;
        options.exchangeTimeout = 2s;
    }

    // Runs an operation and the main queue until its completion has run.
    template <class Outcome, class Start>
    std::optional<Outcome> complete(Start start) {
        std::optional<Outcome> outcome;
        start([&](Outcome o) { outcome = std::move(o); });
        // Bounded so that a lost completion fails the test instead of hanging it: 50 turns of up
        // to 200 ms make about 10 seconds, well beyond the 2 second exchange timeout. The queue
        // runs before each wait, so a completion that is already posted is picked up without
        // delay.
        for (int turn = 0; turn < 50 && !outcome; ++turn) {
            queue.runPending();
            if (!outcome) queue.waitForPosts(200ms);
        }
        return outcome;
    }
    AuthService::CloudSignInOutcome signIn(AuthService& auth, const AuthService::CloudIdentity& identity) {
        auto outcome =
            complete<AuthService::CloudSignInOutcome>([&](auto done) { auth.signInToCloud(identity, done); });
        EXPECT_TRUE(outcome) << "the sign-in never completed";
        // A missing completion turns into a failure with its own text, so the caller can go on
        // safely and its comparison fails with a readable message.
        return outcome.value_or(AuthService::Failed{"(never completed)"});
    }
    AuthService::CloudLinkOutcome link(AuthService& auth, const AuthService::CloudIdentity& identity) {
        auto outcome =
            complete<AuthService::CloudLinkOutcome>([&](auto done) { auth.linkCloudAccountDetailed(identity, done); });
        EXPECT_TRUE(outcome) << "the link never completed";
        return outcome.value_or(AuthService::Failed{"(never completed)"});
    }
    // Takes either outcome type, as both can hold Failed. Any other alternative gives a marker
    // text that equals none of the service's messages.
    std::string failureText(const auto& outcome) {
        const auto* failed = std::get_if<AuthService::Failed>(&outcome);
        return failed ? failed->message : "(not failed)";
    }

    AuthService::CloudIdentity identity{"001234.apple-user", std::string("ana@privaterelay.example"),
                                        std::string("Ana"), std::string("identity-token")};
    FakeCloudWorker worker;
    AuthService::Options options;
};

TEST_F(CloudSignInTest, AcceptedExchangeOrdersBusinessesAndStoresTokenAndIds) {
    // Expected order is c, a, b: June is newer than January, and b has no date, so it goes last.
    // The entries with the number 42 and with text that is no UUID are dropped, although their
    // 2029 and 2028 dates would have put them first. The unknown field on c does no harm.
    const auto a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    worker.answer(201, validAnswer({{{"businessId", a.text()}, {"updatedAt", "2026-01-05T10:00:00Z"}},
                                    {{"businessId", b.text()}},
                                    {{"businessId", 42}, {"updatedAt", "2029"}},
                                    {{"businessId", "not-a-uuid"}, {"updatedAt", "2028"}},
                                    {{"businessId", c.text()}, {"updatedAt", "2026-06-01T00:00:00Z"}, {"extra", true}}})
                           .dump());
    auto auth = makeService(options);
    const auto outcome = signIn(*auth, identity);

    const auto* setup = std::get_if<AuthService::NeedsSetup>(&outcome);
    ASSERT_TRUE(setup) << failureText(outcome);
    EXPECT_EQ(setup->userId, *Uuid::parse(kCloudUser));
    EXPECT_EQ(setup->cloudBusinessIds, (std::vector<Uuid>{c, a, b}));
    EXPECT_EQ(auth->cloudBusinessIds(), setup->cloudBusinessIds);
    // The same ordered list has to appear in the outcome, in the service and in the settings, so a
    // restart finds the ids in that order.
    EXPECT_EQ(stored<std::vector<Uuid>>(AuthService::cloudBusinessIdsKey), setup->cloudBusinessIds);
    EXPECT_EQ(auth->getAuthToken(), "cloud-session-1");
    EXPECT_FALSE(auth->isAuthenticated()) << "needs setup signs nobody in";

    const auto seen = worker.seen();
    EXPECT_EQ(seen.contentType, "application/json");
    // The first exchange has no session yet, so no authorization header may be sent; the identity
    // token travels in the body.
    EXPECT_EQ(seen.authorization, "");
    ASSERT_TRUE(seen.body.is_object());
    // Exactly two fields, so the e-mail and the name held in the identity are not sent along.
    EXPECT_EQ(seen.body.size(), 2u);
    EXPECT_EQ(seen.body.at("identityToken"), "identity-token");
    EXPECT_TRUE(Uuid::parse(seen.body.at("proposedUserId").get<std::string>())) << "a fresh id without a local user";
}

TEST_F(CloudSignInTest, ProposesTheLocalUsersIdInUpperCase) {
    worker.answer(200, validAnswer().dump());
    auto auth = makeService(options);
    auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business, std::nullopt,
                 std::nullopt);
    // The outcome is ignored, since only the request body matters to this test.
    signIn(*auth, identity);
    EXPECT_EQ(worker.seen().body.at("proposedUserId"), auth->currentUser()->id.text());
}

struct BadAnswer {
    const char* name;
    int status;
    std::string body;
    // Matched as a part of the logged text, so messages that end in a parser's own wording are
    // given up to the colon.
    const char* logLine;  // empty: no log line expected
};

// The fixture is already a gtest test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second test base.
class BadAnswerTest : public CloudSignInTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswerTest, GivesNoSessionAndStoresNothing) {
    const auto& c = GetParam();
    const std::vector<Uuid> earlierIds{Uuid::random()};
    // Stored before the service is made, so it starts with these ids. A bad answer must leave them
    // alone, both in memory and in the settings.
    store(AuthService::cloudBusinessIdsKey, earlierIds);
    worker.answer(c.status, c.body);
    auto auth = makeService(options);

    testing::LogCapture log;
    const auto signInOutcome = signIn(*auth, identity);
    EXPECT_EQ(failureText(signInOutcome), AuthService::couldNotReachText);
    const auto linkOutcome = link(*auth, identity);
    EXPECT_EQ(failureText(linkOutcome), AuthService::couldNotVerifyText);

    // One request for the sign-in and one for the link: a bad answer is not tried again.
    EXPECT_EQ(worker.requests(), 2);
    EXPECT_FALSE(auth->getAuthToken());
    EXPECT_EQ(auth->cloudBusinessIds(), earlierIds);
    EXPECT_EQ(stored<std::vector<Uuid>>(AuthService::cloudBusinessIdsKey), earlierIds);
    if (std::string(c.logLine).empty()) {
        // Valid JSON with unusable content fails quietly, so no exchange line at all may appear
        // for it.
        EXPECT_FALSE(log.contains("Apple token exchange"));
    } else {
        EXPECT_TRUE(log.contains(c.logLine)) << (log.lines().empty() ? "(no log)" : log.lines().back());
    }
}

// Three groups: a status other than success is logged as rejected, and the 401 row carries a valid
// body to show that the status decides first; text that cannot be parsed is logged as failed;
// parsed JSON without a usable token and user id logs nothing. The number 1e999 does not fit a
// double, so it spoils the whole answer even though token and user id are fine.
INSTANTIATE_TEST_SUITE_P(
    Answers, BadAnswerTest,
    ::testing::Values(
        BadAnswer{"Unauthorised", 401, validAnswer().dump(), "[AuthService] Apple token exchange rejected: 401"},
        BadAnswer{"ServerError", 503, "", "[AuthService] Apple token exchange rejected: 503"},
        BadAnswer{"Redirect", 302, "", "[AuthService] Apple token exchange rejected: 302"},
        BadAnswer{"MalformedJson", 200, R"({"token": "t", "userId": )", "[AuthService] Apple token exchange failed: "},
        BadAnswer{"EmptyBody", 200, "", "[AuthService] Apple token exchange failed: "},
        BadAnswer{"NumberTooLarge", 200,
                  std::string(R"({"token":"t","userId":")") + kCloudUser + R"(","businesses":[{"updatedAt":1e999}]})",
                  "[AuthService] Apple token exchange failed: "},
        BadAnswer{"UserIdNotAUuid", 200, R"({"token":"t","userId":"user-42"})", ""},
        BadAnswer{"UserIdANumber", 200, R"({"token":"t","userId":42})", ""},
        BadAnswer{"NoToken", 200, std::string(R"({"userId":")") + kCloudUser + R"("})", ""},
        BadAnswer{"EmptyToken", 200, std::string(R"({"token":"","userId":")") + kCloudUser + R"("})", ""},
        BadAnswer{"TopLevelArray", 200, R"([{"token":"t"}])", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudSignInTest, SlowWorkerTimesOut) {
    // The answer is valid but comes after 700 ms, against a limit of 150 ms, so the timeout alone
    // causes the failure.
    worker.answer(200, validAnswer().dump(), 700ms);
    options.exchangeTimeout = 150ms;
    auto auth = makeService(options);
    testing::LogCapture log;
    EXPECT_EQ(failureText(signIn(*auth, identity)), AuthService::couldNotReachText);
    EXPECT_TRUE(log.contains("[AuthService] Apple token exchange failed: "));
    EXPECT_FALSE(auth->getAuthToken());
}

TEST_F(CloudSignInTest, HugeAnswerIsRefusedWhole) {
    auto answer = validAnswer();
    // 256 KiB of padding against the 16 KiB limit set below. Without the padding the answer would
    // be accepted, so nothing in its readable start may be used.
    answer["padding"] = std::string(256 * 1024, 'x');
    worker.answer(200, answer.dump());
    // Replaced before the service is made, so that the service works with the small limit from its
    // first request.
    http = std::make_unique<CurlHttpClient>(CurlHttpClient::Options{16 * 1024});
    auto auth = makeService(options);
    testing::LogCapture log;
    EXPECT_EQ(failureText(signIn(*auth, identity)), AuthService::couldNotReachText);
    EXPECT_TRUE(log.contains("[AuthService] Apple token exchange failed: the answer was longer than"));
    EXPECT_FALSE(auth->getAuthToken());
    EXPECT_TRUE(auth->cloudBusinessIds().empty());
}

TEST_F(CloudSignInTest, PlainHttpIsRefusedOutsideTheTestOption) {
    worker.answer(200, validAnswer().dump());
    options.allowLoopbackHttp = false;
    auto auth = makeService(options);
    testing::LogCapture log;
    EXPECT_EQ(failureText(signIn(*auth, identity)), AuthService::couldNotReachText);
    // The refusal happens before anything is sent; a request that was made and then ignored would
    // already have given the identity token away.
    EXPECT_EQ(worker.requests(), 0);
    EXPECT_TRUE(log.contains("[AuthService] Refusing to send the Apple token to http://127.0.0.1:"));

    // Even with the option, plain http only ever goes to this machine.
    options.allowLoopbackHttp = true;
    // The loopback option is on again but the host is not this machine, so the same refusal
    // applies.
    settings.setText(AuthService::cloudBackendUrlKey, "http://cloud.example.com");
    auto other = makeService(options);
    EXPECT_EQ(failureText(signIn(*other, identity)), AuthService::couldNotReachText);
    EXPECT_EQ(worker.requests(), 0);
}

TEST_F(CloudSignInTest, BackendAddressFallsBackToTheBuiltInOne) {
    auto auth = makeService(options);
    EXPECT_EQ(auth->cloudBackendAddress(), worker.baseAddress());
    // The same service is asked after each change, so the address is read from the settings at
    // every call and not fixed at construction. Text that is no address and a missing entry both
    // fall back to the built-in one.
    settings.setText(AuthService::cloudBackendUrlKey, "not an address");
    EXPECT_EQ(auth->cloudBackendAddress(), AuthService::defaultCloudBackendAddress);
    settings.remove(AuthService::cloudBackendUrlKey);
    EXPECT_EQ(auth->cloudBackendAddress(), AuthService::defaultCloudBackendAddress);
}

TEST_F(CloudSignInTest, EmptyIdentityTokenSendsNothingButReopensALinkedProfile) {
    auto auth = makeService(options);
    // Signing up with this cloud user id links the local profile to it, which is what the second
    // service looks for below.
    const auto business = auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business,
                                       std::string("001234.apple-user"), std::nullopt);
    auto noToken = identity;
    noToken.identityToken = "";

    // A second service over the same settings stands for a restart, so the profile it reopens
    // comes from storage.
    auto restarted = makeService(options);
    EXPECT_TRUE(std::holds_alternative<AuthService::Restored>(signIn(*restarted, noToken)));
    EXPECT_EQ(restarted->currentBusiness()->id, business.id);
    EXPECT_EQ(worker.requests(), 0);

    // Without a token the one way in is a matching linked profile, and this id matches none. The
    // call fails and still sends nothing.
    noToken.userId = "someone-else";
    EXPECT_EQ(failureText(signIn(*restarted, noToken)), AuthService::couldNotReachText);
    EXPECT_EQ(worker.requests(), 0);
}

TEST_F(CloudSignInTest, LinkedProfileWithoutActiveMembershipNeedsSetup) {
    // The stored user carries the same cloud user id as the identity, so the profile is found. Its
    // one membership is revoked, which leaves no business to open, and the result is setup with
    // the user kept as the current one.
    const User user{Uuid::random(), "a@b.c", std::nullopt, std::string("001234.apple-user"), clock.now()};
    const auto business = makeBusiness("Old");
    store(AuthService::authUserKey, user);
    store(AuthService::allBusinessesKey, std::vector<Business>{business});
    store(AuthService::authMembershipsKey,
          std::vector<Membership>{makeMembership(user, business, MembershipStatus::revoked)});
    worker.answer(200, validAnswer().dump());
    auto auth = makeService(options);
    EXPECT_TRUE(std::holds_alternative<AuthService::NeedsSetup>(signIn(*auth, identity)));
    EXPECT_EQ(auth->currentUser(), user);
    EXPECT_FALSE(auth->isAuthenticated());
}

TEST_F(CloudSignInTest, LinkMovesMembershipsToTheCloudIdAndKeepsTheBusinessOpen) {
    const auto cloudBusiness = Uuid::random();
    worker.answer(200, validAnswer({{{"businessId", cloudBusiness.text()}, {"updatedAt", "x"}}}).dump());
    auto auth = makeService(options);
    const auto business = auth->signUp("", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business,
                                       std::nullopt, std::nullopt);
    // A copy taken before linking, as the link changes the current user's id and fills in its
    // e-mail and name.
    const auto localUser = *auth->currentUser();
    const auto other = makeUser("other@b.c");
    // With the one from sign-up this makes two memberships of the local user and, on the next
    // line, one of somebody else. The move has to change the first two and leave the third.
    ASSERT_TRUE(auth->addMembership(makeMembership(localUser, makeBusiness("Elsewhere"), MembershipStatus::invited)));
    ASSERT_TRUE(auth->addMembership(makeMembership(other, business)));

    const auto outcome = link(*auth, identity);
    const auto* linked = std::get_if<AuthService::Linked>(&outcome);
    ASSERT_TRUE(linked) << failureText(outcome);
    EXPECT_TRUE(linked->hasCloudBackups);
    EXPECT_EQ(linked->cloudBusinessIds, std::vector<Uuid>{cloudBusiness});

    const Uuid cloudId = *Uuid::parse(kCloudUser);
    const auto memberships = auth->loadStoredMemberships();
    ASSERT_EQ(memberships.size(), 3u);
    // Order and status survive the move: an invited membership stays invited, and just its user id
    // changes.
    EXPECT_EQ(memberships[0].userId, cloudId);
    EXPECT_EQ(memberships[1].userId, cloudId);
    EXPECT_EQ(memberships[1].status, MembershipStatus::invited);
    EXPECT_EQ(memberships[2].userId, other.id);

    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id, cloudId);
    EXPECT_EQ(auth->currentUser()->email, "ana@privaterelay.example") << "the local e-mail was empty";
    EXPECT_EQ(auth->currentUser()->name, "Ana");
    EXPECT_EQ(auth->currentUser()->cloudUserId, "001234.apple-user");
    EXPECT_EQ(auth->currentUser()->createdAt, localUser.createdAt);
    EXPECT_TRUE(auth->isAuthenticated());
    // The open business is still the local one; the id of the cloud business is listed for backups
    // and does not replace it.
    EXPECT_EQ(auth->currentBusiness()->id, business.id);
    EXPECT_EQ(auth->getAuthToken(), "cloud-session-1");
}

TEST_F(CloudSignInTest, LinkUnderTheSameIdKeepsTheMembershipListAndTheEmail) {
    const Uuid cloudId = *Uuid::parse(kCloudUser);
    // This answer has no businesses field at all. It is accepted and read as an empty list, so no
    // cloud backups are reported.
    worker.answer(200, nlohmann::json{{"token", "t2"}, {"userId", kCloudUser}}.dump());
    auto auth = makeService(options);
    // The last argument gives the local user the id that the cloud will return, so linking has
    // nothing to move.
    auth->signUp("me@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business, std::nullopt, cloudId);
    int membershipWrites = 0;
    // Subscribed after the sign-up, so the sign-up's own membership write is not counted. The
    // comparison adds 1 for a write to the membership key and 0 for any other.
    settings.subscribe([&](const std::string& key) { membershipWrites += key == AuthService::authMembershipsKey; });

    auto noEmail = identity;
    noEmail.email.reset();
    const auto outcome = link(*auth, noEmail);
    const auto* linked = std::get_if<AuthService::Linked>(&outcome);
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked->hasCloudBackups);
    EXPECT_TRUE(auth->cloudBusinessIds().empty());
    EXPECT_EQ(membershipWrites, 0);
    EXPECT_EQ(auth->currentUser()->email, "me@b.c");
    EXPECT_EQ(auth->currentUser()->cloudUserId, "001234.apple-user");
    // The changed user has to be in the settings too, not just in memory.
    EXPECT_EQ(stored<User>(AuthService::authUserKey), auth->currentUser());
}

TEST_F(CloudSignInTest, LinkWithoutAProfileKeepsTokenAndIds) {
    const auto id = Uuid::random();
    worker.answer(200, validAnswer({{{"businessId", id.text()}}}).dump());
    auto auth = makeService(options);
    // The exchange itself succeeded, so the token and the ids are kept even though there is no
    // profile to link. No user is created to hold them.
    EXPECT_EQ(failureText(link(*auth, identity)), AuthService::noActiveProfileText);
    EXPECT_EQ(auth->getAuthToken(), "cloud-session-1");
    EXPECT_EQ(auth->cloudBusinessIds(), std::vector<Uuid>{id});
    EXPECT_FALSE(auth->currentUser());
}

// A token that cannot be kept is reported, and the profile is not changed as if it had been.
TEST_F(CloudSignInTest, TokenThatCannotBeStoredFailsTheLink) {
    worker.answer(200, validAnswer().dump());
    auto auth = makeService(options);
    auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business, std::nullopt,
                 std::nullopt);
    const auto user = *auth->currentUser();
    // Set after the sign-up, so the profile exists and the token write during the link is what
    // fails.
    secrets.setFailing();
    testing::LogCapture log;
    EXPECT_EQ(failureText(link(*auth, identity)), AuthService::couldNotKeepTokenText);
    EXPECT_TRUE(log.contains("[AuthService] Could not store the session token"));
    // The whole user is compared with the copy from before, so a link that changed the id or the
    // e-mail first and failed afterwards would show here.
    EXPECT_EQ(auth->currentUser(), user);
    EXPECT_EQ(auth->loadStoredMemberships().front().userId, user.id);

    EXPECT_EQ(failureText(signIn(*auth, identity)), AuthService::couldNotKeepTokenText);
    // The store works again before the token is looked up, so finding nothing means that nothing
    // was stored, not that the read failed.
    secrets.setFailing(std::nullopt);
    EXPECT_FALSE(auth->getAuthToken());
}

TEST_F(CloudSignInTest, AnotherExchangeReplacesTheToken) {
    worker.answer(200, validAnswer().dump());
    auto auth = makeService(options);
    signIn(*auth, identity);
    worker.answer(200, nlohmann::json{{"token", "cloud-session-2"}, {"userId", kCloudUser}}.dump());
    signIn(*auth, identity);
    EXPECT_EQ(auth->getAuthToken(), "cloud-session-2");
    // A single secret remains, so the second token overwrote the first under the same name instead
    // of being added next to it.
    EXPECT_EQ(secrets.allValues().size(), 1u);
}

TEST_F(CloudSignInTest, DisconnectClearsTheLinkWithOrWithoutAUser) {
    auto auth = makeService(options);
    const std::string token = "t";
    // Written straight to the store, so there is a session to clear without an exchange and
    // without a user.
    ASSERT_TRUE(secrets.write(AuthService::tokenSecretService, AuthService::tokenSecretAccount,
                              std::vector<std::uint8_t>(token.begin(), token.end())));
    auth->saveCloudBusinessIds({Uuid::random()});
    settings.setInteger(AuthService::syncServerVersionKey, 9);

    auth->disconnectCloud();
    EXPECT_FALSE(auth->getAuthToken());
    EXPECT_TRUE(auth->cloudBusinessIds().empty());
    EXPECT_FALSE(settings.contains(AuthService::cloudBusinessIdsKey));
    // The sync version goes back to 0 with the link, so a later connection does not start from
    // version 9 of the old one.
    EXPECT_EQ(settings.integerValue(AuthService::syncServerVersionKey), 0);
    EXPECT_EQ(services.lastSyncedCleared, 1);

    // The second half repeats the call with a linked user. Disconnecting removes just the cloud
    // user id; the user and its own id stay, in memory and in the settings.
    auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business,
                 std::string("001234.apple-user"), std::nullopt);
    const auto id = auth->currentUser()->id;
    auth->disconnectCloud();
    EXPECT_FALSE(auth->currentUser()->cloudUserId);
    EXPECT_EQ(auth->currentUser()->id, id);
    EXPECT_FALSE(stored<User>(AuthService::authUserKey)->cloudUserId);
}

TEST_F(CloudSignInTest, ServiceGoneBeforeTheAnswerArrivesIsHarmless) {
    worker.answer(200, validAnswer().dump(), 200ms);
    auto auth = makeService(options);
    bool completed = false;
    auth->signInToCloud(identity, [&](auto) { completed = true; });
    // After this the answer has arrived but its completion can at most be waiting in the queue.
    // Running the queue must then neither call the callback nor store the token, which is why the
    // secrets are still empty.
    auth.reset();  // waits for the exchange in flight
    queue.runPending();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(secrets.allValues().empty());
}

TEST(CloudIdentityTest, ResolvedEmail) {
    // Without an e-mail the address is made from the first 16 characters of the user id:
    // "001234.abcdef0123456789" becomes "001234.abcdef012". A shorter id is used whole, an empty
    // e-mail counts as missing, and a real one wins.
    AuthService::CloudIdentity identity{"001234.abcdef0123456789", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(identity.resolvedEmail(), "001234.abcdef012@" + std::string(AuthService::cloudIdEmailDomain));
    identity.email = "";
    EXPECT_EQ(identity.resolvedEmail(), "001234.abcdef012@" + std::string(AuthService::cloudIdEmailDomain));
    identity.userId = "short";
    EXPECT_EQ(identity.resolvedEmail(), "short@" + std::string(AuthService::cloudIdEmailDomain));
    identity.email = "x@y.z";
    EXPECT_EQ(identity.resolvedEmail(), "x@y.z");
}

TEST(IdentityProviderTest, ThisPlatformReportsItselfUnavailable) {
    ManualMainQueue queue;
    UnavailableIdentityProvider provider(queue);
    EXPECT_FALSE(provider.isAvailable());
    std::optional<IdentityProviderError> error;
    provider.requestIdentity([&](auto result) {
        // ASSERT returns from this lambda only, which is enough to keep error() from being read on
        // a successful result.
        ASSERT_FALSE(result.ok());
        error = result.error();
    });
    EXPECT_FALSE(error) << "completes on a later turn of the main queue";
    // The answer is posted instead of given inside the call, so callers see the same order as with
    // a provider that really has to wait.
    queue.runPending();
    EXPECT_EQ(error, IdentityProviderError::unavailable);
}

}  // namespace
}  // namespace vorstel
