#pragma once
// A model-file transfer the test moves along: it reports `written` of 1000 bytes until the test sets
// `finish` or the manager stops it, and writes nothing, so the file never checks out. Any other
// request fails as if there were no network.

#include "platform/HttpClient.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace vorstel::testing {

class HeldTransfer final : public HttpClient {
public:
    Result<HttpResponse, HttpError> send(const HttpRequest&) override {
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "no network here"});
    }
    Result<DownloadReply, HttpError> download(const DownloadRequest&, int, const DownloadProgress& progress) override {
        ++downloads;
        while (!finish) {
            if (!progress(written, 1000)) return makeFailure(HttpError{HttpErrorKind::cancelled, "stopped"});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return DownloadReply{200, 0};
    }
    std::atomic<std::int64_t> written{0};
    std::atomic<bool> finish{false};
    std::atomic<int> downloads{0};  // transfers begun
};

}  // namespace vorstel::testing
