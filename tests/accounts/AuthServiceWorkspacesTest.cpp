/*
 * Drives AuthService through the life of a workspace: sign-up, local creation, reopening,
 * restoring, adding and switching businesses, inviting people and logging out. Each operation is
 * checked in three places that have to agree: the state the service publishes, the records in the
 * settings, and the separate profile settings for name, country and type. A service made later
 * over the same settings shows what survives a restart. Switching and logging out take callbacks,
 * and the fake books can hold back their answer, so the tests can look at the state before and
 * after it arrives.
 */
#include "accounts/AuthService.h"

#include "AccountsFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace vorstel {
namespace {

using testing::AccountsTest;
using testing::FakeServices;

TEST_F(AccountsTest, SignUpCleansItsInputAndWritesTheProfileSettings) {
    auto auth = makeService();
    const auto business =
        auth->signUp("  Ana.Lopez@Example.COM \n", std::string("  Ana  Lopez "), "  Corner Cafe  ", " Nepal", " Cafe ",
                     AppUsageMode::business, std::string(" apple-1 "), std::nullopt);
    ASSERT_TRUE(auth->currentUser());
    // Cleaning differs by field. The e-mail is trimmed and lowercased, and the names lose their
    // outer blanks while the double space inside "Ana  Lopez" stays. Cloud user id, country and
    // type are kept exactly as given, so " Nepal" still has its leading space.
    EXPECT_EQ(auth->currentUser()->email, "ana.lopez@example.com");
    EXPECT_EQ(auth->currentUser()->name, "Ana  Lopez");
    EXPECT_EQ(auth->currentUser()->cloudUserId, " apple-1 ");
    EXPECT_EQ(business.name, "Corner Cafe");
    EXPECT_EQ(business.country, " Nepal");
    EXPECT_EQ(business.businessType, " Cafe ");
    EXPECT_TRUE(business.hasStockEnabled && business.hasInvoicesEnabled && business.hasBillsEnabled &&
                business.hasBankingEnabled);
    EXPECT_FALSE(business.openingBalance);
    // Exact equality works because the injected clock stands still until a test advances it.
    EXPECT_EQ(business.createdAt, clock.now());

    EXPECT_TRUE(auth->isAuthenticated());
    EXPECT_EQ(auth->currentBusiness(), business);
    ASSERT_TRUE(auth->currentMembership());
    EXPECT_EQ(auth->currentMembership()->role, MembershipRole::owner);
    EXPECT_EQ(auth->currentMembership()->status, MembershipStatus::active);
    EXPECT_EQ(auth->currentMembership()->userId, auth->currentUser()->id);
    EXPECT_EQ(auth->userBusinesses(), std::vector<Business>{business});

    // The profile settings hold the cleaned name, not the raw argument, so they match the business
    // record.
    EXPECT_EQ(settings.textValue(AuthService::businessNameKey), "Corner Cafe");
    EXPECT_EQ(settings.textValue(AuthService::selectedCountryKey), " Nepal");
    EXPECT_EQ(settings.textValue(AuthService::selectedBusinessTypeKey), " Cafe ");
    EXPECT_EQ(stored<User>(AuthService::authUserKey), auth->currentUser());
    EXPECT_EQ(auth->loadStoredMemberships(), std::vector<Membership>{*auth->currentMembership()});
    EXPECT_FALSE(auth->getAuthToken()) << "a local sign-up leaves no token";
}

TEST_F(AccountsTest, SignUpDefaultNamesAndBlankPersonalName) {
    struct Case {
        const char* businessName;
        AppUsageMode mode;
        const char* expected;
    };
    // A name made of blanks counts as empty, and the mode then picks the default. For example, "
    // " in personal mode becomes "My Wallet".
    const Case cases[] = {
        {"", AppUsageMode::business, "My Business"},
        {" \t\n", AppUsageMode::business, "My Business"},
        {"", AppUsageMode::personal, "My Wallet"},
        {"   ", AppUsageMode::personal, "My Wallet"},
    };
    for (const auto& c : cases) {
        // The settings are shared by the passes, so from the second pass on the service starts
        // with the user of the pass before. As no user id is given, that user is kept, and the
        // missing name carries over with them.
        auto auth = makeService();
        const auto business = auth->signUp("", std::string("   "), c.businessName, "Australia", "Other", c.mode,
                                           std::nullopt, std::nullopt);
        EXPECT_EQ(business.name, c.expected);
        EXPECT_EQ(settings.textValue(AuthService::businessNameKey), c.expected);
        EXPECT_FALSE(auth->currentUser()->name) << "a blank name is no name";
    }
}

// A workspace made by sign-up opens again at the next start, not the business stored as current before.
TEST_F(AccountsTest, SignUpStoresTheNewBusinessAsCurrent) {
    auto auth = makeService();
    const auto first = auth->signUp("a@b.c", std::nullopt, "First", "Australia", "Other", AppUsageMode::business,
                                    std::nullopt, std::nullopt);
    const auto second = auth->signUp("a@b.c", std::nullopt, "Second", "Australia", "Other", AppUsageMode::business,
                                     std::nullopt, std::nullopt);
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), second);

    auto restarted = makeService();
    ASSERT_TRUE(restarted->isAuthenticated());
    // The first business leads the stored list, so opening the second one proves that the current
    // record was followed and not the fallback to the first entry.
    EXPECT_EQ(restarted->currentBusiness()->id, second.id);
    // Names the otherwise unused variable, which keeps compilers from warning about it.
    static_cast<void>(first);
}

// Without a user id the stored user is kept, so their earlier businesses are not orphaned.
TEST_F(AccountsTest, SignUpWithoutAUserIdKeepsTheLocalUserAndTheirBusinesses) {
    auto auth = makeService();
    const auto first = auth->signUp("ana@example.com", std::string("Ana"), "First", "Australia", "Other",
                                    AppUsageMode::business, std::string("apple-1"), std::nullopt);
    const auto user = *auth->currentUser();
    // Moves time on so that a user created anew would carry a different creation time and fail the
    // comparison below.
    clock.advance(100);
    // The empty e-mail and the missing name must not overwrite the stored user's details: they are
    // ignored because the user is kept.
    const auto second = auth->signUp("", std::nullopt, "Second", "Australia", "Other", AppUsageMode::personal,
                                     std::nullopt, std::nullopt);

    EXPECT_EQ(auth->currentUser(), user) << "same id, e-mail, name, cloud link and creation time";
    ASSERT_EQ(auth->userBusinesses().size(), 2u);
    EXPECT_EQ(auth->userBusinesses()[0].id, first.id);
    EXPECT_EQ(auth->userBusinesses()[1].id, second.id);

    auto restarted = makeService();
    EXPECT_EQ(restarted->userBusinesses().size(), 2u);
}

TEST_F(AccountsTest, SignUpWithAnotherUserIdMakesThatUser) {
    auto auth = makeService();
    auth->signUp("a@b.c", std::nullopt, "First", "Australia", "Other", AppUsageMode::business, std::nullopt,
                 std::nullopt);
    const auto firstUser = *auth->currentUser();
    // A user id that differs from the stored user's replaces the signed-in user, even though the
    // first one signed up on the same settings.
    const Uuid cloudId = Uuid::random();
    const auto business = auth->signUp("z@b.c", std::nullopt, "Cloud", "Australia", "Other", AppUsageMode::business,
                                       std::nullopt, cloudId);
    EXPECT_EQ(auth->currentUser()->id, cloudId);
    EXPECT_EQ(auth->currentUser()->email, "z@b.c");
    // The published list follows the new user, so the first business vanishes from it while its
    // membership remains in storage.
    EXPECT_EQ(auth->userBusinesses(), std::vector<Business>{business});
    EXPECT_EQ(auth->loadStoredMemberships().front().userId, firstUser.id) << "the earlier membership stays stored";
}

// The locale picks the country; the mode picks the name and the type. The personal default here is
// "My Money", unlike the "My Wallet" that a blank sign-up name gives.
TEST_F(AccountsTest, CreateLocalWorkspaceUsesTheLocaleAndModeDefaults) {
    struct Case {
        const char* locale;
        AppUsageMode mode;
        const char* name;
        const char* country;
        const char* type;
    };
    const Case cases[] = {
        {"ne_NP", AppUsageMode::personal, "My Money", "Nepal", "Personal & Daily Life"},
        {"en_GB", AppUsageMode::business, "My Business", "United Kingdom", "Other"},
        {"de_DE", AppUsageMode::business, "My Business", "Australia", "Other"},
    };
    for (const auto& c : cases) {
        // Settings and services are new for each case: stored records from the case before would
        // sign its user in again, and the enrolment count has to start at zero. Both are declared
        // before the service, so they are destroyed after it.
        InMemorySettings fresh;
        AuthService::Options options;
        // The locale is an option given at construction, which is why this test builds the service
        // itself.
        options.localeId = c.locale;
        FakeServices freshServices;
        AuthService auth({fresh, secrets, clock, *http, queue, freshServices, widgets}, options);
        const auto business = auth.createLocalWorkspace(c.mode);
        EXPECT_EQ(business.name, c.name);
        EXPECT_EQ(business.country, c.country);
        EXPECT_EQ(business.businessType, c.type);
        EXPECT_EQ(business.usageMode, c.mode);
        EXPECT_EQ(fresh.textValue(AuthService::businessNameKey), c.name);
        EXPECT_EQ(fresh.textValue(AuthService::selectedCountryKey), c.country);
        EXPECT_EQ(fresh.textValue(AuthService::selectedBusinessTypeKey), c.type);
        // Nobody has been asked for an address, so the user exists with an empty e-mail and still
        // counts as signed in.
        EXPECT_EQ(auth.currentUser()->email, "");
        EXPECT_TRUE(auth.isAuthenticated());
        EXPECT_EQ(freshServices.enrolments, 1);
    }
}

// Reopening books keeps the business record as it is, id included.
TEST_F(AccountsTest, ReopenKeepsTheWholeBusinessRecord) {
    // Optional fields are filled with distinct values so that one dropped on the way through
    // memory or storage breaks the whole-record comparison.
    auto business = makeBusiness("Harbour Books");
    business.usageMode = AppUsageMode::business;
    business.tradingName = "Harbour";
    business.abn = "51 824 753 556";
    business.customTaxRate = 0.1;
    business.openingBalance = 2500;
    business.categoryBudgets = {{"rent", 1200}};
    SavedReport report;
    report.id = Uuid::random();
    report.name = "Monthly P&L";
    report.kind = "Profit & Loss";
    business.savedReports = {report};

    auto auth = makeService();
    const auto reopened = auth->reopenLocalWorkspace(business);
    EXPECT_EQ(reopened, business);
    EXPECT_EQ(auth->currentBusiness(), business);
    EXPECT_EQ(auth->loadStoredBusinesses(), std::vector<Business>{business});
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), business);
    EXPECT_EQ(settings.textValue(AuthService::businessNameKey), "Harbour Books");

    // Reopening again does not pile up memberships.
    auth->reopenLocalWorkspace(business);
    EXPECT_EQ(auth->loadStoredMemberships().size(), 1u);
    auto restarted = makeService();
    EXPECT_EQ(restarted->currentBusiness(), business);
}

TEST_F(AccountsTest, ReopenWithABlankNameInPersonalModeIsMyWallet) {
    // Two blanks are no name, so the mode's default replaces them. The id has to stay, as it is
    // what ties memberships to the business.
    auto business = makeBusiness("  ");
    business.usageMode = AppUsageMode::personal;
    auto auth = makeService();
    const auto reopened = auth->reopenLocalWorkspace(business);
    EXPECT_EQ(reopened.name, "My Wallet");
    EXPECT_EQ(reopened.id, business.id);
}

TEST_F(AccountsTest, AdoptWithAnIdentityWithoutEmail) {
    auto auth = makeService();
    auto business = makeBusiness("Restored");
    business.country = "United States";
    business.businessType = "Retail";
    const Uuid userId = Uuid::random();
    // The identity's first field becomes the user's cloud link and its second is the e-mail. That
    // one is missing here, and the user gets an empty string for it.
    auth->adoptRestoredWorkspace(business, userId, {"001234.abcdef", std::nullopt, std::string("Sam"), std::nullopt});

    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->id, userId);
    EXPECT_EQ(auth->currentUser()->email, "");
    EXPECT_EQ(auth->currentUser()->cloudUserId, "001234.abcdef");
    EXPECT_EQ(auth->currentBusiness(), business);
    EXPECT_EQ(auth->userBusinesses(), std::vector<Business>{business});
    EXPECT_TRUE(auth->isAuthenticated());
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), business);
    // The profile settings are taken from the restored business, so country and type match the
    // record that was just opened.
    EXPECT_EQ(settings.textValue(AuthService::selectedCountryKey), "United States");
    EXPECT_EQ(settings.textValue(AuthService::selectedBusinessTypeKey), "Retail");
}

TEST_F(AccountsTest, CreateBusinessWithABlankNameIsAddedButNotOpened) {
    auto auth = makeService();
    const auto first = auth->signUp("a@b.c", std::nullopt, "First", "Australia", "Other", AppUsageMode::business,
                                    std::nullopt, std::nullopt);
    // The blank name falls back to "New Business", a different default from the one used at
    // sign-up.
    const auto added = auth->createBusiness("   ", "Nepal", "Retail");
    EXPECT_EQ(added.name, "New Business");
    EXPECT_EQ(added.usageMode, AppUsageMode::business);
    EXPECT_EQ(added.country, "Nepal");
    // Adding a business leaves the current one open and its profile settings alone. It is appended
    // to the list, and opening it takes a separate switchBusiness call.
    EXPECT_EQ(auth->currentBusiness()->id, first.id);
    ASSERT_EQ(auth->userBusinesses().size(), 2u);
    EXPECT_EQ(auth->userBusinesses()[1].id, added.id);
    EXPECT_EQ(settings.textValue(AuthService::businessNameKey), "First");
}

TEST_F(AccountsTest, CreateBusinessWithoutAUserMakesThePlaceholderOwner) {
    auto auth = makeService();
    // A membership needs a user to belong to, so with nobody signed in the service first makes and
    // stores a placeholder owner.
    const auto added = auth->createBusiness(" Shop ", "Australia", "Retail");
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->email, AuthService::localOwnerEmail);
    EXPECT_EQ(auth->currentUser()->name, "Business Owner");
    EXPECT_TRUE(auth->isAuthenticated());
    // Being authenticated does not imply an open business: the user has an active membership, yet
    // currentBusiness is empty. Code that dereferences it has to check it separately.
    EXPECT_FALSE(auth->currentBusiness());
    EXPECT_EQ(added.name, "Shop");
    EXPECT_EQ(stored<User>(AuthService::authUserKey), auth->currentUser());
}

TEST_F(AccountsTest, SwitchNeedsAnActiveMembershipAndReloadsTheBooks) {
    auto auth = makeService();
    const auto first = auth->signUp("a@b.c", std::nullopt, "First", "Australia", "Other", AppUsageMode::business,
                                    std::nullopt, std::nullopt);
    auto second = auth->createBusiness("Second", "Nepal", "Retail");
    auto invitedOnly = makeBusiness("Invited");
    // saveBusiness and addMembership are used directly so that the business and a membership for
    // this user exist and the invited status is the one thing that can stop the switch.
    ASSERT_TRUE(auth->saveBusiness(invitedOnly));
    ASSERT_TRUE(auth->addMembership(makeMembership(*auth->currentUser(), invitedOnly, MembershipStatus::invited)));

    auth->switchBusiness(invitedOnly, &books);
    EXPECT_EQ(auth->currentBusiness()->id, first.id);
    // The refusal comes before the books are touched, so the ones already open stay open.
    EXPECT_TRUE(books.opened.empty());

    // No callback is passed: the caller may leave it out when the result does not matter.
    auth->switchBusiness(second, &books);
    EXPECT_EQ(auth->currentBusiness(), second);
    EXPECT_EQ(auth->currentMembership()->businessId, second.id);
    ASSERT_EQ(books.opened.size(), 1u);
    EXPECT_EQ(books.opened[0], second);
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), second);
    EXPECT_EQ(settings.textValue(AuthService::selectedCountryKey), "Nepal");
    // The user's list still has two entries, as the invited business is stored but never joins it.
    EXPECT_EQ(auth->userBusinesses().size(), 2u);
}

// The books are read after the call returns; books that cannot be read leave the workspace on
// the business whose books are still open, and the caller hears why.
TEST_F(AccountsTest, ASwitchWhoseBooksCannotBeReadGoesBackToTheBusinessBefore) {
    auto auth = makeService();
    const auto first = auth->signUp("a@b.c", std::nullopt, "First", "Australia", "Other", AppUsageMode::business,
                                    std::nullopt, std::nullopt);
    const auto second = auth->createBusiness("Second", "Nepal", "Retail");
    // Makes the fake books keep the completion callback in heldOpen instead of answering, which
    // leaves the switch half done for as long as the test needs.
    books.holdOpen = true;
    // The outer optional tells whether the callback has run, the inner one carries the failure
    // text. Callback not run yet, run without failure and run with a message are thus three
    // separate states.
    std::optional<std::optional<std::string>> told;
    auth->switchBusiness(second, &books, [&](std::optional<std::string> failure) { told = std::move(failure); });
    EXPECT_FALSE(told.has_value()) << "answered before the books were read";
    // The switch is published before the books have been read, so until the answer arrives the
    // current business can differ from the books that are open.
    EXPECT_EQ(auth->currentBusiness(), second);
    ASSERT_TRUE(books.heldOpen);
    books.heldOpen("the journal: unreadable");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(*told, std::optional<std::string>("the journal: unreadable"));
    // The way back covers everything the switch changed: business, membership, stored record and
    // profile settings. Had the stored record been left out, the next start would open the
    // business whose books could not be read.
    EXPECT_EQ(auth->currentBusiness(), first);
    EXPECT_EQ(auth->currentMembership()->businessId, first.id);
    EXPECT_EQ(stored<Business>(AuthService::authBizKey), first);
    EXPECT_EQ(settings.textValue(AuthService::selectedCountryKey), "Australia");

    // With holding off, the fake answers during the call, so the result can be checked right after
    // it. The earlier failure does not block a second attempt.
    books.holdOpen = false;
    told.reset();
    auth->switchBusiness(second, &books, [&](std::optional<std::string> failure) { told = std::move(failure); });
    ASSERT_TRUE(told.has_value());
    EXPECT_FALSE(told->has_value());
    EXPECT_EQ(auth->currentBusiness(), second);
}

TEST_F(AccountsTest, SwitchWithoutAUserDoesNothing) {
    auto auth = makeService();
    // Without a user there is no membership to check, so the call returns with no business
    // published and no books opened.
    auth->switchBusiness(makeBusiness("X"), &books);
    EXPECT_FALSE(auth->currentBusiness());
    EXPECT_TRUE(books.opened.empty());
}

TEST_F(AccountsTest, InviteCleansTheAddressAndStoresAnInvitedMembership) {
    auto auth = makeService();
    const auto business = auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business,
                                       std::nullopt, std::nullopt);
    const auto invite = auth->inviteTeamMember("  MARY jane.O@Example.com ", MembershipRole::viewOnly);
    ASSERT_TRUE(invite);
    const auto& [person, membership] = *invite;
    EXPECT_EQ(person.email, "mary jane.o@example.com");
    EXPECT_EQ(person.displayName, "Mary Jane.o");
    EXPECT_EQ(person.roles, std::vector<PersonRole>{PersonRole::team});
    // The role given to the invitation ends up in two places, the person's team access and the
    // membership, and they have to match.
    EXPECT_EQ(person.teamAccess, TeamAccessRole::viewOnly);
    EXPECT_EQ(person.createdAt, clock.now());
    EXPECT_EQ(membership.status, MembershipStatus::invited);
    EXPECT_EQ(membership.role, MembershipRole::viewOnly);
    EXPECT_EQ(membership.businessId, business.id);
    // The invited membership carries a user id other than the inviter's, so it cannot be taken for
    // the owner's own.
    EXPECT_NE(membership.userId, auth->currentUser()->id);
    EXPECT_EQ(auth->loadStoredMemberships().back(), membership);

    auto restarted = makeService();
    EXPECT_EQ(restarted->userBusinesses().size(), 1u) << "an invitation opens nothing for anyone";
}

TEST_F(AccountsTest, InviteWithABlankAddressOrNoBusinessStoresNothing) {
    auto auth = makeService();
    EXPECT_FALSE(auth->inviteTeamMember("x@y.z", MembershipRole::member)) << "no business open";
    auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business, std::nullopt,
                 std::nullopt);
    for (const char* blank : {"", "   ", "\n\t"}) EXPECT_FALSE(auth->inviteTeamMember(blank, MembershipRole::member));
    // The one membership left is the owner's from the sign-up, so neither the blank addresses nor
    // the attempt without a business stored anything.
    EXPECT_EQ(auth->loadStoredMemberships().size(), 1u);
}

// Starts each test with a signed-in workspace in which everything logging out clears has a value
// that differs from its empty state. A test can then tell "left alone" from "reset".
class LogOutTest : public AccountsTest {
protected:
    void SetUp() override {
        auth = makeService();
        business = auth->signUp("a@b.c", std::nullopt, "Shop", "Australia", "Other", AppUsageMode::business,
                                std::nullopt, std::nullopt);
        auth->saveCloudBusinessIds({Uuid::random()});
        settings.setInteger(AuthService::syncServerVersionKey, 7);
        settings.setBool(AuthService::onboardedKey, true);
        const std::string token = "session-token";
        // Written after the sign-up, which itself leaves no token. The bytes are stored under the
        // service and account names that getAuthToken reads.
        ASSERT_TRUE(secrets.write(AuthService::tokenSecretService, AuthService::tokenSecretAccount,
                                  std::vector<std::uint8_t>(token.begin(), token.end())));
        // Puts figures that differ from the default in the snapshot. The first one, 500, is what
        // the failing case reads back as safeToSpend.
        widgets.updateSnapshot(500, 20, 3000, 1000, 2, 150, false, "$");
    }
    std::unique_ptr<AuthService> auth;
    Business business;
};

// The safety backup is written off the window's thread: nothing is emptied before it answers, and
// a backup that could not be written changes nothing and says so.
TEST_F(LogOutTest, FailingSafetyBackupChangesNothing) {
    // Keeps the backup's answer in heldBackup, so the test can look at the workspace while the
    // backup is still pending.
    books.holdBackup = true;
    const auto user = auth->currentUser();
    const auto ids = auth->cloudBusinessIds();
    std::optional<AuthService::LogOutOutcome> outcome;
    auth->logOut(books, [&](AuthService::LogOutOutcome result) { outcome = result; });
    EXPECT_EQ(books.backupReasons, std::vector<std::string>{"before-logout"});
    EXPECT_FALSE(outcome.has_value()) << "nothing is told while the backup is being written";
    EXPECT_EQ(books.resets, 0) << "nothing is emptied before the backup is written";
    ASSERT_TRUE(books.heldBackup);
    // The exchange empties heldBackup before the callback runs, so the callback is called once and
    // the slot is free again. The argument false means the backup was not written.
    std::exchange(books.heldBackup, nullptr)(false);
    EXPECT_EQ(outcome, AuthService::LogOutOutcome::noSafetyCopy);
    EXPECT_TRUE(auth->isAuthenticated());
    EXPECT_EQ(auth->currentUser(), user);
    EXPECT_EQ(auth->currentBusiness(), business);
    EXPECT_EQ(auth->cloudBusinessIds(), ids);
    EXPECT_EQ(books.resets, 0);
    // Token, sync version, memory, widgets and profile are checked one by one because each is
    // cleared by its own step, and none of those steps may run ahead of the backup.
    EXPECT_EQ(auth->getAuthToken(), "session-token");
    EXPECT_EQ(settings.integerValue(AuthService::syncServerVersionKey), 7);
    EXPECT_EQ(services.memoryResets, 0);
    EXPECT_EQ(widgets.loadSnapshot().safeToSpend, 500);
    EXPECT_EQ(settings.textValue(AuthService::businessNameKey), "Shop");
}

TEST_F(LogOutTest, EndsTheWorkspaceAndTheNextStartShowsOnboarding) {
    settings.setText("vorstel_biz_abn", "51 824 753 556");
    std::optional<AuthService::LogOutOutcome> outcome;
    // Neither backup nor reset is held here, so the fake books answer at once and the outcome is
    // known when logOut returns.
    auth->logOut(books, [&](AuthService::LogOutOutcome result) { outcome = result; });
    EXPECT_EQ(outcome, AuthService::LogOutOutcome::ended);
    EXPECT_EQ(books.backupReasons, std::vector<std::string>{"before-logout"});
    EXPECT_FALSE(auth->isAuthenticated());
    EXPECT_FALSE(auth->currentUser());
    EXPECT_FALSE(auth->currentBusiness());
    EXPECT_FALSE(auth->currentMembership());
    EXPECT_TRUE(auth->userBusinesses().empty());
    EXPECT_TRUE(auth->cloudBusinessIds().empty());
    EXPECT_FALSE(settings.contains(AuthService::cloudBusinessIdsKey));
    EXPECT_FALSE(settings.contains(AuthService::onboardedKey));
    // The version was 7 in SetUp. It has to go back along with the cloud ids and the last-synced
    // mark, or the next workspace would start from the old one's sync position.
    EXPECT_EQ(settings.integerValue(AuthService::syncServerVersionKey), 0);
    EXPECT_EQ(services.lastSyncedCleared, 1);
    EXPECT_EQ(services.memoryResets, 1);
    EXPECT_EQ(books.resets, 1);
    EXPECT_FALSE(auth->getAuthToken());
    // The expected snapshot is built with the same clock, which has not moved, so the two can be
    // compared as a whole.
    EXPECT_EQ(widgets.loadSnapshot(), WidgetSnapshot::defaultSnapshot(clock.now()));
    // The business profile goes with the books (the next workspace's invoices must not print it);
    // the account history stays.
    for (const std::string_view key : AuthService::businessProfileKeys) EXPECT_FALSE(settings.contains(key)) << key;
    EXPECT_EQ(auth->loadStoredBusinesses(), std::vector<Business>{business});
    EXPECT_EQ(auth->loadStoredMemberships().size(), 1u);

    // Business and membership are still stored, but without a user record they belong to nobody
    // who is signed in, so a restart opens nothing.
    auto restarted = makeService();
    EXPECT_FALSE(restarted->isAuthenticated());
    EXPECT_FALSE(restarted->currentUser());
}

// The books are emptied on the save queue: the person stays signed in until that is done, and
// books that could not be emptied leave them signed in to them, told so.
TEST_F(LogOutTest, TheWorkspaceEndsOnlyOnceTheBooksAreEmptied) {
    books.holdReset = true;
    std::optional<AuthService::LogOutOutcome> ended;
    auth->logOut(books, [&](AuthService::LogOutOutcome result) { ended = result; });
    // The fake counts the request when it is made, so 1 here means that emptying was asked for,
    // not that it has finished.
    EXPECT_EQ(books.resets, 1);
    EXPECT_FALSE(ended.has_value());
    EXPECT_TRUE(auth->isAuthenticated()) << "not signed out while the books are still there";
    EXPECT_EQ(auth->getAuthToken(), "session-token");

    ASSERT_TRUE(books.heldReset);
    // Answering false reports that the books were not emptied. The outcome is notEmpty's
    // counterpart to a failed backup: user, business and profile settings stay as they were, and
    // logging out can be tried again.
    std::exchange(books.heldReset, nullptr)(false);
    EXPECT_EQ(ended, AuthService::LogOutOutcome::notEmptied);
    EXPECT_TRUE(auth->isAuthenticated());
    EXPECT_EQ(auth->currentBusiness(), business);
    EXPECT_EQ(services.memoryResets, 0);
    EXPECT_EQ(settings.textValue(AuthService::businessNameKey), "Shop");

    // holdReset is still on, so the second attempt parks a new callback in the slot that the
    // exchange cleared.
    auth->logOut(books, [&](AuthService::LogOutOutcome result) { ended = result; });
    // This time the answer is true, and the token and the services' memory are cleared on that
    // answer. The memory count of 1 shows that the failed attempt added nothing to it.
    std::exchange(books.heldReset, nullptr)(true);
    EXPECT_EQ(ended, AuthService::LogOutOutcome::ended);
    EXPECT_FALSE(auth->isAuthenticated());
    EXPECT_FALSE(auth->getAuthToken());
    EXPECT_EQ(services.memoryResets, 1);
}

}  // namespace
}  // namespace vorstel
