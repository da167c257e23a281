// The cloud sign-in of AuthService: the token exchange with the cloud worker, the session token in
// the secret store, signing in, linking the open profile and disconnecting.

#include "accounts/AuthService.h"

#include "accounts/LinkAddress.h"
#include "kit/Log.h"
#include "kit/Text.h"

#include <algorithm>

namespace vorstel {
namespace {

// Trades a platform identity token for a session at the cloud worker and uses that session to sign
// in or to link the open profile. Requests go through exchangeIdentityToken, which picks the
// address, posts on the worker and hands the parsed answer back by way of the main queue. The
// session token is then written to the secret store, and only after that write reports back does
// the flow decide its outcome. Callbacks hold a weak handle to the service, so an answer that
// arrives after its destruction is dropped and the caller's completion does not run.
constexpr std::string_view kAuthServiceCloudSignInArea = "[AuthService]";

// Compares exactly: another spelling such as "LOCALHOST", or the IPv6 form without its brackets,
// returns false.
bool isLoopbackHost(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace

std::string AuthService::CloudIdentity::resolvedEmail() const {
    // An email that is present but empty counts as absent, so the result is built from userId in
    // both cases.
    if (email && !email->empty()) return *email;
    return text::graphemePrefix(userId, 16) + "@" + std::string(cloudIdEmailDomain);
}

std::string AuthService::cloudBackendAddress() const {
    // A stored address is used only if it parses and names a host; otherwise the built-in default
    // applies. The scheme is not judged here, that is left to exchangeAddress().
    if (auto stored = deps_.settings.textValue(cloudBackendUrlKey)) {
        const auto link = LinkAddress::parse(*stored);
        if (link && link->host && !link->host->empty()) return *stored;
    }
    return std::string(defaultCloudBackendAddress);
}

// The exchange address, or nothing when the base address may not receive an identity token.
std::optional<std::string> AuthService::exchangeAddress() const {
    std::string base = cloudBackendAddress();
    const auto link = LinkAddress::parse(base);
    // Lowercasing lets "HTTPS" pass as "https". An address that does not parse yields an empty
    // scheme, which fails both tests below; that is also why link can be dereferenced once scheme
    // equals "http".
    const std::string scheme = link ? text::lowercased(link->scheme) : std::string();
    const bool secure = scheme == "https";
    const bool allowedPlain =
        scheme == "http" && options_.allowLoopbackHttp && link->host && isLoopbackHost(*link->host);
    if (!secure && !allowedPlain) {
        log::error(kAuthServiceCloudSignInArea,
                   "Refusing to send the Apple token to {}: only https addresses are allowed", base);
        return std::nullopt;
    }
    while (base.ends_with('/')) base.pop_back();
    // Trailing slashes are gone by now, so a base ending in "//" and one ending in none both get
    // exactly one slash before "auth".
    return base + "/auth/apple";
}

// Completion receives a session, or nullopt for any failure; the reason goes no further than the
// log.
void AuthService::exchangeIdentityToken(const CloudIdentity& identity,
                                        std::function<void(std::optional<CloudSession>)> completion) {
    std::weak_ptr<AuthService*> weak = self_;
    // The callers' completions capture a raw this. They may do so because finish runs them only
    // while the weak handle still locks.
    auto finish = [weak, completion](std::optional<CloudSession> session) {
        if (weak.lock()) completion(std::move(session));
    };
    std::optional<std::string> address;
    // A missing or empty token leaves address unset, so both kinds of refusal share the exit
    // below. Past that exit identityToken is known to hold a value, which the request body relies
    // on.
    if (identity.identityToken && !identity.identityToken->empty()) address = exchangeAddress();
    if (!address) {
        // Posted rather than called directly, so completion does not run inside the caller's own
        // call even when no request is sent.
        deps_.mainQueue.post([finish] { finish(std::nullopt); });
        return;
    }

    // With a profile open its own id is proposed, otherwise a fresh random one. The id that counts
    // is the userId in the answer, which may differ.
    const nlohmann::json body{
        {"identityToken", *identity.identityToken},
        {"proposedUserId", currentUser_ ? currentUser_->id.text() : Uuid::random().text()},
    };
    HttpClient& http = deps_.http;
    const auto timeout = options_.exchangeTimeout;
    // The job captures the client, address, body and timeout but not this, so it reads no service
    // state while running on the worker.
    worker_->async([&http, url = *address, body, timeout] { return http.postJson(url, body, timeout); },
                   deps_.mainQueue,
                   [weak, finish](Result<HttpResponse, HttpError> answer) {
                       auto self = weak.lock();
                       if (!self) return;
                       finish((*self)->readExchangeAnswer(answer));
                   });
}

// Turns the answer into a session, or nullopt at the first thing that does not fit. The business
// ids are saved only after token and user id have been accepted, so a rejected answer leaves the
// earlier list as it was.
std::optional<AuthService::CloudSession> AuthService::readExchangeAnswer(
    const Result<HttpResponse, HttpError>& answer) {
    if (!answer) {
        log::error(kAuthServiceCloudSignInArea, "Apple token exchange failed: {}", answer.error().description());
        return std::nullopt;
    }
    if (answer->status < 200 || answer->status > 299) {
        log::error(kAuthServiceCloudSignInArea, "Apple token exchange rejected: {}", answer->status);
        return std::nullopt;
    }
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(answer->body);
    } catch (const nlohmann::json::exception& error) {
        // Not only syntax: a number too large for a double is refused with another exception.
        log::error(kAuthServiceCloudSignInArea, "Apple token exchange failed: {}", error.what());
        return std::nullopt;
    }
    // A body such as [] or 5 is valid JSON, but has no named fields to look up.
    if (!parsed.is_object()) return std::nullopt;
    const auto token = parsed.find("token");
    const auto userIdText = parsed.find("userId");
    // The type is tested before get_ref, which throws when the value is not a string.
    if (token == parsed.end() || !token->is_string() || token->get_ref<const std::string&>().empty())
        return std::nullopt;
    if (userIdText == parsed.end() || !userIdText->is_string()) return std::nullopt;
    const auto userId = Uuid::parse(userIdText->get_ref<const std::string&>());
    if (!userId) return std::nullopt;

    // The pointer leads into parsed, which must stay alive and unchanged until the ids have been
    // collected.
    struct Entry {
        std::string updatedAt;
        const nlohmann::json* object;
    };
    std::vector<Entry> entries;
    if (const auto businesses = parsed.find("businesses"); businesses != parsed.end() && businesses->is_array()) {
        for (const auto& element : *businesses) {
            if (!element.is_object()) continue;
            const auto updated = element.find("updatedAt");
            entries.push_back(
                {updated != element.end() && updated->is_string() ? updated->get<std::string>() : "", &element});
        }
    }
    // Newest first, compared as text: "2", "10" and "" come out in that order, so this matches
    // time order only while the timestamps share one fixed-width format. Entries without a
    // timestamp go last, and equal ones keep the order of the answer.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.updatedAt > b.updatedAt; });
    std::vector<Uuid> businessIds;
    for (const auto& entry : entries) {
        const auto id = entry.object->find("businessId");
        // An entry without a readable id is skipped and does not fail the sign-in.
        if (id == entry.object->end() || !id->is_string()) continue;
        if (auto parsedId = Uuid::parse(id->get_ref<const std::string&>())) businessIds.push_back(*parsedId);
    }

    saveCloudBusinessIds(businessIds);
    return CloudSession{token->get<std::string>(), *userId, std::move(businessIds)};
}

// ---- Sign-in and linking ----------------------------------------------------------------------

void AuthService::signInToCloud(const CloudIdentity& identity, std::function<void(CloudSignInOutcome)> completion) {
    exchangeIdentityToken(identity, [this, identity, completion](std::optional<CloudSession> session) {
        auto goOn = [this, identity, completion, session](bool tokenKept) {
            // This check comes before the session is looked at: a person whose cloud id matches
            // the stored user gets back in even when the exchange failed or the token could not be
            // kept.
            const auto stored = loadRecord<User>(authUserKey);
            if (stored && stored->cloudUserId && *stored->cloudUserId == identity.userId) {
                restoreSession();
                if (isAuthenticated_) {
                    completion(Restored{});
                    return;
                }
            }
            // Must precede the tokenKept test, because without a session goOn is called with true
            // although nothing was written.
            if (!session) {
                completion(Failed{std::string(couldNotReachText)});
                return;
            }
            // Without the token nothing can be restored from the cloud, so setting up from it would fail later.
            if (!tokenKept) {
                completion(Failed{std::string(couldNotKeepTokenText)});
                return;
            }
            completion(NeedsSetup{session->userId, session->businessIds});
        };
        if (session) saveTokenToSecretStore(session->token, goOn);
        else goOn(true);
    });
}

void AuthService::linkCloudAccountDetailed(const CloudIdentity& identity,
                                           std::function<void(CloudLinkOutcome)> completion) {
    // The profile is looked up only after the exchange and the token write, since it may have been
    // closed while they were running.
    exchangeIdentityToken(identity, [this, identity, completion](std::optional<CloudSession> session) {
        if (!session) {
            completion(Failed{std::string(couldNotVerifyText)});
            return;
        }
        saveTokenToSecretStore(session->token, [this, identity, completion, session](bool kept) {
            if (!kept) {
                completion(Failed{std::string(couldNotKeepTokenText)});
                return;
            }
            saveCloudBusinessIds(session->businessIds);
            if (!currentUser_) {
                completion(Failed{std::string(noActiveProfileText)});
                return;
            }
            // A copy, because currentUser_ is replaced below while the old values are still
            // needed.
            const User current = *currentUser_;
            // Memberships refer to users by id. If the profile is A and the worker answers B, the
            // memberships of A must name B before the profile is saved as B, or its businesses
            // would no longer be found.
            if (session->userId != current.id) remapUserId(current.id, session->userId);

            User linked;
            linked.id = session->userId;
            // Local details win and the cloud identity only fills gaps: a profile with a name but
            // no email keeps the name and takes the identity's email, or stays without one.
            linked.email = !current.email.empty() ? current.email : identity.email.value_or("");
            linked.name = current.name ? current.name : identity.name;
            linked.cloudUserId = identity.userId;
            linked.createdAt = current.createdAt;
            static_cast<void>(saveUser(linked));
            currentUser_ = linked;
            publish(Property::currentUser);
            restoreSession();

            completion(Linked{!session->businessIds.empty(), session->businessIds});
        });
    });
}

// For callers that need only yes or no; the failure text is dropped.
void AuthService::linkCloudAccount(const CloudIdentity& identity, std::function<void(bool)> completion) {
    linkCloudAccountDetailed(
        identity, [completion](CloudLinkOutcome outcome) { completion(std::holds_alternative<Linked>(outcome)); });
}

// Changes nothing but the user id, so role, status and business of each membership stay as they
// were.
void AuthService::remapUserId(const Uuid& from, const Uuid& to) {
    bool unreadable = false;
    auto memberships = loadList<Membership>(authMembershipsKey, unreadable);
    // An unreadable list is left for whoever can repair it; there is nothing here to move.
    if (!memberships) return;
    for (auto& m : *memberships)
        if (m.userId == from) m.userId = to;
    static_cast<void>(storeRecord(authMembershipsKey, *memberships));
}

void AuthService::disconnectCloud() {
    deleteTokenFromSecretStore();
    cloudBusinessIds_.clear();
    publish(Property::cloudBusinessIds);
    deps_.settings.remove(cloudBusinessIdsKey);
    deps_.settings.setInteger(syncServerVersionKey, 0);
    deps_.services.clearLastSyncedAt();
    // The cloud state above is cleared even with no profile open. With one, only the cloud id is
    // dropped: the profile stays signed in under its present id, and signInToCloud no longer
    // matches it to that identity.
    if (!currentUser_) return;
    currentUser_->cloudUserId.reset();
    publish(Property::currentUser);
    static_cast<void>(saveUser(*currentUser_));
}

// ---- Session token ----------------------------------------------------------------------------

void AuthService::saveTokenToSecretStore(const std::string& token, std::function<void(bool kept)> then) {
    // With secretRequests set, the outcome arrives through its callback; without it, the write
    // happens here and `then` runs before this method returns. Callers must work with either
    // timing.
    std::vector<std::uint8_t> bytes(token.begin(), token.end());
    auto onWritten = [self = std::weak_ptr(self_), then = std::move(then)](Result<void, SecretStoreError> written) {
        const auto alive = self.lock();
        if (!alive || !*alive) return;
        if (!written)
            log::error(kAuthServiceCloudSignInArea, "Could not store the session token: {} ({})",
                       written.error().message, written.error().status);
        then(written.ok());
    };
    // One replacing write: a failure leaves the previous token as it was.
    if (options_.secretRequests)
        options_.secretRequests->requestWrite(tokenSecretService, tokenSecretAccount, std::move(bytes),
                                              std::move(onWritten));
    else onWritten(deps_.secrets.write(tokenSecretService, tokenSecretAccount, bytes));
}

// Returns nullopt alike for a failed read, an absent entry and bytes that are not valid UTF-8. It
// reads the store directly, even when writes go through secretRequests.
std::optional<std::string> AuthService::loadTokenFromSecretStore() const {
    auto read = deps_.secrets.read(tokenSecretService, tokenSecretAccount);
    if (!read || !*read) return std::nullopt;
    std::string token((*read)->begin(), (*read)->end());
    if (!text::isValidUtf8(token)) return std::nullopt;
    return token;
}

std::optional<std::string> AuthService::getAuthToken() const { return loadTokenFromSecretStore(); }

void AuthService::deleteTokenFromSecretStore() {
    // Captures nothing from the service, so it can still run after the service is gone. A failed
    // removal is only logged, and callers carry on.
    auto onRemoved = [](Result<void, SecretStoreError> removed) {
        if (!removed)
            log::error(kAuthServiceCloudSignInArea, "Could not remove the session token: {} ({})",
                       removed.error().message, removed.error().status);
    };
    if (options_.secretRequests)
        options_.secretRequests->requestRemove(tokenSecretService, tokenSecretAccount, std::move(onRemoved));
    else onRemoved(deps_.secrets.remove(tokenSecretService, tokenSecretAccount));
}

}  // namespace vorstel
