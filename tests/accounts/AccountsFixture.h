/*
 * Lets a test drive AuthService one step at a time and look at what it asked of its surroundings.
 * The fakes record calls, and FakeBooks can also hold back an answer until the test gives it.
 * Services built by makeService in one test share the fixture's settings, secrets and clock, so a
 * second one starts from what the first left behind. makeService does not pass books, so a test
 * that needs it hands it over itself.
 */
#pragma once
// The account service on in-memory settings and secrets, a fixed clock, a manual main queue and
// fakes of the books and the workspace services.

#include "accounts/AuthService.h"
#include "kit/JsonCoding.h"
#include "support/CountingReloader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorstel::testing {

// Records each call before looking at the hold flag, so a test can see that a call arrived while
// its answer is still pending. With no hold, done runs inside the call itself. There is one slot
// per operation: a second held call replaces the first callback, which then never runs.
class FakeBooks final : public WorkspaceBooks {
public:
    void writeSafetyBackup(std::string_view reason, std::function<void(bool written)> done) override {
        backupReasons.emplace_back(reason);
        if (holdBackup) {
            heldBackup = std::move(done);
            return;
        }
        done(backupSucceeds);
    }
    void resetAllData(std::function<void(bool emptied)> done) override {
        ++resets;
        if (holdReset) {
            heldReset = std::move(done);
            return;
        }
        done(resetSucceeds);
    }
    void openBusiness(const Business& business, std::function<void(std::optional<std::string>)> done) override {
        opened.push_back(business);
        if (holdOpen) {
            heldOpen = std::move(done);
            return;
        }
        // An empty optional means the business opened. There is no failure flag for this call; to
        // test a failure, set holdOpen and call heldOpen with a text.
        done(std::nullopt);
    }
    bool holdOpen = false;  // the answer waits in heldOpen
    std::function<void(std::optional<std::string> failure)> heldOpen;

    // Read only when the backup is not held; a held answer is whatever the test passes to
    // heldBackup. resetSucceeds and heldReset work the same way.
    bool backupSucceeds = true;
    bool resetSucceeds = true;
    bool holdReset = false;  // the answer waits in heldReset
    std::function<void(bool emptied)> heldReset;
    bool holdBackup = false;  // the answer waits in heldBackup
    std::function<void(bool written)> heldBackup;
    std::vector<std::string> backupReasons;
    int resets = 0;
    std::vector<Business> opened;
};

class FakeServices final : public WorkspaceServices {
public:
    void enrollSyncKey() override { ++enrolments; }
    void clearLastSyncedAt() override { ++lastSyncedCleared; }
    void resetLearningMemory() override { ++memoryResets; }

    int enrolments = 0;
    int lastSyncedCleared = 0;
    int memoryResets = 0;
};

class AccountsTest : public ::testing::Test {
protected:
    std::unique_ptr<AuthService> makeService(AuthService::Options options = {}) {
        return std::make_unique<AuthService>(
            AuthService::Dependencies{settings, secrets, clock, *http, queue, services, widgets}, std::move(options));
    }

    template <class T>
    void store(std::string_view key, const T& value) {
        const std::string text = json::encode(value).value().dump();
        // ASSERT_TRUE returns from this helper only, so after a failed write the test body carries
        // on, with the failure recorded.
        ASSERT_TRUE(settings.setData(key, std::vector<std::uint8_t>(text.begin(), text.end())));
    }
    // Writes the text unchecked, so a test can plant a value that does not decode.
    void storeText(std::string_view key, std::string_view text) {
        ASSERT_TRUE(settings.setData(key, std::vector<std::uint8_t>(text.begin(), text.end())));
    }
    // Returns nothing both for an absent key and for a value that does not decode as T, so an
    // empty result alone does not prove that the key was removed.
    template <class T>
    std::optional<T> stored(std::string_view key) {
        const auto data = settings.dataValue(key);
        if (!data) return std::nullopt;
        json::CodingOptions options;
        options.now = clock.now();
        auto decoded = json::decodeText<T>(std::string(data->begin(), data->end()), options);
        if (!decoded) return std::nullopt;
        return std::move(decoded).value();
    }

    // The id is random on each call, so two users made with the default email are still different
    // users.
    User makeUser(std::string email = "ana@example.com") {
        return User{Uuid::random(), std::move(email), std::string("Ana"), std::nullopt, clock.now()};
    }
    Business makeBusiness(std::string name) {
        Business business;
        business.id = Uuid::random();
        business.name = std::move(name);
        business.createdAt = clock.now();
        return business;
    }
    Membership makeMembership(const User& user, const Business& business,
                              MembershipStatus status = MembershipStatus::active) {
        return Membership{Uuid::random(), user.id, business.id, MembershipRole::owner, status, clock.now()};
    }

    InMemorySettings settings;
    InMemorySettings groupSettings;
    InMemorySecretStore secrets;
    FakeClock clock{Date::fromReferenceSeconds(790'000'000)};
    // Held through the base type so that a test can put in another client. Do that before
    // makeService, which dereferences the pointer when called.
    std::unique_ptr<HttpClient> http = std::make_unique<CurlHttpClient>();
    ManualMainQueue queue;
    FakeServices services;
    CountingReloader reloader;
    // Must stay below groupSettings, settings, reloader and clock: members are initialised in the
    // order they are declared, and this one is built from those four.
    WidgetDataManager widgets{&groupSettings, settings, std::nullopt, reloader, clock};
    FakeBooks books;
};

}  // namespace vorstel::testing
