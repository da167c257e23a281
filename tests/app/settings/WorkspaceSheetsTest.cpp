// The two workspace sheets over a cloud and an identity provider the test answers by hand: every
// stage of the restore, the link and its two faces, and a failure that keeps the sheet open.
#include "settings/RestoreWorkspaceModel.h"
#include "settings/SaveWorkspaceModel.h"

#include "app/AppFixture.h"

#include <QSignalSpy>

#include <functional>
#include <utility>
#include <vector>

namespace vorstel::testing {
namespace {

// Keeps the completion instead of running it, so a test can look at the sheet while the sign-in is
// still pending and then choose the answer.
class HandIdentity final : public IdentityProvider {
public:
    bool isAvailable() const override { return true; }
    void requestIdentity(Completion completion) override { pending = std::move(completion); }
    void answer(Result<AuthService::CloudIdentity, IdentityProviderError> result) {
        // The slot is emptied before the completion runs, so a new request made from inside it is
        // not wiped afterwards. Answering without a pending request calls an empty std::function,
        // which throws.
        std::exchange(pending, {})(std::move(result));
    }
    Completion pending;
};

// Requests with a callback are parked until the test runs it, one slot for each kind, so a second
// request of a kind replaces the first. The calls list keeps the order of the steps that tests
// compare; signIn, link and pull leave no entry there and show through their callback, the user id
// or the pulled id.
class HandCloud final : public WorkspaceCloud {
public:
    void signIn(const Identity& identity, std::function<void(AuthService::CloudSignInOutcome)> done) override {
        signedInAs = identity.userId;
        signInDone = std::move(done);
    }
    void link(const Identity&, std::function<void(AuthService::CloudLinkOutcome)> done) override {
        linkDone = std::move(done);
    }
    void enrollSyncKey() override { calls.push_back("enroll"); }
    void reloadBooks() override { calls.push_back("reload"); }
    void pull(const Uuid& businessId, const Uuid&, std::function<void(Pulled)> done) override {
        pulledId = businessId;
        pullDone = std::move(done);
    }
    // The answer is given at once rather than through a callback. The attempt is recorded before
    // it, so a refused restore also shows "apply".
    bool applyRestored(const AccountingRestoreResponse&) override {
        calls.push_back("apply");
        return applyAccepts;
    }
    void adopt(const Business&, const Uuid&, const Identity&) override { calls.push_back("adopt"); }
    void push(std::function<void(AccountingStore::CloudSyncStatus)> done) override {
        calls.push_back("push");
        pushDone = std::move(done);
    }
    void restoreLatest(std::function<void(bool, std::string)> done) override {
        calls.push_back("restore");
        restoreDone = std::move(done);
    }

    std::string signedInAs;
    Uuid pulledId;
    bool applyAccepts = true;
    std::vector<std::string> calls;
    std::function<void(AuthService::CloudSignInOutcome)> signInDone;
    std::function<void(AuthService::CloudLinkOutcome)> linkDone;
    std::function<void(Pulled)> pullDone;
    std::function<void(AccountingStore::CloudSyncStatus)> pushDone;
    std::function<void(bool, std::string)> restoreDone;
};

AuthService::CloudIdentity someone() { return {"001234.abcd", std::nullopt, std::nullopt, "token"}; }

// Only the business is filled in. Its presence is what separates a backup that can be restored
// from one reported as made by an older version.
AccountingRestoreResponse replyWithBusiness() {
    AccountingRestoreResponse reply;
    Business business;
    business.name = "Harbour Bakery";
    reply.business = business;
    return reply;
}

class RestoreWorkspaceTest : public ::testing::Test {
protected:
    // Takes the sheet through sign-in, checking the stage between the identity's answer and the
    // cloud's. It ends with the workspaces handed over in the given order, which decides the one
    // restored.
    void signInWith(std::vector<Uuid> workspaces) {
        sheet.signIn();
        identity.answer(someone());
        EXPECT_EQ(sheet.stage(), "checking");
        EXPECT_EQ(sheet.detail(), "Looking for your backup\u2026");
        cloud.signInDone(AuthService::NeedsSetup{Uuid::random(), std::move(workspaces)});
    }
    HandIdentity identity;
    HandCloud cloud;
    // The sheet works with the two fakes above and the spy watches the sheet, so the declaration
    // order matters: members are built from top to bottom and destroyed in reverse.
    RestoreWorkspaceModel sheet{identity, cloud};
    QSignalSpy closed{&sheet, &RestoreWorkspaceModel::closed};
};

TEST_F(RestoreWorkspaceTest, ACancelledSignInChangesNothing) {
    EXPECT_EQ(sheet.headline(), "Welcome back");
    sheet.signIn();
    identity.answer(makeFailure(IdentityProviderError::cancelled));
    EXPECT_EQ(sheet.stage(), "idle");
    // An empty user id shows that the cloud's signIn was never reached.
    EXPECT_TRUE(cloud.signedInAs.empty());
}

TEST_F(RestoreWorkspaceTest, OneWorkspaceIsFoundAndRestoredThenAdopted) {
    const Uuid first = Uuid::random();
    signInWith({first});
    EXPECT_EQ(sheet.headline(), "Your books are here");
    EXPECT_EQ(sheet.detail(), "Found your workspace, ready to restore.");
    sheet.restore();
    EXPECT_EQ(sheet.stage(), "restoring");
    EXPECT_EQ(cloud.pulledId, first);
    cloud.pullDone({replyWithBusiness(), false});
    // The books are applied before the workspace is adopted, and the sheet closes once both are
    // done.
    EXPECT_EQ(cloud.calls, (std::vector<std::string>{"apply", "adopt"}));
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(RestoreWorkspaceTest, SeveralWorkspacesRestoreTheFirst) {
    const Uuid first = Uuid::random();
    // Three ids make the "3 workspaces" of the text, and the one at the front of the list is
    // pulled.
    signInWith({first, Uuid::random(), Uuid::random()});
    EXPECT_EQ(sheet.detail(),
              "Found 3 workspaces. The most recently saved one comes back now \u2014 Vorstel keeps "
              "one set of books on a device at a time.");
    sheet.restore();
    EXPECT_EQ(cloud.pulledId, first);
}

TEST_F(RestoreWorkspaceTest, NoWorkspaceEnrolsTheKeyAndSaysNoBackup) {
    signInWith({});
    EXPECT_EQ(sheet.stage(), "nothingToRestore");
    EXPECT_EQ(sheet.headline(), "No backup found");
    // The sync key is enrolled although there is nothing to restore, and the sheet stays open to
    // say so.
    EXPECT_EQ(cloud.calls, std::vector<std::string>{"enroll"});
    EXPECT_EQ(closed.size(), 0);
}

TEST_F(RestoreWorkspaceTest, PullFailuresEachHaveTheirStage) {
    struct Case {
        WorkspaceCloud::Pulled pulled;
        const char* stage;
        const char* detail;  // for "failed"
    };
    AccountingRestoreResponse withoutBusiness;
    // A pull without a reply is told apart by its flag: true means the wrong account, false that
    // the backup could not be reached. A reply that came but holds no business is the older-backup
    // case.
    const Case cases[] = {
        {{std::nullopt, true}, "wrongAccount", ""},
        {{std::nullopt, false}, "failed", "Couldn't reach your backup. Check your connection and try again."},
        {{withoutBusiness, false},
         "failed",
         "This backup was made by an older version of Vorstel and can't be restored automatically yet."},
    };
    for (const Case& c : cases) {
        // Each case gets its own sheet, since the previous one has ended in a failure stage. The
        // fakes are shared, but every callback is replaced by the fresh sheet's before the test
        // runs it.
        RestoreWorkspaceModel fresh{identity, cloud};
        fresh.signIn();
        identity.answer(someone());
        cloud.signInDone(AuthService::NeedsSetup{Uuid::random(), {Uuid::random()}});
        fresh.restore();
        cloud.pullDone(c.pulled);
        EXPECT_EQ(fresh.stage(), c.stage);
        // The wrong-account case leaves its detail blank in the table, so the text is compared for
        // "failed" alone.
        if (std::string(c.stage) == "failed") {
            EXPECT_EQ(fresh.detail(), c.detail);
        }
    }
    EXPECT_TRUE(cloud.calls.empty());  // the books were never touched
}

// The store refusing the books (no safety copy) must not leave the restored workspace signed in.
TEST_F(RestoreWorkspaceTest, BooksTheStoreRefusesAdoptNothingAndTheSheetStays) {
    signInWith({Uuid::random()});
    cloud.applyAccepts = false;
    sheet.restore();
    cloud.pullDone({replyWithBusiness(), false});
    // "apply" without "adopt" shows that adoption depends on the store's answer.
    EXPECT_EQ(cloud.calls, std::vector<std::string>{"apply"});
    EXPECT_EQ(sheet.stage(), "failed");
    EXPECT_EQ(sheet.detail(), QString::fromUtf8(RestoreWorkspaceModel::kRefused.data()));
    EXPECT_EQ(closed.size(), 0);
}

TEST_F(RestoreWorkspaceTest, TheSameAccountAlreadyHereReloadsAndCloses) {
    sheet.signIn();
    identity.answer(someone());
    cloud.signInDone(AuthService::Restored{});
    // With this outcome the books are read again from the store, with no pull and no adoption.
    EXPECT_EQ(cloud.calls, std::vector<std::string>{"reload"});
    EXPECT_EQ(closed.size(), 1);
}

class SaveWorkspaceTest : public ::testing::Test {
protected:
    // Checks that the sheet reports linking while the cloud's answer is outstanding, then delivers
    // the outcome under test.
    void link(AuthService::CloudLinkOutcome outcome) {
        sheet.signIn();
        identity.answer(someone());
        EXPECT_TRUE(sheet.linking());
        cloud.linkDone(std::move(outcome));
    }
    HandIdentity identity;
    HandCloud cloud;
    InMemorySettings settings;
    SaveWorkspaceModel sheet{identity, cloud, settings};
    QSignalSpy closed{&sheet, &SaveWorkspaceModel::closed};
};

TEST_F(SaveWorkspaceTest, NotNowRemembersTheAnswer) {
    EXPECT_EQ(sheet.title(), "Keep this safe");
    sheet.notNow();
    // The key is spelt out here, so renaming it in the model, which would lose the answers already
    // stored, fails this test.
    EXPECT_EQ(settings.boolValue("vorstel_declined_apple_link"), true);
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(SaveWorkspaceTest, AFailedLinkShowsWhyAndStaysOnTheLinkFace) {
    link(AuthService::Failed{"Could not verify your Apple ID with the server. Please check your connection."});
    EXPECT_FALSE(sheet.linking());
    EXPECT_FALSE(sheet.error().isEmpty());
    EXPECT_FALSE(sheet.restorePrompt());
    EXPECT_EQ(closed.size(), 0);
}

TEST_F(SaveWorkspaceTest, WithoutCloudBooksThePushClosesOnlyWhenItWorked) {
    // False means the account has no books in the cloud, so this device's books are reloaded and
    // pushed without a question.
    link(AuthService::Linked{false, {}});
    EXPECT_EQ(cloud.calls, (std::vector<std::string>{"reload", "push"}));
    cloud.pushDone({AccountingStore::CloudSyncStatus::Kind::failed, "Could not sync with the cloud."});
    EXPECT_EQ(sheet.error(), "Could not sync with the cloud.");
    EXPECT_EQ(closed.size(), 0);
}

TEST_F(SaveWorkspaceTest, ExistingBooksOfferRestoreOrKeepAndAFailedRestoreStays) {
    // With books already in the cloud the push waits for the person's choice, as it could
    // otherwise get ahead of a restore.
    link(AuthService::Linked{true, {Uuid::random()}});
    EXPECT_TRUE(sheet.restorePrompt());
    EXPECT_EQ(sheet.title(), "Existing books found");
    EXPECT_EQ(cloud.calls, std::vector<std::string>{"reload"});  // nothing pushed yet
    sheet.restoreBooks();
    cloud.restoreDone(false, "Could not retrieve backup from the cloud. Please check your internet connection.");
    EXPECT_EQ(sheet.error(), "Could not retrieve backup from the cloud. Please check your internet connection.");
    EXPECT_EQ(closed.size(), 0);
    // After the failed restore the other choice is still open. A successful push then clears the
    // old error and closes the sheet, once.
    sheet.keepNewWorkspace();
    cloud.pushDone({AccountingStore::CloudSyncStatus::Kind::success, ""});
    EXPECT_EQ(sheet.error(), "");
    EXPECT_EQ(closed.size(), 1);
}

}  // namespace
}  // namespace vorstel::testing
