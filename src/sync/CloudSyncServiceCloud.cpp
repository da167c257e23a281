// The cloud side of CloudSyncService: settings, audit log, the debounced and explicit push, the
// pull and the restore.
//
// A push shares the open book (no copy) on the main thread and leaves the encoding, sealing and the
// exchange to the worker; the reply is handled back on the main queue. A version conflict pulls
// the worker's copy, merges it under the local records (after the store's safety copy) and pushes
// once more; a copy sealed by another key is never overwritten.
#include "kit/Log.h"
#include "kit/Text.h"
#include "store/SharedSyncPayload.h"
#include "sync/AnyCodable.h"
#include "sync/CloudSyncService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr std::string_view kArea = "CloudSyncService";

bool isLoopbackHost(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

// The scheme and host of an address ("https://user@host:443/x" → "https", "host"), both in
// lower case; nothing without "scheme://".
std::optional<std::pair<std::string, std::string>> schemeAndHost(std::string_view address) {
    const auto separator = address.find("://");
    if (separator == std::string_view::npos || separator == 0) return std::nullopt;
    std::string_view rest = address.substr(separator + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    // An IPv6 address holds colons itself, so the port is cut after the closing bracket and not at
    // the first colon: "[::1]:8080" gives "[::1]". With no closing bracket the whole authority is
    // kept, which matches no loopback name.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        host = close == std::string_view::npos ? authority : authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return std::pair{text::lowercased(address.substr(0, separator)), text::lowercased(host)};
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

std::string acceptedCounts(const AccountingStore::SharedBook& book) {
    return "tx:" + std::to_string(book.transactions->size()) + ", rec:" + std::to_string(book.recurringItems->size()) +
           ", inv:" + std::to_string(book.invoices->size()) + ", people:" + std::to_string(book.people->size()) +
           ", je:" + std::to_string(book.journalEntries->size());
}

// The shorter form used in audit records of failed pushes. Two transactions, one recurring item
// and no invoices read "tx:2, rec:1, inv:0"; people and journal entries are left out.
std::string failedCounts(const AccountingStore::SharedBook& book) {
    return "tx:" + std::to_string(book.transactions->size()) + ", rec:" + std::to_string(book.recurringItems->size()) +
           ", inv:" + std::to_string(book.invoices->size());
}

// The keys and value types here must stay in step with auditRecord, which rejects a record as soon
// as one field is absent or has another type. The time is stored as seconds since the reference
// date, not Unix seconds as the last-synced time is.
nlohmann::json auditJson(const SyncAuditRecord& record) {
    return nlohmann::ordered_json{
        {"id", record.id.text()},         {"businessId", record.businessId.text()},
        {"userId", record.userId.text()}, {"timestamp", record.timestamp.secondsSinceReference},
        {"action", record.action},        {"recordCounts", record.recordCounts},
        {"success", record.success}};
}

// Reads one stored record strictly: all seven fields must be present, with the right type and with
// ids that parse. Extra keys are ignored.
std::optional<SyncAuditRecord> auditRecord(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    // Returns a pointer into the JSON value, so the result is only valid while that value lives. A
    // missing key and a non-string value both give null, which the single test below turns into a
    // rejected record.
    const auto text = [&](const char* key) -> const std::string* {
        auto found = json.find(key);
        return found != json.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
    };
    const auto* id = text("id");
    const auto* business = text("businessId");
    const auto* user = text("userId");
    const auto* action = text("action");
    const auto* counts = text("recordCounts");
    auto stamp = json.find("timestamp");
    auto success = json.find("success");
    if (!id || !business || !user || !action || !counts || stamp == json.end() || !stamp->is_number() ||
        success == json.end() || !success->is_boolean())
        return std::nullopt;
    auto parsedId = Uuid::parse(*id);
    auto parsedBusiness = Uuid::parse(*business);
    auto parsedUser = Uuid::parse(*user);
    if (!parsedId || !parsedBusiness || !parsedUser) return std::nullopt;
    return SyncAuditRecord{
        *parsedId, *parsedBusiness, *parsedUser,         Date::fromReferenceSeconds(stamp->get<double>()),
        *action,   *counts,         success->get<bool>()};
}

}  // namespace

// ---- State ----

std::string CloudSyncService::backendURL() const {
    // A stored address that is empty or only white space counts as not set, so clearing the
    // setting brings the default back.
    if (auto stored = settings_.textValue(customBackendKey); stored && !text::trimmed(*stored).empty())
        return text::trimmed(*stored);
    return std::string(defaultBackendURL);
}

// Both push and pullRestore get their address here, which makes this the one place that decides
// where the books and the bearer token may go. An empty result means no request may be made. The
// address is checked again at each call, since the setting can change between two pushes.
std::optional<std::string> CloudSyncService::endpoint(std::string_view path) const {
    std::string base = backendURL();
    const auto parts = schemeAndHost(base);
    const bool secure = parts && parts->first == "https" && !parts->second.empty();
    // Plain http needs both the switch in the cloud configuration and a loopback host. Without a
    // cloud connection the switch cannot be read, so only https passes.
    const bool allowedPlain =
        parts && parts->first == "http" && cloud_ && cloud_->allowLoopbackHttp && isLoopbackHost(parts->second);
    if (!secure && !allowedPlain) {
        log::error(kArea, "Refusing to send the books to {}: only https addresses are allowed", base);
        return std::nullopt;
    }
    while (base.ends_with('/')) base.pop_back();
    return base + std::string(path);
}

// Sync counts as on until a choice has been stored.
bool CloudSyncService::isCloudSyncEnabled() const { return settings_.boolValue(syncEnabledKey).value_or(true); }

void CloudSyncService::setCloudSyncEnabled(bool enabled) {
    if (!settings_.setBool(syncEnabledKey, enabled)) log::warning(kArea, "the sync switch could not be stored");
}

std::optional<Date> CloudSyncService::lastSyncedAt() const {
    // A missing value becomes 0, which the next test reads as "not synced yet" along with
    // negative, infinite and NaN values. No stored number can thus turn into a meaningless date.
    const double stored = settings_.doubleValue(lastSyncKey).value_or(0);
    if (!std::isfinite(stored) || stored <= 0) return std::nullopt;
    return Date::fromUnixSeconds(stored);
}

void CloudSyncService::setLastSyncedAt(std::optional<Date> at) {
    if (!at) {
        settings_.remove(lastSyncKey);
        return;
    }
    if (!settings_.setDouble(lastSyncKey, at->unixSeconds()))
        log::warning(kArea, "the last-synced time could not be stored");
}

// Keeps the stored server version from going backwards or leaping ahead. With 5 held, a reported 4
// is dropped, 5 is accepted, and so is anything up to 5 + kMostServerVersionStep; one more is
// dropped. Each refusal keeps the held version and is only logged, so the caller is not told.
void CloudSyncService::storeServerVersion(std::int64_t version) {
    const std::int64_t held = storedServerVersion();
    // This test has to come before the step test. Once version is at least held, their unsigned
    // difference is exact even where a signed one would overflow, as with -1 held and the largest
    // 64-bit value reported. For a smaller version it would wrap to a huge number.
    if (version < held) {
        log::warning(kArea, "Kept server version {}: the worker reported the older {}", held, version);
        return;
    }
    // A version counts pushes: one that far beyond what this device has seen was not counted, and
    // kept it would hold every later push back for good.
    if (static_cast<std::uint64_t>(version) - static_cast<std::uint64_t>(held) >
        static_cast<std::uint64_t>(kMostServerVersionStep)) {
        log::warning(kArea, "Kept server version {}: the worker reported {}, beyond any sane step", held, version);
        return;
    }
    setStoredServerVersion(version);
}

// Reads the log all or nothing, newest record first. Absent, unparsable or partly invalid data
// gives an empty list, and appendAuditRecord then starts again from that list.
std::vector<SyncAuditRecord> CloudSyncService::getAuditLog() const {
    auto bytes = settings_.dataValue(syncAuditLogKey);
    if (!bytes) return {};
    // The last argument turns exceptions off, so malformed bytes come back as a discarded value
    // that the next line tests.
    const auto document = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (document.is_discarded() || !document.is_array()) return {};
    std::vector<SyncAuditRecord> records;
    for (const auto& element : document) {
        auto record = auditRecord(element);
        if (!record) return {};
        records.push_back(std::move(*record));
    }
    return records;
}

// Rewrites the whole log for each new record: read, insert at the front, trim, store. Because of
// this read-then-write, two overlapping calls would lose a record; the calls in this file come
// from handlers that run on the main queue.
void CloudSyncService::appendAuditRecord(const SyncAuditRecord& record) {
    auto records = getAuditLog();
    records.insert(records.begin(), record);
    // The newest record is first, so cutting the end drops the oldest ones.
    if (records.size() > auditLogLimit) records.resize(auditLogLimit);
    nlohmann::json document = nlohmann::json::array();
    for (const auto& kept : records) document.push_back(auditJson(kept));
    const std::string text = document.dump();
    if (!settings_.setData(syncAuditLogKey, std::vector<std::uint8_t>(text.begin(), text.end())))
        log::warning(kArea, "the sync audit log could not be stored");
}

void CloudSyncService::enrollSyncKey() {
    if (!cloud_) return;
    if (auto enrolled = SyncCrypto(cloud_->secrets).enrollKey(); !enrolled)
        log::error(kArea, "The sync key could not be made: {}", enrolled.error().description());
}

// Drops pending work without answering it: replies that arrive later find an expired handle and
// return, so their done callbacks are not run and the store gets no cloudSyncEnded from them. The
// service can be used again afterwards, because self_ holds a fresh pointer.
void CloudSyncService::stopCloudWork() {
    debounceTimer_.cancel();
    // Completions already posted hold the old pointer's weak handle, which now expires.
    self_ = std::make_shared<CloudSyncService*>(this);
    // A running job holds references to the secret store and the HTTP client, not copies. Waiting
    // here lets the caller tear those down afterwards without a job still using them.
    if (worker_) worker_->waitUntilIdle();
}

// ---- Push ----

struct CloudSyncService::PushSent {
    // With noKey and encryptionFailed nothing left the computer and reply stays empty. With sent,
    // reply is always filled, but it may itself hold a network error, so handlePushReply has two
    // levels to test.
    enum class Kind { noKey, encryptionFailed, sent };
    Kind kind = Kind::sent;
    std::string failure;
    std::optional<Result<HttpResponse, HttpError>> reply;
    // The audit log's counts of the book as it was sealed.
    std::string acceptedCounts;
    std::string failedCounts;
};

// Runs on the worker and touches no service state. Ids, client time, app version, device id and
// known version stand beside the ciphertext, outside the sealed part. The key id is the
// fingerprint of the same key that sealed the text, so the two cannot disagree. Encoding and
// sealing errors both come back as text for the log.
Result<std::string, std::string> CloudSyncService::sealedEnvelope(const SharedSyncPayload& payload,
                                                                  const crypto::SymmetricKey& key) {
    auto text = payload.encode(SyncPayloadForm::sealedLedger);
    if (!text) return makeFailure(text.error().description());
    auto sealed = SyncCrypto::sealWith(key, crypto::bytesOf(text.value()));
    if (!sealed) return makeFailure(sealed.error().description());
    return EncryptedSyncEnvelope{.businessId = payload.businessId,
                                 .userId = payload.userId,
                                 .ciphertext = std::move(sealed.value()),
                                 .clientTimestamp = payload.clientTimestamp,
                                 .appVersion = payload.appVersion,
                                 .deviceId = payload.deviceId,
                                 .knownVersion = payload.knownVersion,
                                 .keyId = SyncCrypto::fingerprint(key)}
        .encode();
}

void CloudSyncService::triggerDebouncedSync(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                                            double delaySeconds) {
    if (!cloud_) {
        store.cloudSyncEnded();
        return;
    }
    // Without a session token the push will only log its refusal: the books are not shown as
    // syncing while it waits.
    if (const auto token = cloud_->account.authToken(); !token || token->empty()) store.cloudSyncEnded();
    std::weak_ptr<CloudSyncService*> weak = self_;
    // The timer is replaced on the main queue, where it also fires, so restarting it does not race
    // with its own callback.
    cloud_->mainQueue.post([weak, &store, businessId, userId, delaySeconds] {
        auto self = weak.lock();
        if (!self) return;
        CloudSyncService& service = **self;
        service.debounceTimer_.cancel();
        // Rounds to whole milliseconds: 1.5 seconds becomes 1500, and 0.0004 becomes 0, which
        // means as soon as the queue gets to it.
        const auto delay = std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(delaySeconds * 1000)));
        service.debounceTimer_ = service.cloud_->mainQueue.postAfter(delay, [weak, &store, businessId, userId] {
            // The handle is locked again because stopCloudWork may have run during the delay. The
            // book is read only inside push, so changes made while waiting are part of what is
            // sent.
            auto alive = weak.lock();
            if (!alive) return;
            (*alive)->push(store, businessId, userId, false, [](bool) {});
        });
    });
}

// Pushes at once and leaves a waiting debounced push in place, which will still fire on its own.
void CloudSyncService::pushBackup(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                                  std::function<void(bool)> done) {
    push(store, businessId, userId, false, std::move(done));
}

// Starts one upload attempt. isRetry is true only for the attempt made by resolveConflict and
// stops a second conflict from starting another round. Refusals here answer done before the call
// returns; otherwise the answer comes later through handlePushReply.
void CloudSyncService::push(AccountingStore& store, const Uuid& businessId, const Uuid& userId, bool isRetry,
                            std::function<void(bool)> done) {
    // Takes done by reference, so it may only be used before done is moved into the reply handler
    // below. The store leaves its syncing state before the caller hears the result.
    const auto finish = [&store, &done](bool accepted) {
        store.cloudSyncEnded();
        done(accepted);
    };
    if (!cloud_ || !isCloudSyncEnabled()) return finish(false);

    const Date madeAt = cloud_->clock.now();
    // Taken anew on every attempt, so the push after a conflict includes the records that were
    // just merged in.
    AccountingStore::SharedBook book = store.sharedBook();
    const SyncDeviceState device = deviceState();
    const auto token = cloud_->account.authToken();
    if (!token || token->empty()) {
        log::info(kArea, "No stored auth token — refusing to sync.");
        return finish(false);
    }
    auto address = endpoint(syncPath);
    if (!address) return finish(false);

    // The store's own business record: profile edits land there first.
    SharedSyncPayload payload =
        SharedSyncPayload::of(book, businessId, userId, madeAt, store.currentBusiness(), device);
    // The job captures these references and values instead of the service, so it never reads
    // members that the main thread may be changing.
    SecretStore& secrets = cloud_->secrets;
    HttpClient& http = cloud_->http;
    const auto timeout = cloud_->timeout;
    auto work = [payload = std::move(payload), &secrets, &http, url = std::move(*address), bearer = "Bearer " + *token,
                 timeout]() -> PushSent {
        auto key = SyncCrypto(secrets).deviceKey();
        if (!key) return PushSent{PushSent::Kind::noKey, {}, std::nullopt, {}, {}};
        auto body = sealedEnvelope(payload, key.value());
        if (!body) return PushSent{PushSent::Kind::encryptionFailed, body.error(), std::nullopt, {}, {}};
        // Every attempt gets a new idempotency key. The push after a conflict carries different
        // content and must not be taken for a repeat of the refused one.
        HttpRequest request{.method = "POST",
                            .url = url,
                            .headers = {{"Content-Type", "application/json"},
                                        {"Authorization", bearer},
                                        {"X-Idempotency-Key", Uuid::random().text()}},
                            .body = std::move(body.value()),
                            .timeout = timeout};
        return PushSent{PushSent::Kind::sent, {}, http.send(request), {}, {}};
    };
    std::weak_ptr<CloudSyncService*> weak = self_;
    // The counts are worked out now, from the book being sent. By the time the reply arrives the
    // store may hold other records, and the audit log would then describe a book that was not
    // uploaded.
    worker_->async(std::move(work), cloud_->mainQueue,
                   [weak, &store, businessId, userId, isRetry, accepted = acceptedCounts(book),
                    failed = failedCounts(book), done = std::move(done)](PushSent sent) {
                       auto self = weak.lock();
                       if (!self) return;
                       sent.acceptedCounts = accepted;
                       sent.failedCounts = failed;
                       (*self)->handlePushReply(store, businessId, userId, isRetry, std::move(sent), done);
                   });
}

// Runs on the main queue and decides how a push ends. Success, network failure, a second conflict
// and other refused statuses each add an audit record. A missing key, failed encryption and a key
// mismatch add none. A first conflict passes done on without ending the sync, so the store stays
// in its syncing state until the retry or the failed merge ends it.
void CloudSyncService::handlePushReply(AccountingStore& store, const Uuid& businessId, const Uuid& userId, bool isRetry,
                                       PushSent sent, std::function<void(bool)> done) {
    const auto finish = [&store, &done](bool accepted) {
        store.cloudSyncEnded();
        done(accepted);
    };
    const auto record = [&](bool success, Date at) {
        appendAuditRecord(SyncAuditRecord{Uuid::random(), businessId, userId, at, "PUSH",
                                          success ? sent.acceptedCounts : sent.failedCounts, success});
    };
    switch (sent.kind) {
        case PushSent::Kind::noKey:
            log::info(kArea, "No sync key on this computer — refusing to push.");
            isKeyUnavailable_ = true;
            return finish(false);
        case PushSent::Kind::encryptionFailed:
            isKeyUnavailable_ = false;
            log::error(kArea, "Encryption failed, refusing to upload: {}", sent.failure);
            return finish(false);
        case PushSent::Kind::sent: break;
    }
    // Getting this far proves that the key could be read, whatever the network did next, so the
    // flag is cleared before the reply is examined.
    isKeyUnavailable_ = false;
    const auto& reply = *sent.reply;
    if (!reply) {
        log::warning(kArea, "Cloud sync offline: {}", reply.error().description());
        record(false, cloud_->clock.now());
        return finish(false);
    }
    const int status = reply.value().status;
    // A body that is not JSON becomes a discarded value and fails every is_object test below. A
    // 2xx reply with an empty body still counts as a success; only the server version stays as it
    // was.
    const auto body = nlohmann::json::parse(reply.value().body, nullptr, false);
    if (isSuccess(status)) {
        if (body.is_object())
            if (auto found = body.find("serverVersion"); found != body.end())
                if (auto version = AnyCodable::from(*found).intValue()) storeServerVersion(*version);
        // One reading of the clock serves the setting, the audit record and the store, so all
        // three show the same moment.
        const Date now = cloud_->clock.now();
        setLastSyncedAt(now);
        record(true, now);
        store.cloudSynced(now);
        return finish(true);
    }
    if (status == 409) {
        // A 409 has two meanings, and this one must be ruled out before the merge path. Comparing
        // JSON values instead of strings means that a missing or non-text "error" simply fails to
        // match and does not throw.
        if (body.is_object() && body.value("error", nlohmann::json()) == "key_mismatch") {
            log::warning(kArea, "Backup was sealed by a different key — refusing to overwrite.");
            hasKeyMismatch_ = true;
            return finish(false);
        }
        // Limits one requested push to two uploads. Without this test, a device that keeps writing
        // could hold both sides in an endless round of pull and push.
        if (isRetry) {
            log::warning(kArea, "Cloud sync still conflicting after one retry — giving up until next write.");
            record(false, cloud_->clock.now());
            return finish(false);
        }
        log::info(kArea, "Version conflict — pulling server state before retry.");
        return resolveConflict(store, businessId, userId, std::move(done));
    }
    log::warning(kArea, "Cloud sync returned non-200 status: {}", status);
    // A refused login clears the last-synced time in the settings and in the store. Other
    // failures, such as a 500, leave the earlier time showing.
    if (status == 401 || status == 403) {
        setLastSyncedAt(std::nullopt);
        store.cloudSynced(std::nullopt);
    }
    record(false, cloud_->clock.now());
    finish(false);
}

// Pulls, merges and then pushes with isRetry set. Each step answers later on, so every callback
// locks the handle again before it uses the service.
void CloudSyncService::resolveConflict(AccountingStore& store, const Uuid& businessId, const Uuid& userId,
                                       std::function<void(bool)> done) {
    std::weak_ptr<CloudSyncService*> weak = self_;
    pullRestore(businessId, userId,
                [weak, &store, businessId, userId, done](std::optional<AccountingRestoreResponse> reply) {
                    auto self = weak.lock();
                    if (!self) return;
                    CloudSyncService& service = **self;
                    // Without a copy to merge the push is still tried, but that pull has stored no
                    // newer version. If the worker reports a conflict again, the isRetry branch
                    // ends the push.
                    if (!reply || !reply->ledger) return service.push(store, businessId, userId, true, done);
                    // Local records win; records only the worker holds are added.
                    store.applyBackup(
                        *reply->ledger, false, true, [weak, &store, businessId, userId, done](StoreResult merged) {
                            auto self = weak.lock();
                            if (!self) return;
                            CloudSyncService& service = **self;
                            if (merged) return service.push(store, businessId, userId, true, done);
                            log::warning(kArea, "The cloud copy could not be merged ({}); not pushing over it",
                                         description(merged.error()));
                            const auto book = store.sharedBook();
                            service.appendAuditRecord(SyncAuditRecord{Uuid::random(), businessId, userId,
                                                                      service.cloud_->clock.now(), "PUSH",
                                                                      failedCounts(book), false});
                            store.cloudSyncEnded();
                            done(false);
                        });
                });
}

// ---- Pull and restore ----

namespace {

struct PullOutcome {
    // notAccepted is the default, so an empty "return {}" in the job stands for a refused status
    // or a reply that could not be read. decryptFailed also covers text that opened but did not
    // decode as a ledger; wrongKey is then false.
    enum class Kind { offline, notAccepted, plainReply, decryptFailed, opened };
    Kind kind = Kind::notAccepted;
    std::string detail;
    bool wrongKey = false;
    std::optional<AccountingRestoreResponse> reply;
};

}  // namespace

// Fetches and opens the cloud copy without changing the books; what to do with it is left to done.
// Early refusals call done before this returns, and later outcomes call it on the main queue. An
// empty result covers every failure, and lastRestoreFailedOnKey_ tells the wrong-key case apart.
void CloudSyncService::pullRestore(const Uuid& businessId, const Uuid& userId,
                                   std::function<void(std::optional<AccountingRestoreResponse>)> done) {
    // Reset at the start of each pull, so that an earlier wrong-key failure does not colour the
    // message for this one.
    lastRestoreFailedOnKey_ = false;
    if (!cloud_) return done(std::nullopt);
    const auto token = cloud_->account.authToken();
    if (!token || token->empty()) {
        log::info(kArea, "No stored auth token — refusing to restore.");
        return done(std::nullopt);
    }
    auto address = endpoint(restorePath);
    if (!address) return done(std::nullopt);
    const std::string url = *address + "?businessId=" + businessId.text() + "&userId=" + userId.text();
    const Date now = cloud_->clock.now();
    SecretStore& secrets = cloud_->secrets;
    HttpClient& http = cloud_->http;
    const auto timeout = cloud_->timeout;
    auto work = [&secrets, &http, url, bearer = "Bearer " + *token, timeout, now]() -> PullOutcome {
        HttpRequest request{.method = "GET",
                            .url = url,
                            .headers = {{"Authorization", bearer}},
                            .body = {},
                            .timeout = timeout};
        auto answer = http.send(request);
        if (!answer) return PullOutcome{PullOutcome::Kind::offline, answer.error().description(), false, std::nullopt};
        if (!isSuccess(answer.value().status)) return {};
        auto received = AccountingRestoreResponse::fromJson(answer.value().body);
        if (!received) return {};
        // A reply without ciphertext is never used as a source of records, even if it lists some.
        // Only a sealed copy that opens reaches the caller.
        if (!received.value().ciphertext)
            return PullOutcome{PullOutcome::Kind::plainReply, {}, false, std::move(received.value())};
        auto opened = SyncCrypto(secrets).open(*received.value().ciphertext);
        if (!opened)
            return PullOutcome{PullOutcome::Kind::decryptFailed, opened.error().description(),
                               opened.error().kind == SyncCryptoError::Kind::wrongKey, std::nullopt};
        const auto& plain = opened.value();
        auto payload = decodeLedger(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), now);
        if (!payload)
            return PullOutcome{PullOutcome::Kind::decryptFailed, payload.error().description(), false, std::nullopt};
        AccountingSyncPayload& ledger = payload.value();
        AccountingRestoreResponse reply;
        reply.success = true;
        reply.businessId = ledger.businessId;
        reply.transactions = ledger.transactions;
        reply.recurringItems = ledger.recurringItems;
        reply.invoices = ledger.invoices;
        reply.people = ledger.people;
        reply.journalEntries = ledger.journalEntries;
        // The timestamp, message and version are taken from the outer reply, while the records and
        // the business come from the opened ledger.
        reply.serverTimestamp = received.value().serverTimestamp;
        reply.message = received.value().message;
        reply.serverVersion = received.value().serverVersion;
        reply.business = ledger.business;
        // Moved last, because the lines above still read from the ledger. The record lists are
        // copied, since callers use both the separate lists and the ledger.
        reply.ledger = std::move(ledger);
        return PullOutcome{PullOutcome::Kind::opened, {}, false, std::move(reply)};
    };
    std::weak_ptr<CloudSyncService*> weak = self_;
    worker_->async(std::move(work), cloud_->mainQueue, [weak, businessId, done = std::move(done)](PullOutcome outcome) {
        auto self = weak.lock();
        if (!self) return;
        CloudSyncService& service = **self;
        switch (outcome.kind) {
            case PullOutcome::Kind::offline:
                log::warning(kArea, "Cloud restore offline: {}", outcome.detail);
                return done(std::nullopt);
            case PullOutcome::Kind::notAccepted: return done(std::nullopt);
            case PullOutcome::Kind::plainReply:
                // A reply with "exists" set to false just says that there is no backup and is
                // passed over quietly. When the field is absent, a copy is assumed to exist and
                // its lack of a sealed part is logged.
                if (outcome.reply->success && outcome.reply->exists.value_or(true))
                    log::warning(kArea, "The cloud reply held no sealed copy; nothing was restored");
                return done(std::nullopt);
            case PullOutcome::Kind::decryptFailed:
                log::warning(kArea, "Restore decrypt failed: {}", outcome.detail);
                if (outcome.wrongKey) service.lastRestoreFailedOnKey_ = true;
                return done(std::nullopt);
            case PullOutcome::Kind::opened: break;
        }
        AccountingRestoreResponse& reply = *outcome.reply;
        // This check must stay ahead of the two stores below. Otherwise a copy of another business
        // would change this device's sync time and server version. A copy that names no business
        // is refused too.
        if (reply.businessId != businessId) {
            log::warning(kArea, "Refusing a cloud copy of another business ({})",
                         reply.businessId ? reply.businessId->text() : std::string("none"));
            return done(std::nullopt);
        }
        service.setLastSyncedAt(service.cloud_->clock.now());
        // Stored before done runs, because done may start the next push straight away, as
        // resolveConflict does.
        if (reply.serverVersion) service.storeServerVersion(*reply.serverVersion);
        done(std::move(reply));
    });
}

void CloudSyncService::restoreLatestCloudBackup(AccountingStore& store, std::function<void(bool, std::string)> done) {
    if (!cloud_) return done(false, std::string(restoreConnectionSentence));
    const auto user = cloud_->account.currentUser();
    if (!user || !user->cloudUserId) return done(false, std::string(restoreConnectSentence));
    std::optional<Uuid> businessId;
    // The first business id the account lists in the cloud wins; the open business is used only
    // when that list is empty.
    if (const auto ids = cloud_->account.cloudBusinessIds(); !ids.empty()) businessId = ids.front();
    else if (const auto business = cloud_->account.currentBusiness()) businessId = business->id;
    if (!businessId) return done(false, std::string(restoreNoBackupsSentence));

    // Called only after the checks above, so a restore refused for lack of an account or business
    // never shows as syncing.
    store.cloudSyncStarted();
    std::weak_ptr<CloudSyncService*> weak = self_;
    pullRestore(
        *businessId, user->id,
        [weak, &store, user = *user, done = std::move(done)](std::optional<AccountingRestoreResponse> reply) {
            auto self = weak.lock();
            if (!self) return;
            CloudSyncService& service = **self;
            if (!reply) {
                store.cloudSyncEnded();
                return done(false, std::string(service.lastRestoreFailedOnKey_ ? restoreOtherKeySentence
                                                                               : restoreConnectionSentence));
            }
            // Counts what the cloud copy holds, before it is applied. A copy with 12 transactions
            // ends in "Restored 12 transactions", whatever the store held before.
            const std::size_t count = reply->transactions ? reply->transactions->size()
                                      : reply->ledger     ? reply->ledger->transactions.size()
                                                          : 0;
            const std::optional<Business> business = reply->business;
            // The books are replaced on the save queue; the answer comes on the main queue.
            store.applyRestoredPayload(*reply, false, [weak, &store, user, business, count, done](StoreResult applied) {
                auto self = weak.lock();
                if (!self) return;
                CloudSyncService& service = **self;
                if (!applied) {
                    // This refusal takes its sentence from the store, which can say what would be
                    // lost. A failed safety copy has a fixed sentence, and other refusals fall
                    // back to their general description.
                    if (applied.error() == StoreRefusal::wouldRemoveRecords)
                        return done(false, store.recordsARestoreWouldRemove().sentence());
                    const bool noSafetyCopy = applied.error() == StoreRefusal::safetyCopyFailed;
                    return done(false, noSafetyCopy ? std::string(safetyCopyFailedSentence)
                                                    : std::string(description(applied.error())));
                }
                // The account switches only after the books have been replaced, so a refused
                // restore leaves the workspace as it was. If the copy held no business, the
                // store's current one is used.
                service.cloud_->account.adoptRestoredWorkspace(business.value_or(store.currentBusiness()), user);
                done(true, "Restored " + std::to_string(count) + " transactions and your ledger successfully.");
            });
        });
}

}  // namespace vorstel
