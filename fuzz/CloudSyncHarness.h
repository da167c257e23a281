#pragma once
// Books and a cloud sync service for the targets that feed it the cloud worker's replies: a store
// over in-memory books holding a few records, a sync key in an in-memory secret store, a signed-in
// account with a session token, and a client that answers each path with the bytes the input gives.

#include "FuzzSupport.h"

#include "kit/JsonCoding.h"
#include "ledger/AccountingDatabase.h"
#include "platform/SerialQueue.h"
#include "store/AccountingStore.h"
#include "store/transactions/TransactionOperations.h"
#include "sync/CloudSyncService.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vorstel::fuzzing {

// Answers /api/accounting/sync with the queued replies in turn (then 500) and every restore with
// one reply.
class ScriptedHttp final : public HttpClient {
public:
    std::deque<HttpResponse> syncReplies;
    HttpResponse restoreReply{200, "{}"};
    Result<HttpResponse, HttpError> send(const HttpRequest& request) override {
        std::lock_guard lock(mutex_);
        if (request.method == "GET") return restoreReply;
        if (syncReplies.empty()) return HttpResponse{500, "{}"};
        HttpResponse reply = std::move(syncReplies.front());
        syncReplies.pop_front();
        return reply;
    }

private:
    std::mutex mutex_;
};

// The store's view of the account: nobody signed in, so no save starts a push of its own and only
// the call under test talks to the worker.
class SignedOutAccounts final : public StoreAccounts {
public:
    std::optional<User> currentUser() const override { return std::nullopt; }
    std::optional<Business> currentBusiness() const override { return std::nullopt; }
    void adoptBusiness(const Business&) override {}
    void mirrorSavedReports(const std::vector<SavedReport>&) override {}
};

class CloudSyncHarness : public CloudAccount, public SafetyBackupWriter {
public:
    CloudSyncHarness()
        : database_(AccountingDatabase::makeInMemory(std::make_shared<FakeClock>(clock.now())).value()),
          service(settings, std::nullopt,
                  CloudSyncService::CloudServices{.clock = clock,
                                                  .mainQueue = queue,
                                                  .http = http,
                                                  .secrets = secrets,
                                                  .account = *this,
                                                  .allowLoopbackHttp = false}),
          store(AccountingStore::Services{.database = database_,
                                          .settings = settings,
                                          .clock = clock,
                                          .calendar = Calendar::utc(),
                                          .mainQueue = queue,
                                          .saveQueue = saveQueue_,
                                          .accounts = &storeAccounts_,
                                          .cloud = &service,
                                          .backups = this},
                false) {
        user.id = Uuid::parse("5B1D1C1E-AAAA-4000-8000-000000000002").value();
        user.email = "owner@example.com";
        user.cloudUserId = "cloud-user";
        // Fixed, so a seed can hold a copy of this very business.
        business.id = Uuid::parse("5B1D1C1E-AAAA-4000-8000-000000000001").value();
        business.name = "Harbour Bakery";
        settings.setText(CloudSyncService::customBackendKey, "https://cloud.example");
        if (!SyncCrypto(secrets).enrollKey()) fail("no sync key");
        for (const char* title : {"Flour", "Rent", "Fuel"}) {
            Transaction t;
            t.id = Uuid::random();
            t.title = title;
            t.amount = 12.5;
            t.category = "Supplies";
            t.date = clock.now();
            static_cast<void>(TransactionOperations(store).addTransaction(t));
        }
        settle();
    }
    ~CloudSyncHarness() override { service.stopCloudWork(); }

    // Runs the main queue until `done` holds (the worker answers at once).
    template <class Done>
    void runUntil(Done done) {
        while (!done()) {
            VORSTEL_FUZZ_CHECK(queue.waitForPosts(std::chrono::seconds(10)));
            queue.runPending();
        }
    }
    void settle() {
        queue.advance(std::chrono::milliseconds(1000));
        saveQueue_.waitUntilIdle();
        queue.runPending();
    }
    // The books as they stand: the snapshot's document and the journal.
    std::string digest() const {
        return json::encode(store.currentSnapshot()).value().dump() +
               json::encode(store.journalEntries().toVector()).value().dump();
    }

    // CloudAccount
    std::optional<std::string> authToken() const override { return std::string("token"); }
    std::optional<User> currentUser() const override { return user; }
    std::optional<Business> currentBusiness() const override { return business; }
    std::vector<Uuid> cloudBusinessIds() const override { return {}; }
    void adoptRestoredWorkspace(const Business&, const User&) override { ++adoptions; }
    // SafetyBackupWriter
    void safetySnapshotThen(const AccountingStore&, std::string_view, std::function<void(bool)> done) override {
        done(true);
    }
    bool safetyCopyOfBooksFile(const AccountingDatabase&, std::string_view) override { return true; }

    FakeClock clock{Date::fromReferenceSeconds(800'000'000)};
    InMemorySettings settings;
    InMemorySecretStore secrets;
    ManualMainQueue queue;
    ScriptedHttp http;
    User user;
    Business business;
    int adoptions = 0;

private:
    SignedOutAccounts storeAccounts_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;

public:
    CloudSyncService service;
    AccountingStore store;
};

}  // namespace vorstel::fuzzing
