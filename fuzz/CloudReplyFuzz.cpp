// Fuzz target for the cloud worker's reply to the sign-in token exchange: the body comes from the
// network, so no reply may crash the application or leave the stored records unreadable. The
// input is the body of a "200" answer; the exchange runs through the service's own worker thread
// as in the application, against a client that answers with the input.
//
// What a reply decides: with a non-empty text "token" and a "userId" that is a UUID the session
// is kept (the token in the secret store, the cloud business ids in the settings, readable);
// anything else fails the sign-in with the text the person sees and stores nothing.
#include "AccountsHarness.h"
#include "FuzzTarget.h"

#include "kit/JsonCoding.h"

#include <chrono>

namespace {

using namespace vorstel;

class ReplyingHttp final : public HttpClient {
public:
    std::string body;
    Result<HttpResponse, HttpError> send(const HttpRequest&) override { return HttpResponse{200, body}; }
};

}  // namespace

VORSTEL_FUZZ_TARGET(CloudReplyFuzz) {
    fuzzing::silenceLog();
    ReplyingHttp http;
    http.body = std::string(fuzzing::inputText(data, size));
    fuzzing::AccountsHarness harness(http);
    AuthService& auth = harness.start();
    InMemorySettings& settings = harness.settings;
    ManualMainQueue& queue = harness.queue;

    AuthService::CloudIdentity identity;
    identity.userId = "001234.fuzz";
    identity.identityToken = "identity-token";
    std::optional<AuthService::CloudSignInOutcome> outcome;
    auth.signInToCloud(identity, [&](AuthService::CloudSignInOutcome result) { outcome = std::move(result); });
    while (!outcome) {
        VORSTEL_FUZZ_CHECK(queue.waitForPosts(std::chrono::seconds(10)));
        queue.runPending();
    }

    const auto token = auth.getAuthToken();
    if (const auto* failed = std::get_if<AuthService::Failed>(&*outcome)) {
        VORSTEL_FUZZ_CHECK(failed->message == AuthService::couldNotReachText);
        VORSTEL_FUZZ_CHECK(!token && !settings.contains(AuthService::cloudBusinessIdsKey));
        return 0;
    }
    const auto* setup = std::get_if<AuthService::NeedsSetup>(&*outcome);
    VORSTEL_FUZZ_CHECK(setup != nullptr);
    VORSTEL_FUZZ_CHECK(token && !token->empty());
    VORSTEL_FUZZ_CHECK(auth.cloudBusinessIds() == setup->cloudBusinessIds);
    const auto stored = settings.dataValue(AuthService::cloudBusinessIdsKey);
    VORSTEL_FUZZ_CHECK(stored.has_value());
    const auto ids = json::decodeText<std::vector<Uuid>>(
        std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
    VORSTEL_FUZZ_CHECK(ids.ok() && ids.value() == setup->cloudBusinessIds);
    return 0;
}
