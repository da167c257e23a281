#pragma once
// HttpClient: one HTTP exchange at a time, for the cloud worker and other outside services.
//
// send() blocks the calling thread until the answer is in, the time limit passes or the transfer
// fails; call it off the main thread and hand the result back through the MainQueue. Any status
// the server sends is a response (a 401 is not an error here); errors are only what kept a
// response from arriving whole.
//
// CurlHttpClient: libcurl, HTTP and HTTPS only, TLS peer and host verification always on, no
// redirects followed, and a cap on the response body: a longer body fails the exchange rather
// than filling memory. Which addresses a caller may send to (for instance only https://) is the
// caller's rule, not this class's.
//
// Thread-safety: send() may be called from several threads at once; each call uses its own
// transfer.

#include "kit/Result.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{15'000};  // for the whole exchange, connecting included
};

struct HttpResponse {
    int status = 0;
    std::string body;
};

enum class HttpErrorKind {
    invalidRequest,  // an address or method the client cannot send
    timedOut,        // no complete answer within the time limit
    bodyTooLarge,    // the answer's body passed the client's cap
    transferFailed,  // could not connect, TLS refused, connection dropped, ...
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::transferFailed;
    std::string message;  // what went wrong, for the log; never holds request or response bodies
    const std::string& description() const { return message; }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual Result<HttpResponse, HttpError> send(const HttpRequest& request) = 0;

    // POST of a compact JSON body with "Content-Type: application/json" and no other header.
    Result<HttpResponse, HttpError> postJson(std::string url, const nlohmann::json& body,
                                             std::chrono::milliseconds timeout);
    // GET asking for JSON, with a bearer credential when one is given.
    Result<HttpResponse, HttpError> getJson(std::string url, std::chrono::milliseconds timeout,
                                            const std::optional<std::string>& bearerToken = std::nullopt);
};

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        std::size_t maxResponseBytes = 8 * 1024 * 1024;
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);

    Result<HttpResponse, HttpError> send(const HttpRequest& request) override;

private:
    Options options_;
};

}  // namespace vorstel
