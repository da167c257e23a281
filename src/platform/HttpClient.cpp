/*
 * Sends HTTP requests through libcurl in two ways: send gathers a bounded answer in memory, and
 * download streams a body to the caller's file descriptor. Both make a new curl handle for each
 * call, set its options, block until the transfer ends and turn the outcome into a reply or an
 * HttpError. The write callbacks can only tell curl to stop, so they note why in a struct on the
 * stack of send or download, and that note is read before curl's own code. An HTTP status such as
 * 404 comes back as a reply, not as an error.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace vorstel {
namespace {

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool overLimit = false;
};

// curl hands over the body piece by piece. Returning anything but the number of bytes offered ends
// the transfer.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Tested before appending, so the body never outgrows the limit: with a limit of 1000 and 900
    // bytes held, a piece of 100 is taken and one of 101 refused. This also covers answers that
    // announce no length.
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.overLimit = true;
        return 0;  // makes libcurl stop the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// What download shares with its two callbacks. Each of overLimit, refusedStatus and writeErrno
// goes with a return that ends the transfer. The descriptor stays the caller's and is not closed
// here.
struct FileTransfer {
    CURL* handle = nullptr;
    int fd = -1;
    std::int64_t written = 0;
    std::int64_t limit = 0;  // 0: none
    const DownloadProgress* progress = nullptr;
    bool overLimit = false;
    int refusedStatus = 0;  // a final status other than 2xx: its body is not written
    int writeErrno = 0;
};

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<FileTransfer*>(user);
    const std::size_t bytes = size * count;
    long status = 0;
    // The headers are in before any body arrives, so the status is known here. curl drops the
    // bodies of redirects it follows, so those do not count as refused.
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        transfer.refusedStatus = static_cast<int>(status);
        return 0;
    }
    // Checked before writing, so an oversized piece adds nothing to the file; a file of exactly
    // the limit passes.
    if (transfer.limit > 0 && transfer.written + static_cast<std::int64_t>(bytes) > transfer.limit) {
        transfer.overLimit = true;
        return 0;
    }
    std::size_t done = 0;
    while (done < bytes) {
        // write may take fewer bytes than offered: if 10000 of 16384 are taken, the next round
        // offers the remaining 6384. A call interrupted by a signal is simply repeated.
        const ssize_t wrote = ::write(transfer.fd, data + done, bytes - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            // Kept at once, because later calls may change errno before download builds its
            // message.
            transfer.writeErrno = errno;
            return 0;
        }
        done += static_cast<std::size_t>(wrote);
    }
    transfer.written += static_cast<std::int64_t>(bytes);
    return bytes;
}

// curl also calls this while no data arrives, so the progress function can stop a stalled download
// and may see the same count repeatedly. It returns true to go on; false becomes 1 here, which
// curl reports as CURLE_ABORTED_BY_CALLBACK. The announced size is 0 while unknown.
int reportProgress(void* user, curl_off_t announced, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<FileTransfer*>(user);
    // Calling an empty std::function would throw an exception through curl's C code.
    if (!transfer.progress || !*transfer.progress) return 0;
    return (*transfer.progress)(transfer.written, static_cast<std::int64_t>(announced)) ? 0 : 1;
}

bool isLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// Whether the first address may be fetched: https://, or plain http:// to this machine when allowed.
bool mayFetch(const DownloadRequest& request) {
    // Uses curl's own parser, so this check reads the address as the transfer will. Without flags
    // an address that lacks a scheme is refused.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> address(curl_url(), curl_url_cleanup);
    if (!address || curl_url_set(address.get(), CURLUPART_URL, request.url.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    bool allowed = false;
    if (curl_url_get(address.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(address.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        std::string hostText(host);
        // curl gives an IPv6 host in brackets: "[::1]" becomes "::1" for the comparison.
        if (hostText.size() > 2 && hostText.front() == '[' && hostText.back() == ']')
            hostText = hostText.substr(1, hostText.size() - 2);
        allowed = std::strcmp(scheme, "https") == 0 ||
                  (request.allowLoopbackHttp && std::strcmp(scheme, "http") == 0 && isLoopbackHost(hostText));
    }
    // curl_free ignores null, so this holds whichever part could not be read.
    curl_free(scheme);
    curl_free(host);
    return allowed;
}

// Global setup must be finished before a handle is used, and call_once makes other threads wait
// for it. Both constructors that do the work call this.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

Result<HttpResponse, HttpError> HttpClient::postJson(std::string url, const nlohmann::json& body,
                                                     std::chrono::milliseconds timeout) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
    request.timeout = timeout;
    return send(request);
}

Result<HttpResponse, HttpError> HttpClient::getJson(std::string url, std::chrono::milliseconds timeout,
                                                    const std::optional<std::string>& bearerToken) {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = {{"Accept", "application/json"}};
    // Without a token the request carries no Authorization header at all.
    if (bearerToken) request.headers.emplace_back("Authorization", "Bearer " + *bearerToken);
    request.timeout = timeout;
    return send(request);
}

// The answer for a client with no download of its own; CurlHttpClient has a real one.
Result<DownloadReply, HttpError> HttpClient::download(const DownloadRequest&, int, const DownloadProgress&) {
    return makeFailure(HttpError{HttpErrorKind::transferFailed, "this client does not download files"});
}

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : options_(options) { initialiseCurlOnce(); }

CurlHttpClient::CurlHttpClient(Options options, std::string caFile) : options_(options), caFile_(std::move(caFile)) {
    initialiseCurlOnce();
}

Result<HttpResponse, HttpError> CurlHttpClient::send(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "POST" && request.method != "PUT" && request.method != "DELETE")
        return makeFailure(HttpError{HttpErrorKind::invalidRequest, "unsupported method " + request.method});
    // curl reads a time limit of 0 as no limit, so zero may not reach it.
    if (request.timeout.count() <= 0)
        return makeFailure(HttpError{HttpErrorKind::invalidRequest, "the time limit must be above zero"});

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return makeFailure(HttpError{HttpErrorKind::transferFailed, "could not start a transfer"});
    CURL* handle = curl.get();

    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
        if (!appended) return makeFailure(HttpError{HttpErrorKind::transferFailed, "out of memory for headers"});
        // Appending returns the head of the list, which is the same pointer after the first
        // header. Without the release, reset would free the very list it is given. When appending
        // fails, headers still owns the old list.
        static_cast<void>(headers.release());
        headers.reset(appended);
    }
    // libcurl adds "Expect: 100-continue" to larger posts; the servers we talk to do not need it.
    if (request.method != "GET") {
        // A name with nothing after the colon makes curl leave that header out. If this append
        // fails, the request still goes ahead.
        curl_slist* appended = curl_slist_append(headers.get(), "Expect:");
        if (appended) {
            static_cast<void>(headers.release());
            headers.reset(appended);
        }
    }

    Transfer transfer;
    transfer.limit = options_.maxResponseBytes;
    char errorText[CURL_ERROR_SIZE] = {0};

    // curl copies the strings set here but not the request body, the header list or the error
    // buffer, so those must live until curl_easy_perform returns.
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is returned as the 3xx answer it is, so the request's headers go to no other
    // address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // The first check covers the certificate's chain, the second that it names this host; the
    // connection needs both.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
    // This limit covers the whole transfer. The connect limit is set to match, so that curl's own
    // default does not cut in earlier.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // Stops early when the announced length is too large; collectBody guards the bytes that really
    // arrive.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxResponseBytes));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    if (request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // The size is passed as well, so a body may contain zero bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        // Replaces only the method word. A body makes curl prepare a post under that name; without
        // one nothing is sent after the headers.
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
    }

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        const std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
        // collectBody's refusal arrives as a general write error, so its flag is needed to tell an
        // oversized answer from a failed transfer.
        if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED)
            return makeFailure(
                HttpError{HttpErrorKind::bodyTooLarge,
                          "the answer was longer than " + std::to_string(options_.maxResponseBytes) + " bytes"});
        if (code == CURLE_OPERATION_TIMEDOUT) return makeFailure(HttpError{HttpErrorKind::timedOut, detail});
        if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL)
            return makeFailure(HttpError{HttpErrorKind::invalidRequest, detail});
        return makeFailure(HttpError{HttpErrorKind::transferFailed, detail});
    }

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return HttpResponse{static_cast<int>(status), std::move(transfer.body)};
}

Result<DownloadReply, HttpError> CurlHttpClient::download(const DownloadRequest& request, int fd,
                                                          const DownloadProgress& progress) {
    if (!mayFetch(request))
        return makeFailure(HttpError{HttpErrorKind::invalidRequest, "only https:// addresses are downloaded"});
    if (fd < 0) return makeFailure(HttpError{HttpErrorKind::invalidRequest, "no file to write to"});

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return makeFailure(HttpError{HttpErrorKind::transferFailed, "could not start a transfer"});
    CURL* handle = curl.get();

    FileTransfer transfer;
    transfer.handle = handle;
    transfer.fd = fd;
    transfer.limit = request.maxBytes;
    transfer.progress = &progress;
    char errorText[CURL_ERROR_SIZE] = {0};
    // curl counts whole seconds here and takes 0 as "no check", so 1 is the least: a count of 2500
    // gives 2, and 400 gives 1.
    const long stallSeconds = std::max(1L, static_cast<long>(request.stallTimeout.count() / 1000));

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.allowLoopbackHttp ? "http,https" : "https");
    // Every hop of a redirect must be https://, whatever the first address was.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile_.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    // There is no limit on the total time, since a large file may take long. The download ends as
    // timed out when it stays below 1 byte a second for stallSeconds.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    if (request.maxBytes > 0)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // curl leaves progress calls off unless this is set to 0.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Must come before code is looked at: refusing the body makes curl report a write error
    // although the server did answer. A 404 with a page returns status 404 and 0 bytes.
    if (transfer.refusedStatus != 0) return DownloadReply{transfer.refusedStatus, 0};
    if (code == CURLE_OK) {
        // An answer without a body never reaches writeToFile, so its status is judged here.
        if (status < 200 || status > 299) return DownloadReply{static_cast<int>(status), 0};
        return DownloadReply{static_cast<int>(status), transfer.written};
    }
    // Pieces written before a failure remain in the file, as nothing here truncates it.
    const std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
    if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        return makeFailure(HttpError{HttpErrorKind::bodyTooLarge,
                                     "the file was longer than " + std::to_string(request.maxBytes) + " bytes"});
    // Also ahead of curl's codes, since a failed disk write looks to curl like any other refused
    // piece.
    if (transfer.writeErrno != 0)
        return makeFailure(HttpError{HttpErrorKind::writeFailed,
                                     std::string("could not write the file: ") + std::strerror(transfer.writeErrno)});
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return makeFailure(HttpError{HttpErrorKind::cancelled, "the download was stopped"});
    if (code == CURLE_OPERATION_TIMEDOUT) return makeFailure(HttpError{HttpErrorKind::timedOut, detail});
    if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_TOO_MANY_REDIRECTS)
        return makeFailure(HttpError{HttpErrorKind::invalidRequest, "a redirect was refused: " + detail});
    if (code == CURLE_URL_MALFORMAT) return makeFailure(HttpError{HttpErrorKind::invalidRequest, detail});
    return makeFailure(HttpError{HttpErrorKind::transferFailed, detail});
}

}  // namespace vorstel
