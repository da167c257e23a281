/*
 * Wires service, store and worker together for the sync tests and turns the service's callbacks
 * into return values. The constructor signs in a user with a business and points the settings at
 * the worker; SetUp then enrols the key and builds the service and the store. push(), pull() and
 * restore() start a request and let runUntil() run the main queue until the callback has filled a
 * local optional. An empty result means that no callback came in time. The store is given a plain
 * pointer to the service, so the store has to go first.
 */
#pragma once
// A store over in-memory books wired to a real CloudSyncService that talks to the fake cloud
// worker on 127.0.0.1 through libcurl, with an injected session token and a sync key in an
// in-memory secret store.

#include "accounts/FakeCloudWorker.h"
#include "platform/HttpClient.h"
#include "platform/SecretStore.h"
#include "store/StoreFixture.h"
#include "support/LogCapture.h"
#include "sync/CloudSyncService.h"
#include "sync/SyncCrypto.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

// The signed-in account as the cloud side sees it, over the store fixture's accounts.
class FakeCloudAccount final : public CloudAccount {
public:
    // Holds a reference, so a user or business that a test changes in `accounts` is seen at the
    // next call.
    explicit FakeCloudAccount(FakeAccounts& accounts) : accounts_(accounts) {}
    std::optional<std::string> token = "test-token";
    // Empty unless a test fills it; the order counts, as a restore asks for the first id.
    std::vector<Uuid> cloudIds;
    struct Adopted {
        Business business;
        User user;
    };
    std::vector<Adopted> adopted;

    std::optional<std::string> authToken() const override { return token; }
    std::optional<User> currentUser() const override { return accounts_.user; }
    std::optional<Business> currentBusiness() const override { return accounts_.business; }
    std::vector<Uuid> cloudBusinessIds() const override { return cloudIds; }
    // Records the call and leaves accounts_ alone, so a test can check how often and with what it
    // was called.
    void adoptRestoredWorkspace(const Business& business, const User& user) override {
        adopted.push_back({business, user});
    }

private:
    FakeAccounts& accounts_;
};

class CloudSyncFixture : public StoreFixture {
protected:
    CloudSyncFixture() : account(accounts) {
        settings.setText(CloudSyncService::customBackendKey, worker.baseAddress());
        User user;
        user.id = Uuid::random();
        user.email = "owner@example.com";
        user.cloudUserId = "cloud-user-1";
        accounts.user = user;
        Business business;
        business.id = Uuid::random();
        business.name = "Corner Bakery";
        accounts.business = business;
    }

    void SetUp() override {
        // syncKey() and the sealing helpers rely on this key. If enrolment fails, the assertion
        // leaves SetUp before anything is built.
        ASSERT_TRUE(SyncCrypto(secrets).enrollKey().ok());
        rebuild();
    }
    // A new service (with the flags it starts with) and a store over it, on the same books.
    void rebuild(std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000)) {
        // The old store points to the old service, which makeService() replaces, so the store is
        // released first.
        store.reset();
        makeService(timeout);
        auto s = services();
        s.cloud = service.get();
        store = std::make_unique<AccountingStore>(s, true);
        finishSaves();
    }
    void TearDown() override {
        store.reset();
        service.reset();
    }

    void makeService(std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000)) {
        // Settings and secrets belong to the fixture, so the stored server version, the device id
        // and the key carry over to a new service. Plain HTTP to the loopback address has to be
        // allowed because the worker is reached that way.
        service = std::make_unique<CloudSyncService>(settings, std::nullopt,
                                                     CloudSyncService::CloudServices{.clock = *clock,
                                                                                     .mainQueue = mainQueue,
                                                                                     .http = http,
                                                                                     .secrets = secrets,
                                                                                     .account = account,
                                                                                     .allowLoopbackHttp = true,
                                                                                     .timeout = timeout});
    }

    // Both need a signed-in business or user: they dereference the optional without a check.
    const Uuid& businessId() const { return accounts.business->id; }
    const Uuid& userId() const { return accounts.user->id; }

    // Runs the main queue until `done()` holds, waiting for the worker's replies; false after 10 s.
    bool runUntil(const std::function<bool()>& done) {
        // Real time, not the injected clock. The limit equals the default request timeout, so a
        // test that waits for a timeout should pass rebuild() a shorter one.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit) {
            // Callbacks arrive through this queue, so it has to run before done() is asked;
            // otherwise done() could not change.
            mainQueue.runPending();
            if (done()) return true;
            mainQueue.waitForPosts(std::chrono::milliseconds(20));
        }
        // A reply posted during the last wait still counts.
        mainQueue.runPending();
        return done();
    }

    // One explicit push, run to its end.
    std::optional<bool> push() {
        std::optional<bool> accepted;
        service->pushBackup(*store, businessId(), userId(), [&](bool result) { accepted = result; });
        runUntil([&] { return accepted.has_value(); });
        return accepted;
    }

    std::optional<std::optional<AccountingRestoreResponse>> pull() {
        std::optional<std::optional<AccountingRestoreResponse>> got;
        // Assigning an empty reply fills the outer optional and leaves the inner one empty. So an
        // empty outer value means no callback, and an empty inner one means a callback without a
        // usable copy.
        service->pullRestore(businessId(), userId(),
                             [&](std::optional<AccountingRestoreResponse> reply) { got = std::move(reply); });
        runUntil([&] { return got.has_value(); });
        return got;
    }

    struct RestoreOutcome {
        bool success = false;
        std::string message;
    };
    std::optional<RestoreOutcome> restore() {
        std::optional<RestoreOutcome> outcome;
        service->restoreLatestCloudBackup(*store, [&](bool success, std::string message) {
            outcome = RestoreOutcome{success, std::move(message)};
        });
        runUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    // A sealed copy of `payload` as the worker would hold it (base64 of the sealed box).
    static std::string sealedCopy(const AccountingSyncPayload& payload, const crypto::SymmetricKey& key) {
        // The ledger goes from payload to JSON text, to bytes, to a sealed box, to base64. The key
        // is a parameter so that a test can seal with one this computer does not have.
        auto text = CloudSyncService::encodeLedger(payload);
        EXPECT_TRUE(text.ok());
        auto sealed = SyncCrypto::sealWith(key, crypto::bytesOf(text.value()));
        EXPECT_TRUE(sealed.ok());
        return json::base64Encode(sealed.value());
    }
    crypto::SymmetricKey syncKey() { return SyncCrypto(secrets).deviceKey().value(); }

    // A payload of this business holding `transactions`.
    AccountingSyncPayload payloadWith(std::vector<Transaction> transactions) {
        AccountingSyncPayload payload;
        payload.businessId = businessId();
        payload.userId = userId();
        payload.transactions = std::move(transactions);
        payload.clientTimestamp = clock->now();
        payload.deviceId = "OTHER-DEVICE";
        // A copy: a test may rename it without touching the signed-in business.
        payload.business = accounts.business;
        return payload;
    }

    // Members are destroyed in reverse order, so the store goes first, then the service, and the
    // worker, client, secrets and account they use go after them.
    FakeCloudWorker worker;
    CurlHttpClient http;
    InMemorySecretStore secrets;
    FakeCloudAccount account;
    LogCapture logs;
    std::unique_ptr<CloudSyncService> service;
    std::unique_ptr<AccountingStore> store;
};

}  // namespace vorstel::testing
