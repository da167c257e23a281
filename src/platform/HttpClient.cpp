#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vorstel {
namespace {

struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool overLimit = false;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.limit) {
        transfer.overLimit = true;
        return 0;  // makes libcurl stop the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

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
    if (bearerToken) request.headers.emplace_back("Authorization", "Bearer " + *bearerToken);
    request.timeout = timeout;
    return send(request);
}

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : options_(options) { initialiseCurlOnce(); }

Result<HttpResponse, HttpError> CurlHttpClient::send(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "POST" && request.method != "PUT" && request.method != "DELETE")
        return makeFailure(HttpError{HttpErrorKind::invalidRequest, "unsupported method " + request.method});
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
        static_cast<void>(headers.release());
        headers.reset(appended);
    }
    // libcurl adds "Expect: 100-continue" to larger posts; the servers we talk to do not need it.
    if (request.method != "GET") {
        curl_slist* appended = curl_slist_append(headers.get(), "Expect:");
        if (appended) {
            static_cast<void>(headers.release());
            headers.reset(appended);
        }
    }

    Transfer transfer;
    transfer.limit = options_.maxResponseBytes;
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxResponseBytes));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    if (request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
    }

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        const std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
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

}  // namespace vorstel
