/*
 * Runs an httplib server on its own thread inside the test process, so client code can be
 * exercised over real HTTP. A test sets replies, the token and stored copies from its own thread;
 * the handlers read and change that same state, and one mutex guards it. The sync and restore
 * handlers first note the request, then let a queued scripted reply win, and otherwise work out an
 * answer from the stored copies. The accessors return snapshots by value, so a test can inspect
 * them while the server goes on.
 */
#pragma once
// A stand-in for the cloud worker on a free 127.0.0.1 port.
//
// POST /auth/apple answers with whatever the test sets and remembers what it was sent.
//
// POST /api/accounting/sync and GET /api/accounting/restore keep sealed copies the way a worker
// would, without ever opening one: a bearer other than "Bearer <token>" → 401; a business another
// user stored → 403; a body that is not an object of exactly the nine envelope keys → 400; an
// idempotency key seen before → the reply stored for it; no copy yet → stored as version 1;
// another key id than the stored copy's → 409 {"error":"key_mismatch"}; a knownVersion below the
// stored version → 409 with the server version; else stored as version + 1. The restore answers
// {"success":true,"exists":false} without a copy, else the stored ciphertext and version.
// Scripted replies (status, body, delay, a dropped connection, an endless body) go out first, one
// per request, in the order queued.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {

class FakeCloudWorker {
public:
    // The latest sign-in request; each new one overwrites it. Before the first, the body is JSON
    // null and the strings are empty.
    struct Seen {
        nlohmann::json body;
        std::string contentType;
        std::string authorization;
    };

    FakeCloudWorker() {
        server_.Post("/auth/apple", [this](const httplib::Request& request, httplib::Response& response) {
            std::chrono::milliseconds delay{};
            {
                std::lock_guard lock(mutex_);
                ++requests_;
                // With exceptions turned off, malformed JSON gives a discarded value instead of
                // throwing inside the handler.
                seen_.body = nlohmann::json::parse(request.body, nullptr, false);
                seen_.contentType = request.get_header_value("Content-Type");
                seen_.authorization = request.get_header_value("Authorization");
                response.status = status_;
                response.set_content(body_, "application/json");
                delay = delay_;
            }
            // The sleep comes after the lock is released, so requests() and seen() already show a
            // delayed request while its client is still waiting.
            if (delay.count() > 0) std::this_thread::sleep_for(delay);
        });
        server_.Post("/api/accounting/sync", [this](const httplib::Request& request, httplib::Response& response) {
            handleSync(request, response);
        });
        server_.Get("/api/accounting/restore", [this](const httplib::Request& request, httplib::Response& response) {
            handleRestore(request, response);
        });
        // The port is fixed before the thread starts and never changes afterwards, which is why
        // baseAddress() reads it without the lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The constructor returns only once the server is running, so a stop() from the destructor
        // cannot come ahead of the listen loop and leave join() waiting.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeCloudWorker() {
        server_.stop();
        thread_.join();
    }
    // The handlers and the thread capture this, so the object has to stay where it was built.
    FakeCloudWorker(const FakeCloudWorker&) = delete;
    FakeCloudWorker& operator=(const FakeCloudWorker&) = delete;

    // Stays in force for every later sign-in request until the next call, unlike the scripted
    // replies, which are used up one by one.
    void answer(int status, std::string body, std::chrono::milliseconds delay = {}) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        delay_ = delay;
    }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    Seen seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    // ---- Sync and restore ----
    struct Scripted {
        // If both flags are set, dropConnection wins. Either flag makes body unused, while status
        // and delay still apply.
        int status = 200;
        std::string body = "{}";
        std::chrono::milliseconds delay{};
        bool dropConnection = false;  // headers promise a body that never comes
        bool endlessBody = false;     // a 2 GB body, sent until the client stops reading
    };
    struct Copy {
        std::string userId;
        std::string ciphertext;  // base64, as sent
        std::string keyId;
        // The first sync stores 1. A copy put in place by a test without a version starts at 0, so
        // a sync with knownVersion 0 is accepted and makes it 1.
        std::int64_t version = 0;
    };
    struct SyncSeen {
        nlohmann::json body;
        std::string authorization;
        std::string contentType;
        std::string idempotencyKey;
    };

    void setToken(std::string token) {
        std::lock_guard lock(mutex_);
        token_ = std::move(token);
    }
    // The next sync (or restore) request gets this reply instead of the worker's own.
    void scriptSync(Scripted reply) {
        std::lock_guard lock(mutex_);
        syncScript_.push_back(std::move(reply));
    }
    void scriptRestore(Scripted reply) {
        std::lock_guard lock(mutex_);
        restoreScript_.push_back(std::move(reply));
    }
    // Replaces the whole copy, version included, without going through the sync checks, so a test
    // can start from, say, version 5.
    void putCopy(const std::string& businessId, Copy copy) {
        std::lock_guard lock(mutex_);
        copies_[businessId] = std::move(copy);
    }
    std::optional<Copy> copy(const std::string& businessId) const {
        std::lock_guard lock(mutex_);
        auto found = copies_.find(businessId);
        if (found == copies_.end()) return std::nullopt;
        return found->second;
    }
    // In order of arrival, and including requests that were refused or got a scripted reply,
    // because noting comes before both.
    std::vector<SyncSeen> syncRequests() const {
        std::lock_guard lock(mutex_);
        return syncSeen_;
    }
    std::vector<std::string> restoreQueries() const {
        std::lock_guard lock(mutex_);
        return restoreSeen_;
    }

private:
    // Takes the scripted reply, if any; false when the request is to be answered normally.
    static bool playScript(std::deque<Scripted>& script, std::mutex& mutex, httplib::Response& response) {
        // Takes the lock itself, so a caller must not hold it: std::mutex is not recursive. It is
        // released before the delay so that other requests and the test's accessors are not held
        // up.
        std::unique_lock lock(mutex);
        if (script.empty()) return false;
        Scripted reply = std::move(script.front());
        script.pop_front();
        lock.unlock();
        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        response.status = reply.status;
        if (reply.dropConnection) {
            // The headers announce 1000 bytes, then the provider returns false at its first call,
            // which makes httplib give up the response and close the connection.
            response.set_content_provider(1000, "application/json",
                                          [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        } else if (reply.endlessBody) {
            // 2 << 30 is 2147483648 bytes, sent in pieces of at most 65536, so the large body
            // never sits in memory. A failed write returns false and ends the sending once the
            // client has gone.
            response.set_content_provider(std::size_t{2} << 30, "application/json",
                                          [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                              static const std::string chunk(64 * 1024, ' ');
                                              return sink.write(chunk.data(), std::min(length, chunk.size()));
                                          });
        } else {
            response.set_content(reply.body, "application/json");
        }
        return true;
    }

    // Takes no lock, as its callers already hold it. An empty {} passed as body is JSON null, so
    // those replies carry the text null.
    void reply(httplib::Response& response, int status, const nlohmann::json& body) {
        response.status = status;
        response.set_content(body.dump(), "application/json");
    }

    void handleSync(const httplib::Request& request, httplib::Response& response) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        {
            std::lock_guard lock(mutex_);
            syncSeen_.push_back({body, request.get_header_value("Authorization"),
                                 request.get_header_value("Content-Type"),
                                 request.get_header_value("X-Idempotency-Key")});
        }
        // A scripted reply skips the token and envelope checks, stores no copy and leaves the
        // idempotency key unrecorded. A retry with the same key after a dropped connection is
        // therefore handled as a new request.
        if (playScript(syncScript_, mutex_, response)) return;
        std::lock_guard lock(mutex_);
        if (request.get_header_value("Authorization") != "Bearer " + token_) return reply(response, 401, {});
        static const std::set<std::string> envelopeKeys{"businessId", "userId",          "ciphertext",
                                                        "encryption", "clientTimestamp", "appVersion",
                                                        "deviceId",   "knownVersion",    "keyId"};
        std::set<std::string> keys;
        if (body.is_object())
            for (const auto& item : body.items()) keys.insert(item.key());
        // The key comparison must come first: operator[] on a const json is undefined for a
        // missing key. A body that is no object leaves keys empty and is refused here too.
        if (keys != envelopeKeys || !body["businessId"].is_string() || !body["ciphertext"].is_string() ||
            !body["keyId"].is_string() || !body["knownVersion"].is_number_integer())
            return reply(response, 400, {{"error", "bad_envelope"}});
        const std::string idempotency = request.get_header_value("X-Idempotency-Key");
        // The key alone decides, whatever the body holds. If a first sync with knownVersion 0 is
        // repeated under its key, it gets serverVersion 1 again; without the replay, 0 < 1 would
        // make it a conflict. An empty key is never replayed.
        if (auto seen = answered_.find(idempotency); !idempotency.empty() && seen != answered_.end()) {
            response.status = seen->second.first;
            response.set_content(seen->second.second, "application/json");
            return;
        }
        const std::string business = body["businessId"];
        auto stored = copies_.find(business);
        int status = 200;
        nlohmann::json answer;
        if (stored != copies_.end() && stored->second.userId != body["userId"]) {
            status = 403;
        } else if (stored == copies_.end()) {
            copies_[business] = Copy{body["userId"], body["ciphertext"], body["keyId"], 1};
            answer = {{"serverVersion", 1}};
        } else if (stored->second.keyId != body["keyId"]) {
            // Tested before the version, so a request with both another key id and an old version
            // reports key_mismatch.
            status = 409;
            answer = {{"error", "key_mismatch"}};
        } else if (body["knownVersion"].get<std::int64_t>() < stored->second.version) {
            status = 409;
            answer = {{"error", "version_conflict"}, {"serverVersion", stored->second.version}};
        } else {
            stored->second.ciphertext = body["ciphertext"];
            stored->second.version += 1;
            answer = {{"serverVersion", stored->second.version}};
        }
        // Refusals with 403 and 409 are remembered as well, so a client that resolves a conflict
        // needs a new key to get another answer. The 401 and 400 replies returned earlier and are
        // not kept.
        answered_[idempotency] = {status, answer.dump()};
        reply(response, status, answer);
    }

    void handleRestore(const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            // Noted as one string, such as "b1|u1"; a missing parameter leaves its side empty.
            restoreSeen_.push_back(request.get_param_value("businessId") + "|" + request.get_param_value("userId"));
        }
        if (playScript(restoreScript_, mutex_, response)) return;
        std::lock_guard lock(mutex_);
        if (request.get_header_value("Authorization") != "Bearer " + token_) return reply(response, 401, {});
        auto stored = copies_.find(request.get_param_value("businessId"));
        // Comes before the user check, so an unknown business gives exists false to any user with
        // the right token.
        if (stored == copies_.end()) return reply(response, 200, {{"success", true}, {"exists", false}});
        if (stored->second.userId != request.get_param_value("userId")) return reply(response, 403, {});
        reply(response, 200,
              {{"success", true},
               {"businessId", stored->first},
               {"ciphertext", stored->second.ciphertext},
               {"serverVersion", stored->second.version},
               {"serverTimestamp", "2026-05-09T10:00:00Z"}});
    }

    std::string token_ = "test-token";
    std::deque<Scripted> syncScript_;
    std::deque<Scripted> restoreScript_;
    std::map<std::string, Copy> copies_;
    // Idempotency key to the status and the body text as sent, so a replay does not depend on how
    // the copy has changed since.
    std::map<std::string, std::pair<int, std::string>> answered_;
    std::vector<SyncSeen> syncSeen_;
    std::vector<std::string> restoreSeen_;

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards what the handlers and the test's thread share; mutable so that the const accessors
    // can lock it.
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    std::chrono::milliseconds delay_{};
    int requests_ = 0;
    Seen seen_;
};

}  // namespace vorstel::testing
