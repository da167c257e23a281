/*
 * Drives the cloud push of the books against a fake worker and checks what is sent, what is stored
 * and what is logged. A push seals the store's book, posts it with the last known server version,
 * and then updates that version, the last-sync times and the audit log according to the answer. A
 * version conflict leads to one pull, a merge and one retry, while a key mismatch ends the push.
 * Scripted answers stand in for the worker's own rules and are used up in order. Timed work runs
 * on a manual queue that the tests advance.
 */
#include "sync/CloudSyncFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;
using Scripted = FakeCloudWorker::Scripted;

// Adds to the shared fixture a book of known size and a way to read back what was sent. The five
// record counts all differ, so a count written under the wrong label would show in the audit text.
class CloudPushTest : public CloudSyncFixture {
protected:
    // 3 transactions, 1 recurring item, 2 invoices, 4 people and 7 journal entries.
    void layOutBook() {
        StoreTestAccess access{*store};
        access.setTransactions(
            {expense("Flour", 12.5, day(-1)), expense("Sugar", 4, day(-2)), expense("Butter", 9, day(-3))});
        RecurringItem rent;
        rent.id = Uuid::random();
        rent.name = "Rent";
        rent.amount = 900;
        access.setRecurringItems({rent});
        access.setInvoices({sentInvoice("INV-1", 100), sentInvoice("INV-2", 200)});
        std::vector<Person> people;
        for (const char* name : {"Ana", "Ben", "Cleo", "Dev"}) {
            Person person;
            person.id = Uuid::random();
            person.displayName = name;
            people.push_back(person);
        }
        access.setPeople(people);
        std::vector<JournalEntry> entries(7);
        for (auto& entry : entries) entry.id = Uuid::random();
        access.setJournalEntries(entries);
    }

    // The payload inside the envelope the worker was last sent.
    AccountingSyncPayload lastSentPayload() {
        // Undoes the push step by step: base64 text, then the sealed box opened with this device's
        // sync key, then the ledger decoded from plain text. It needs at least one request to have
        // reached the worker, and it opens only while the key that sealed it is still in secrets.
        const auto sent = worker.syncRequests();
        EXPECT_FALSE(sent.empty());
        auto box = json::base64Decode(sent.back().body["ciphertext"].get<std::string>());
        auto opened = SyncCrypto(secrets).open(*box);
        EXPECT_TRUE(opened.ok());
        const auto& plain = opened.value();
        return CloudSyncService::decodeLedger(std::string(plain.begin(), plain.end()), clock->now()).value();
    }
};

// The triggers fall at 0, 500 and 1000ms of queue time, and each restarts the two-second wait, so
// the push is due at 3000ms. Advancing 1999ms reaches 2999ms, where nothing may be sent yet; one
// more millisecond releases it.
TEST_F(CloudPushTest, ThreeTriggersHalfASecondApartPushOnceTwoSecondsAfterTheLast) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) mainQueue.advance(500ms);
        service->triggerDebouncedSync(*store, businessId(), userId(), 2.0);
    }
    mainQueue.advance(1999ms);
    // Queue time stands still here. The real pause gives a request sent too early the chance to
    // reach the worker before the check.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(worker.syncRequests().empty()) << "still inside the quiet interval";
    mainQueue.advance(1ms);
    ASSERT_TRUE(runUntil([&] { return service->getAuditLog().size() == 1; }));
    EXPECT_EQ(worker.syncRequests().size(), 1u);
    // Goes well past the moments at which the first two triggers would have fired, to show that
    // they left nothing behind.
    mainQueue.advance(5000ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(worker.syncRequests().size(), 1u);
}

TEST_F(CloudPushTest, NothingIsSentWithSyncOffOrWithoutAToken) {
    settings.setBool("vorstel_cloud_sync_enabled", false);
    // Set by hand so that the check after the push proves something: a push refused early must
    // still clear the flag.
    StoreTestAccess{*store}.setIsSyncing(true);
    EXPECT_EQ(push(), false);
    EXPECT_FALSE(store->isSyncing());
    settings.remove("vorstel_cloud_sync_enabled");
    EXPECT_TRUE(service->isCloudSyncEnabled()) << "absent means on";

    account.token.reset();
    StoreTestAccess{*store}.setIsSyncing(true);
    EXPECT_EQ(push(), false);
    EXPECT_FALSE(store->isSyncing());
    EXPECT_TRUE(worker.syncRequests().empty());
    EXPECT_TRUE(service->getAuditLog().empty());
    const auto lines = logs.lines();
    // Exactly one line for two refused pushes: the one with sync turned off stops without
    // reporting a missing token.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[CloudSyncService] No stored auth token — refusing to sync."), 1);
}

TEST_F(CloudPushTest, AnAcceptedPushSendsTheSealedBookAndRecordsItsCounts) {
    layOutBook();
    Business renamed = store->currentBusiness();
    renamed.id = businessId();
    renamed.name = "Corner Bakery & Cafe";  // a profile edit the account service has not seen
    StoreTestAccess{*store}.setCurrentBusiness(renamed);
    StoreTestAccess{*store}.setIsSyncing(true);

    ASSERT_EQ(push(), true);
    const auto sent = worker.syncRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].authorization, "Bearer test-token");
    EXPECT_EQ(sent[0].contentType, "application/json");
    EXPECT_EQ(sent[0].body["keyId"], SyncCrypto(secrets).existingKeyId().value());
    EXPECT_EQ(sent[0].body["businessId"], businessId().text());
    // Nothing has been accepted yet, so the first push claims version 0. The worker answers with
    // 1, which is stored and sent by the second push, and that one brings back 2.
    EXPECT_EQ(sent[0].body["knownVersion"], 0);
    const auto payload = lastSentPayload();
    EXPECT_EQ(payload.transactions.size(), 3u);
    EXPECT_EQ(payload.journalEntries.size(), 7u);
    ASSERT_TRUE(payload.business.has_value());
    EXPECT_EQ(payload.business->name, "Corner Bakery & Cafe") << "the store's business, not the account's";

    EXPECT_EQ(service->storedServerVersion(), 1);
    const auto log = service->getAuditLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].success);
    EXPECT_EQ(log[0].action, "PUSH");
    EXPECT_EQ(log[0].recordCounts, "tx:3, rec:1, inv:2, people:4, je:7");
    EXPECT_EQ(log[0].timestamp, clock->now());
    EXPECT_EQ(store->lastSyncedAt(), clock->now());
    EXPECT_EQ(service->lastSyncedAt(), clock->now());
    EXPECT_FALSE(store->isSyncing());

    ASSERT_EQ(push(), true);
    const auto both = worker.syncRequests();
    ASSERT_EQ(both.size(), 2u);
    // Each push carries a new key of its own, so the second is not taken for a repeat of the
    // first.
    EXPECT_NE(both[0].idempotencyKey, both[1].idempotencyKey);
    EXPECT_TRUE(Uuid::parse(both[1].idempotencyKey).has_value());
    EXPECT_EQ(both[1].body["knownVersion"], 1);
    EXPECT_EQ(service->storedServerVersion(), 2);
}

TEST_F(CloudPushTest, FailedPushesRecordTheShortCountsAndOnlyARefusedSignInForgetsTheLastSync) {
    layOutBook();
    // Both the service and the store keep a last-sync time. Both are filled first, so that the 500
    // can be seen to keep them and the 401 to clear them.
    service->setLastSyncedAt(clock->now());
    StoreTestAccess{*store}.setLastSyncedAt(clock->now());

    worker.scriptSync(Scripted{.status = 500, .body = "{}"});
    EXPECT_EQ(push(), false);
    EXPECT_TRUE(logs.contains("[CloudSyncService] Cloud sync returned non-200 status: 500"));
    EXPECT_EQ(service->lastSyncedAt(), clock->now()) << "a 500 keeps the last sync";
    EXPECT_EQ(store->lastSyncedAt(), clock->now());

    worker.scriptSync(Scripted{.status = 401, .body = "{}"});
    EXPECT_EQ(push(), false);
    EXPECT_FALSE(settings.doubleValue("vorstel_last_synced_at").has_value());
    EXPECT_EQ(store->lastSyncedAt(), std::nullopt);

    const auto log = service->getAuditLog();
    ASSERT_EQ(log.size(), 2u);
    for (const auto& record : log) {
        EXPECT_FALSE(record.success);
        // The book also has people and journal entries, but a failed record leaves them out; the
        // accepted push lists all five counts.
        EXPECT_EQ(record.recordCounts, "tx:3, rec:1, inv:2");
    }
}

TEST_F(CloudPushTest, AnySuccessfulStatusIsAcceptedAndOnlyAnIntegerVersionIsKept) {
    service->setStoredServerVersion(4);
    // The rows run in order and share the stored version, so each expects what the earlier ones
    // left. From 4, a reported 3 is ignored and 9 is taken. From 9, a step of 1,000,000 to 1000009
    // is still accepted, while 1000010 is one too far.
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"{}", 4},
        {R"({"serverVersion":"9"})", 4},
        {R"({"serverVersion":9.5})", 4},
        {"[9]", 4},
        {"not json", 4},
        {R"({"serverVersion":3})", 4},
        {R"({"serverVersion":9})", 9},
        // A hostile or broken worker's version far beyond any this device has seen is not kept.
        {R"({"serverVersion":9223372036854775807})", 9},
        {R"({"serverVersion":1000010})", 9},
        {R"({"serverVersion":1000009})", 1000009}};
    for (const auto& [body, expected] : cases) {
        // The status is 202 and not 200, and a body without a usable version still counts as a
        // successful push.
        worker.scriptSync(Scripted{.status = 202, .body = body});
        EXPECT_EQ(push(), true) << body;
        EXPECT_EQ(service->storedServerVersion(), expected) << body;
    }
}

TEST_F(CloudPushTest, AVersionConflictMergesTheWorkersCopyUnderTheLocalRecordsAndPushesOnce) {
    Transaction shared = expense("Flour", 12.5, day(-1));
    StoreTestAccess{*store}.setTransactions({shared});
    Transaction changedThere = shared;
    changedThere.amount = 999;
    const Transaction onlyThere = expense("Oven repair", 300, day(-5));
    AccountingSyncPayload copy = payloadWith({changedThere, onlyThere});
    // The payload says 4 while the worker holds the copy as version 5. The retry must send 5,
    // which shows that the number comes from the worker's answer and not from inside the sealed
    // book.
    copy.knownVersion = 4;
    // The copy is filed under this device's own key id. With another id the worker would answer
    // with a key mismatch and no merge would be tried.
    worker.putCopy(businessId().text(),
                   {userId().text(), sealedCopy(copy, syncKey()), SyncCrypto(secrets).existingKeyId().value(), 5});

    ASSERT_EQ(push(), true);
    EXPECT_EQ(worker.restoreQueries().size(), 1u);
    const auto sent = worker.syncRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].body["knownVersion"], 5) << "the retry knows the pulled version";
    EXPECT_TRUE(logs.contains("[CloudSyncService] Version conflict — pulling server state before retry."));

    ASSERT_EQ(store->transactions().size(), 2u);
    const auto& kept = *std::find_if(store->transactions().begin(), store->transactions().end(),
                                     [&](const Transaction& t) { return t.id == shared.id; });
    EXPECT_EQ(kept.amount, 12.5) << "the local record wins";
    EXPECT_TRUE(std::any_of(store->transactions().begin(), store->transactions().end(),
                            [&](const Transaction& t) { return t.id == onlyThere.id; }));
    EXPECT_EQ(backups.reasons, std::vector<std::string>{"before-restore"}) << "a safety copy came first";
    // The retry seals the book again after the merge, so it carries both the local record and the
    // one found only on the worker.
    EXPECT_EQ(lastSentPayload().transactions.size(), 2u);

    const auto log = service->getAuditLog();
    ASSERT_EQ(log.size(), 1u) << "the first attempt writes no record";
    EXPECT_TRUE(log[0].success);
    // The retry was accepted on top of version 5, so the worker moved on to 6.
    EXPECT_EQ(service->storedServerVersion(), 6);
}

TEST_F(CloudPushTest, AConflictIsNotPushedOverWhenTheMergeIsRefused) {
    const Transaction local = expense("Flour", 12.5, day(-1));
    StoreTestAccess{*store}.setTransactions({local});
    worker.putCopy(businessId().text(),
                   {userId().text(), sealedCopy(payloadWith({expense("Oven", 3, day(-2))}), syncKey()),
                    SyncCrypto(secrets).existingKeyId().value(), 5});
    // A merge first needs a safety copy of the local book. With that failing, the merge is
    // refused, the local record stays as it was, and the push ends with one record in the audit
    // log.
    backups.succeed = false;
    EXPECT_EQ(push(), false);
    EXPECT_EQ(worker.syncRequests().size(), 1u) << "no retry over a copy that was not merged";
    ASSERT_EQ(store->transactions().size(), 1u);
    EXPECT_EQ(service->getAuditLog().size(), 1u);
    EXPECT_FALSE(store->isSyncing());
}

TEST_F(CloudPushTest, ASecondConflictGivesUpWithOneFailedRecord) {
    // A 409 whose body cannot be read is handled as a version conflict, so the push still pulls
    // once and tries again. This test puts no copy on the worker, and an empty pull does not
    // prevent the retry, unlike a refused merge.
    worker.scriptSync(Scripted{.status = 409, .body = "not json"});
    worker.scriptSync(Scripted{.status = 409, .body = R"({"error":"version_conflict"})"});
    EXPECT_EQ(push(), false);
    EXPECT_EQ(worker.syncRequests().size(), 2u);
    EXPECT_EQ(worker.restoreQueries().size(), 1u);
    const auto log = service->getAuditLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].success);
    EXPECT_TRUE(
        logs.contains("[CloudSyncService] Cloud sync still conflicting after one retry — giving up until next write."));
}

TEST_F(CloudPushTest, AKeyMismatchIsNeverOverwrittenAndLeavesNoRecord) {
    for (bool onRetry : {false, true}) {
        SCOPED_TRACE(onRetry ? "on the retry" : "at once");
        // Each round starts afresh, since a mismatch flag left by the first could otherwise
        // satisfy the check in the second.
        rebuild();
        // This answer names no error, so it counts as a version conflict and leads to the retry,
        // which then meets the mismatch scripted below.
        if (onRetry) worker.scriptSync(Scripted{.status = 409, .body = "{}"});
        worker.scriptSync(Scripted{.status = 409, .body = R"({"error":"key_mismatch"})"});
        EXPECT_EQ(push(), false);
        EXPECT_TRUE(service->hasKeyMismatch());
        EXPECT_TRUE(service->getAuditLog().empty());
        EXPECT_TRUE(logs.contains("[CloudSyncService] Backup was sealed by a different key — refusing to overwrite."));
    }
    // The worker's own rule: a copy stored under another key id.
    rebuild();
    // Nothing is scripted this time: the fake worker compares the key ids itself, and this one
    // differs from the device's.
    worker.putCopy(businessId().text(), {userId().text(), "AAAA", std::string(64, 'f'), 3});
    EXPECT_EQ(push(), false);
    EXPECT_TRUE(service->hasKeyMismatch());
}

TEST_F(CloudPushTest, TheAuditLogKeepsTheNewestFifty) {
    std::vector<Uuid> ids;
    for (int i = 0; i < 51; ++i) {
        ids.push_back(Uuid::random());
        service->appendAuditRecord(
            SyncAuditRecord{ids.back(), businessId(), userId(), clock->now(), "PUSH", "tx:0, rec:0, inv:0", false});
    }
    const auto log = service->getAuditLog();
    // Records are kept newest first. Of ids 0 to 50 the oldest, ids[0], falls out, which leaves
    // ids[50] at the front and ids[1] at the back.
    ASSERT_EQ(log.size(), 50u);
    EXPECT_EQ(log.front().id, ids.back());
    EXPECT_EQ(log.back().id, ids[1]);

    // A stored log that cannot be read counts as empty, and the next append starts a new list in
    // its place.
    settings.setData("vorstel_sync_audit_log_v1", {'x'});
    EXPECT_TRUE(service->getAuditLog().empty());
    service->appendAuditRecord(log.front());
    EXPECT_EQ(service->getAuditLog(), std::vector<SyncAuditRecord>{log.front()});
}

TEST_F(CloudPushTest, OnlyHttpsAddressesAreSentTo) {
    for (const char* address : {"http://evil.example", "file:///etc/passwd", "javascript:", "ftp://127.0.0.1/x"}) {
        settings.setText("vorstel_cloud_backend_url", address);
        EXPECT_EQ(push(), false) << address;
        EXPECT_TRUE(logs.contains(std::string("[CloudSyncService] Refusing to send the books to ") + address))
            << address;
        // The two levels are checked apart: the pull must give an answer, and that answer must
        // hold no copy.
        std::optional<std::optional<AccountingRestoreResponse>> pulled = pull();
        ASSERT_TRUE(pulled.has_value());
        EXPECT_FALSE(pulled->has_value()) << address;
    }
    EXPECT_TRUE(worker.syncRequests().empty());
    EXPECT_TRUE(worker.restoreQueries().empty());
    // An address is refused before anything is attempted, so it leaves a log line but no audit
    // record, unlike a failed transfer.
    EXPECT_TRUE(service->getAuditLog().empty());
}

TEST_F(CloudPushTest, ATransferThatFailsIsTheOfflineLine) {
    // The first scripted answer is held back for 1000ms, well beyond the 200ms passed here. The
    // three scripts are used up in the order of the names in the loop below.
    rebuild(200ms);
    worker.scriptSync(Scripted{.status = 200, .body = "{}", .delay = 1000ms});
    worker.scriptSync(Scripted{.status = 200, .dropConnection = true});
    worker.scriptSync(Scripted{.status = 200, .endlessBody = true});
    for (const char* what : {"slow worker", "dropped connection", "endless body"}) {
        // Each round must write the offline line itself; without clearing, the line from the round
        // before would satisfy the check.
        logs.clear();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(push(), false) << what;
        // An endless body would never finish by itself, so the push has to give up on its own for
        // this bound to hold.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << what;
        EXPECT_TRUE(logs.contains("[CloudSyncService] Cloud sync offline: ")) << what;
    }
    const auto log = service->getAuditLog();
    ASSERT_EQ(log.size(), 3u);
    for (const auto& record : log) EXPECT_FALSE(record.success);
}

TEST_F(CloudPushTest, WithoutASyncKeyNothingIsSentAndTheKeyIsMarkedMissing) {
    ASSERT_TRUE(secrets.remove("com.vorstel.sync", "com.vorstel.sync-key").ok());
    EXPECT_EQ(push(), false);
    EXPECT_TRUE(service->isKeyUnavailable());
    EXPECT_TRUE(worker.syncRequests().empty());
    EXPECT_TRUE(logs.contains("[CloudSyncService] No sync key on this computer — refusing to push."));
    // Enrolling puts a sync key back in secrets. The next push can seal again, and its success
    // also clears the mark for the missing key.
    service->enrollSyncKey();
    EXPECT_EQ(push(), true);
    EXPECT_FALSE(service->isKeyUnavailable());
}

// The store's manual sync over the real service.
TEST_F(CloudPushTest, TheStoresManualSyncTurnsEachOutcomeIntoItsStatus) {
    using Kind = AccountingStore::CloudSyncStatus::Kind;
    const auto sync = [&] {
        std::optional<AccountingStore::CloudSyncStatus> status;
        store->syncWithCloud([&](AccountingStore::CloudSyncStatus s) { status = s; });
        runUntil([&] { return status.has_value(); });
        // If the callback does not come, the result is a failure with the text "no answer". It
        // equals none of the statuses expected below, so a silent sync fails the test and cannot
        // pass for a real outcome.
        return status.value_or(AccountingStore::CloudSyncStatus{Kind::failed, "no answer"});
    };
    EXPECT_EQ(sync(), (AccountingStore::CloudSyncStatus{Kind::success, {}}));

    worker.scriptSync(Scripted{.status = 500});
    EXPECT_EQ(sync(), (AccountingStore::CloudSyncStatus{
                          Kind::failed, "Could not sync with the cloud. Please check your network connection."}));

    ASSERT_TRUE(secrets.remove("com.vorstel.sync", "com.vorstel.sync-key").ok());
    EXPECT_EQ(sync(), (AccountingStore::CloudSyncStatus{Kind::keyMissing, {}}));
    // The key must be back before the next case: without one the sync would end as keyMissing and
    // would not reach the scripted answer.
    service->enrollSyncKey();

    worker.scriptSync(Scripted{.status = 409, .body = R"({"error":"key_mismatch"})"});
    EXPECT_EQ(sync(), (AccountingStore::CloudSyncStatus{Kind::keyMismatch, {}}));
    EXPECT_FALSE(store->isSyncing());

    accounts.business.reset();
    EXPECT_EQ(sync(), (AccountingStore::CloudSyncStatus{Kind::failed, "No active business selected."}));
    // The business is still missing from the case above, yet the expected status is
    // unauthenticated: the missing cloud user id takes precedence over the missing business.
    accounts.user->cloudUserId.reset();
    EXPECT_EQ(sync(), (AccountingStore::CloudSyncStatus{Kind::unauthenticated, {}}));
}

}  // namespace
}  // namespace vorstel::testing
