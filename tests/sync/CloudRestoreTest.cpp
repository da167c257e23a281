/*
 * Drives the cloud restore end to end against a local worker and checks what becomes of the books,
 * the account and the stored server version. The restore tests place a sealed copy in the worker
 * or script a raw reply, then call restore() or pull() and wait for the callback. pull() fetches
 * and opens a copy; restore() goes on to apply it to the store and have the account adopt it.
 * SetUp takes a digest of the seeded books, which the failure cases compare against. The last two
 * tests read JSON values without a worker.
 */
#include "sync/AnyCodable.h"
#include "sync/CloudSyncFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;
using Scripted = FakeCloudWorker::Scripted;

class CloudRestoreTest : public CloudSyncFixture {
protected:
    // The order matters: the base class builds the store, one transaction goes in, then the digest
    // is taken. A digest taken before the seeding would make expectBooksUntouched fail on
    // untouched books.
    void SetUp() override {
        CloudSyncFixture::SetUp();
        StoreTestAccess{*store}.setTransactions({local});
        digestBefore = booksDigest(*store);
    }

    // A copy of this business sealed with this computer's key, held by the worker as version 7.
    void workerHolds(const AccountingSyncPayload& payload, std::int64_t version = 7) {
        // syncKey() and existingKeyId().value() both need the key enrolled in SetUp, so a test
        // that removes the key has to call this first.
        worker.putCopy(businessId().text(), {userId().text(), sealedCopy(payload, syncKey()),
                                             SyncCrypto(secrets).existingKeyId().value(), version});
    }
    AccountingSyncPayload cloudCopy() {
        AccountingSyncPayload copy =
            payloadWith({expense("Oven", 300, day(-3)), expense("Tiles", 40, day(-2)), expense("Paint", 25, day(-1))});
        // The payload has its own copy of the business, so this name reaches the store or the
        // account only through an applied restore.
        copy.business->name = "Corner Bakery (cloud)";
        return copy;
    }
    void expectBooksUntouched(const std::string& label) {
        EXPECT_EQ(booksDigest(*store), digestBefore) << label;
        EXPECT_TRUE(account.adopted.empty()) << label;
        EXPECT_FALSE(store->isSyncing()) << label;
    }

    // One object serves the books and, in the first test, the cloud copy, so both hold the very
    // same record and not a lookalike.
    const Transaction local = expense("Flour", 12.5, day(-1));
    std::string digestBefore;
};

TEST_F(CloudRestoreTest, ASealedCopyOfThisBusinessReplacesTheBooksAndIsAdoptedAfterwards) {
    // A copy holding what the books hold: a copy that lacks some of it asks first (the store's test).
    AccountingSyncPayload copy = cloudCopy();
    copy.transactions.push_back(local);
    workerHolds(copy);
    const auto outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->success);
    // Three transactions from cloudCopy() plus `local` make 4.
    EXPECT_EQ(outcome->message, "Restored 4 transactions and your ledger successfully.");
    ASSERT_EQ(store->transactions().size(), 4u);
    EXPECT_EQ(store->currentBusiness().name, "Corner Bakery (cloud)");
    ASSERT_EQ(account.adopted.size(), 1u);
    EXPECT_EQ(account.adopted[0].business.name, "Corner Bakery (cloud)");
    EXPECT_EQ(account.adopted[0].user.id, userId());
    EXPECT_EQ(service->storedServerVersion(), 7);
    EXPECT_EQ(service->lastSyncedAt(), clock->now());
    EXPECT_FALSE(store->isSyncing());
    EXPECT_EQ(worker.restoreQueries(), std::vector<std::string>{businessId().text() + "|" + userId().text()});
}

TEST_F(CloudRestoreTest, RepliesWithoutAUsableCopyLeaveTheBooksAsTheyWere) {
    // A well-formed but unsealed ledger. It must be refused, and its version 17 must not be stored
    // either: the loop expects 0 for it too.
    const nlohmann::json plainBook = {
        {"success", true},
        {"serverVersion", 17},
        {"transactions", nlohmann::json::array()},
        {"ledger", nlohmann::json::parse(CloudSyncService::encodeLedger(cloudCopy()).value())}};
    struct Case {
        const char* name;
        Scripted reply;
        const char* line;  // a line the pull writes, or nothing
    };
    // A 200 status is not enough: a reply without a success key, with exists false or without
    // sealed content fails with the same message as a 404. The log line is what tells some of the
    // cases apart.
    const std::vector<Case> cases{
        {"404", {.status = 404, .body = "{}"}, nullptr},
        {"500", {.status = 500, .body = "{}"}, nullptr},
        {"204", {.status = 204, .body = ""}, nullptr},
        {"no success key", {.status = 200, .body = R"({"exists":true})"}, nullptr},
        {"exists false", {.status = 200, .body = R"({"success":true,"exists":false})"}, nullptr},
        {"success alone", {.status = 200, .body = R"({"success":true})"}, "held no sealed copy"},
        {"plain records", {.status = 200, .body = plainBook.dump()}, "held no sealed copy"},
        {"dropped connection", {.status = 200, .dropConnection = true}, "Cloud restore offline: "},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so a line logged by an earlier case would otherwise satisfy
        // the check for a later one.
        logs.clear();
        worker.scriptRestore(c.reply);
        const auto outcome = restore();
        ASSERT_TRUE(outcome.has_value()) << c.name;
        EXPECT_FALSE(outcome->success) << c.name;
        EXPECT_EQ(outcome->message, "Could not retrieve backup from the cloud. Please check your internet connection.")
            << c.name;
        expectBooksUntouched(c.name);
        EXPECT_EQ(service->storedServerVersion(), 0) << c.name;
        if (c.line) {
            EXPECT_TRUE(logs.contains(c.line)) << c.name;
        }
        // With no sealed content there is nothing to decrypt, so these replies must not be
        // reported as a wrong key.
        EXPECT_FALSE(logs.contains("Restore decrypt failed")) << c.name;
    }
}

TEST_F(CloudRestoreTest, ACopySealedByAnotherKeyIsReportedAndTheNextPullClearsTheFlag) {
    crypto::SymmetricKey otherKey{};
    otherKey.fill(9);
    // The copy is filed under the right business and user; the key is the thing that differs from
    // the enrolled one.
    worker.putCopy(businessId().text(), {userId().text(), sealedCopy(cloudCopy(), otherKey), "other", 7});
    const auto outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->message,
              "The cloud backup was sealed by a different key. Cloud copies open only on the computer that made them.");
    EXPECT_TRUE(service->lastRestoreFailedOnKey());
    EXPECT_TRUE(
        logs.contains("[CloudSyncService] Restore decrypt failed: This backup was sealed with a different sync "
                      "key and cannot be read on this computer."));
    expectBooksUntouched("another key");

    workerHolds(cloudCopy());
    // The outer optional says that the callback ran, the inner one that a copy was opened. A
    // successful pull is enough to clear the flag, without applying anything to the books.
    ASSERT_TRUE(pull().value().has_value());
    EXPECT_FALSE(service->lastRestoreFailedOnKey());
}

TEST_F(CloudRestoreTest, WithoutTheSyncKeyTheRestoreAsksForTheConnection) {
    workerHolds(cloudCopy());
    // Removed after the copy was sealed and the service built, so the service has to notice at
    // restore time that the key is gone.
    ASSERT_TRUE(secrets.remove("com.vorstel.sync", "com.vorstel.sync-key").ok());
    const auto outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->message, "Could not retrieve backup from the cloud. Please check your internet connection.");
    // A missing key is not a mismatched key: the flag stays down and the user gets the general
    // message.
    EXPECT_FALSE(service->lastRestoreFailedOnKey());
    expectBooksUntouched("no key");
}

TEST_F(CloudRestoreTest, ACopyOfAnotherBusinessIsRefused) {
    AccountingSyncPayload foreign = cloudCopy();
    // The copy is sealed with the right key and filed under this business, so the id inside the
    // payload is the one thing that gives it away.
    foreign.businessId = Uuid::random();
    workerHolds(foreign);
    const auto outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->success);
    EXPECT_TRUE(logs.contains("[CloudSyncService] Refusing a cloud copy of another business"));
    expectBooksUntouched("another business");
}

TEST_F(CloudRestoreTest, TheServerVersionIsStoredButNeverLowered) {
    workerHolds(cloudCopy(), 17);
    ASSERT_TRUE(pull().value().has_value());
    EXPECT_EQ(settings.integerValue("vorstel_sync_server_version"), 17);
    // The older copy still opens and is delivered, but the stored number stays at the higher of 17
    // and 12.
    workerHolds(cloudCopy(), 12);
    ASSERT_TRUE(pull().value().has_value());
    EXPECT_EQ(service->storedServerVersion(), 17);
}

TEST_F(CloudRestoreTest, ARefusedApplyReportsFailureAndAdoptsNothing) {
    workerHolds(cloudCopy());
    // The cloud copy itself is good; the safety copy of the present books fails. Books are not
    // replaced without one, and the account adopts nothing because adoption follows a successful
    // apply.
    backups.succeed = false;
    const auto outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->message, CloudSyncService::safetyCopyFailedSentence);
    expectBooksUntouched("safety copy failed");
}

TEST_F(CloudRestoreTest, TheRestoreNeedsACloudSignInAndABusiness) {
    accounts.user->cloudUserId.reset();
    auto outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->message, "Please connect your cloud account first to restore cloud backups.");
    accounts.user->cloudUserId = "cloud-user-1";
    accounts.business.reset();
    outcome = restore();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->message, "No cloud backups found for your cloud account.");
    // Both refusals come before any request is sent.
    EXPECT_TRUE(worker.restoreQueries().empty());

    // The account's first cloud business goes before the open one.
    const Uuid cloudId = Uuid::random();
    // No business is open from here on, so businessId() must not be called: it dereferences
    // accounts.business. Of the two ids only the first is queried.
    account.cloudIds = {cloudId, Uuid::random()};
    outcome = restore();
    ASSERT_EQ(worker.restoreQueries().size(), 1u);
    EXPECT_EQ(worker.restoreQueries()[0], cloudId.text() + "|" + userId().text());
}

TEST_F(CloudRestoreTest, WithoutATokenNothingIsAskedFor) {
    account.token.reset();
    const auto pulled = pull();
    ASSERT_TRUE(pulled.has_value());
    // The callback still runs, with an empty reply, so a caller is not left waiting.
    EXPECT_FALSE(pulled->has_value());
    EXPECT_TRUE(worker.restoreQueries().empty());
    EXPECT_TRUE(logs.contains("[CloudSyncService] No stored auth token — refusing to restore."));
}

TEST(AnyCodable, ReadsTheFirstScalarKindThatFits) {
    const auto read = [](const char* text) { return AnyCodable::from(nlohmann::json::parse(text)); };
    EXPECT_EQ(read("3").intValue(), 3);
    // A fraction is not cut down to 3; it falls through to the floating-point kind.
    EXPECT_EQ(read("3.5").intValue(), std::nullopt);
    EXPECT_EQ(read("3.5").toJson(), 3.5);
    EXPECT_EQ(read("\"3\"").intValue(), std::nullopt);
    EXPECT_EQ(read("\"3\"").toJson(), "3");
    EXPECT_EQ(read("true").toJson(), true);
    // Objects and arrays are not scalars: they read as null instead of failing.
    EXPECT_TRUE(read("{}").isNull());
    EXPECT_EQ(read("{}").toJson().dump(), "null");
    EXPECT_TRUE(read("[1]").isNull());
}

TEST(AccountingRestoreResponse, ReadsTheRepliesOwnKeysAndNeedsSuccess) {
    // Parsing and success are separate: a reply that says success false still parses. The unknown
    // key "extra" is ignored, and the lower-case id comes back in upper case.
    auto reply = AccountingRestoreResponse::fromJson(
        R"({"success":false,"exists":true,"businessId":"5b1d1c1e-aaaa-4000-8000-000000000001","ciphertext":"3q2+7w==",)"
        R"("serverTimestamp":"2026-05-09T10:00:00Z","message":"ok","serverVersion":17,"extra":[1]})");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_FALSE(reply.value().success);
    EXPECT_EQ(reply.value().exists, true);
    EXPECT_EQ(reply.value().businessId->text(), "5B1D1C1E-AAAA-4000-8000-000000000001");
    // The base64 text is already decoded here: "3q2+" gives de ad be and "7w==" gives ef.
    EXPECT_EQ(reply.value().ciphertext, (std::vector<std::uint8_t>{0xde, 0xad, 0xbe, 0xef}));
    EXPECT_EQ(reply.value().message, "ok");
    EXPECT_EQ(reply.value().serverVersion, 17);
    EXPECT_TRUE(reply.value().serverTimestamp.has_value());
    // A null for an optional key is accepted.
    EXPECT_TRUE(AccountingRestoreResponse::fromJson(R"({"success":true,"exists":null})").ok());
    // A missing success key or a value of the wrong type rejects the whole reply; the bad field is
    // not just dropped. "3" as text is no version, and "***" is no base64.
    for (const char* bad : {"{}", "[]", "", R"({"success":"true"})", R"({"success":true,"serverVersion":"3"})",
                            R"({"success":true,"ciphertext":"***"})"})
        EXPECT_FALSE(AccountingRestoreResponse::fromJson(bad).ok()) << bad;
}

}  // namespace
}  // namespace vorstel::testing
