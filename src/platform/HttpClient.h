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
// download() streams one file's body into an open file instead: no body cap unless the request
// sets one, progress and stopping through a callback, redirects followed only to https://
// addresses. Like send(), it blocks the calling thread for the whole transfer.
//
// Thread-safety: send() and download() may be called from several threads at once; each call uses
// its own transfer.

#include "kit/Result.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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
    cancelled,       // the caller's progress callback stopped the transfer
    writeFailed,     // the body could not be written to the file (a full disk, ...)
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::transferFailed;
    std::string message;  // what went wrong, for the log; never holds request or response bodies
    const std::string& description() const { return message; }
};

// One file to fetch with download().
struct DownloadRequest {
    std::string url;
    std::chrono::milliseconds connectTimeout{30'000};
    // Fails with timedOut when no byte arrives for this long; there is no limit on the whole transfer.
    std::chrono::milliseconds stallTimeout{60'000};
    // The largest body accepted; 0 for no cap. A longer body stops with bodyTooLarge, whether or not
    // the server announced its length.
    std::int64_t maxBytes = 0;
    // Only https:// addresses are fetched, and every redirect must lead to one. Tests set this to also
    // allow the first address to be plain http:// to 127.0.0.1, localhost or [::1].
    bool allowLoopbackHttp = false;
};

struct DownloadReply {
    // The final status. Anything but 2xx writes nothing to the file: the body is not the file.
    int status = 0;
    std::int64_t bytesWritten = 0;
};

// Called on the downloading thread as bytes arrive (and at least once a second while waiting):
// the bytes written so far and the length the server announced, 0 when it announced none.
// Returning false stops the transfer, which then fails with `cancelled`.
using DownloadProgress = std::function<bool(std::int64_t written, std::int64_t announced)>;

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

    // Fetches the request's address with GET and writes a 2xx body to `fd` (an open, writable file,
    // written from its current position; the caller owns and closes it). A client that cannot
    // download fails with transferFailed, which is what this default does.
    virtual Result<DownloadReply, HttpError> download(const DownloadRequest& request, int fd,
                                                      const DownloadProgress& progress);
};

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        std::size_t maxResponseBytes = 8 * 1024 * 1024;
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    // Tests: trusts only the certificates in the PEM file `caFile`, in place of the system's.
    CurlHttpClient(Options options, std::string caFile);

    Result<HttpResponse, HttpError> send(const HttpRequest& request) override;
    Result<DownloadReply, HttpError> download(const DownloadRequest& request, int fd,
                                              const DownloadProgress& progress) override;

private:
    Options options_;
    std::string caFile_;  // empty: the system's certificates
};

}  // namespace vorstel
