// Fuzz target for the model file's download and check: whatever the model-file host answers (any
// status, any announced length, a body of any length in pieces of any size, or a failed transfer),
// the download manager installs exactly the file the descriptor names and nothing else, and the
// check made before the library is given a file (ModelFileCheck) agrees with it.
//
// The host is a stand-in that answers as the input says, keeping the client's promises (a status
// other than 2xx writes nothing; a body past the request's cap stops with bodyTooLarge). Input: a
// flags byte (bit 0: a staging file is left from an earlier run; bit 1: the body starts with the
// model file itself; bits 2-3: a failure ending the transfer, if any), two bytes of status, eight
// of the announced length (any number, negative included), a byte of piece size, then the body.
//
// What must hold:
// - the manager ends ready exactly when the host answered 2xx, the transfer ended well and the
//   body is the model file; then the installed file is it and passes ModelFileCheck;
// - otherwise it ends failed with a sentence, and no file is installed; no staging file is left;
// - progress shown is between 0 and 1;
// - ModelFileCheck on the body as a file passes exactly when it is the model file, and refuses by
//   size before it reads, by digest otherwise.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "llm/GemmaModelDownloadManager.h"
#include "llm/ModelFileCheck.h"
#include "platform/Crypto.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using vorstel::GemmaModelDescriptor;
using vorstel::GemmaModelState;
using vorstel::HttpErrorKind;

const std::string& modelBytes() {
    static const std::string bytes = [] {
        std::string made = "GGUF";
        for (int i = 0; i < 3000; ++i) made += static_cast<char>(i * 131 % 251);
        return made;
    }();
    return bytes;
}

GemmaModelDescriptor descriptor() {
    GemmaModelDescriptor tiny;
    tiny.displayName = "Tiny";
    tiny.fileName = "tiny.gguf";
    tiny.url = "/tiny.gguf";
    tiny.sha256 = vorstel::crypto::hexText(vorstel::crypto::sha256(vorstel::crypto::bytesOf(modelBytes())));
    tiny.expectedBytes = static_cast<std::int64_t>(modelBytes().size());
    return tiny;
}

struct Answer {
    int status = 200;
    std::int64_t announced = 0;
    std::size_t piece = 1;
    std::optional<HttpErrorKind> failure;
    std::string body;
};

class ScriptedHost final : public vorstel::HttpClient {
public:
    explicit ScriptedHost(const Answer& answer) : answer_(answer) {}
    vorstel::Result<vorstel::HttpResponse, vorstel::HttpError> send(const vorstel::HttpRequest&) override {
        return vorstel::makeFailure(vorstel::HttpError{HttpErrorKind::transferFailed, "no requests here"});
    }
    vorstel::Result<vorstel::DownloadReply, vorstel::HttpError> download(
        const vorstel::DownloadRequest& request, int fd, const vorstel::DownloadProgress& progress) override {
        using vorstel::makeFailure;
        const bool success = answer_.status >= 200 && answer_.status <= 299;
        std::int64_t written = 0;
        for (std::size_t at = 0; at < answer_.body.size(); at += answer_.piece) {
            const std::size_t length = std::min(answer_.piece, answer_.body.size() - at);
            if (request.maxBytes > 0 && written + static_cast<std::int64_t>(length) > request.maxBytes)
                return makeFailure(vorstel::HttpError{HttpErrorKind::bodyTooLarge, "too long"});
            if (success && ::write(fd, answer_.body.data() + at, length) != static_cast<ssize_t>(length))
                return makeFailure(vorstel::HttpError{HttpErrorKind::writeFailed, "cannot write"});
            if (success) written += static_cast<std::int64_t>(length);
            if (!progress(written, answer_.announced))
                return makeFailure(vorstel::HttpError{HttpErrorKind::cancelled, "stopped"});
        }
        if (answer_.failure) return makeFailure(vorstel::HttpError{*answer_.failure, "ended"});
        return vorstel::DownloadReply{answer_.status, written};
    }

private:
    const Answer& answer_;
};

std::string readModelFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void checkFileCheck(const fs::path& folder, const std::string& body) {
    using Kind = vorstel::ModelFileError::Kind;
    const fs::path file = folder / "candidate.gguf";
    writeAll(file, body);
    const GemmaModelDescriptor expected = descriptor();
    const bool isModel = body == modelBytes();
    auto checked = vorstel::ModelFileCheck::verify(file, expected);
    VORSTEL_FUZZ_CHECK(checked.ok() == isModel);
    if (!isModel)
        VORSTEL_FUZZ_CHECK(checked.error().kind ==
                           (body.size() == modelBytes().size() ? Kind::wrongDigest : Kind::wrongSize));
    // Without a digest the size decides; without a size the digest does.
    GemmaModelDescriptor sizeOnly = expected;
    sizeOnly.sha256.clear();
    VORSTEL_FUZZ_CHECK(vorstel::ModelFileCheck::verify(file, sizeOnly).ok() == (body.size() == modelBytes().size()));
    GemmaModelDescriptor digestOnly = expected;
    digestOnly.expectedBytes = 0;
    VORSTEL_FUZZ_CHECK(vorstel::ModelFileCheck::verify(file, digestOnly).ok() == isModel);
}

}  // namespace

VORSTEL_FUZZ_TARGET(ModelDownloadFuzz) {
    using namespace std::chrono_literals;
    static const vorstel::fuzzing::ScratchFolder scratch;
    vorstel::fuzzing::silenceLog();
    if (size > 1 << 16) return 0;
    std::string_view input = vorstel::fuzzing::inputText(data, size);
    const auto take = [&input]() -> std::uint8_t {
        if (input.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(input.front());
        input.remove_prefix(1);
        return b;
    };
    const std::uint8_t flags = take();
    Answer answer;
    answer.status = (take() << 8) | take();
    std::uint64_t announced = 0;
    for (int i = 0; i < 8; ++i) announced = (announced << 8) | take();
    answer.announced = static_cast<std::int64_t>(announced);
    answer.piece = 1 + take() * 16;
    static constexpr HttpErrorKind kFailures[] = {HttpErrorKind::transferFailed, HttpErrorKind::timedOut,
                                                  HttpErrorKind::writeFailed};
    if (const int failure = (flags >> 2) & 3; failure > 0) answer.failure = kFailures[failure - 1];
    answer.body = (flags & 2) != 0 ? modelBytes() + std::string(input) : std::string(input);

    scratch.clear();
    const fs::path models = scratch.path() / "VorstelModels";
    fs::create_directories(models);
    const fs::path installed = models / "tiny.gguf";
    const fs::path staging = models / "tiny.gguf.part";
    if ((flags & 1) != 0) writeAll(staging, "left from an earlier run");

    vorstel::ManualMainQueue main;
    vorstel::InMemorySettings settings;
    settings.setText(vorstel::GemmaModelDownloadManager::kHostKey, "https://models.example");
    ScriptedHost host(answer);
    bool progressInRange = true;
    {
        vorstel::GemmaModelDownloadManager manager(descriptor(), {.mainQueue = main,
                                                                  .http = host,
                                                                  .settings = settings,
                                                                  .modelsFolder = models,
                                                                  .redetectTier = {},
                                                                  .allowLoopbackHttp = false,
                                                                  .openStagingFile = {}});
        VORSTEL_FUZZ_CHECK(!fs::exists(staging));
        manager.subscribe([&](const GemmaModelState& state) {
            if (state.kind == GemmaModelState::Kind::downloading &&
                !(std::isfinite(state.progress) && state.progress >= 0 && state.progress <= 1))
                progressInRange = false;
        });
        manager.start();
        const auto settled = [&] {
            const auto kind = manager.state().kind;
            return kind == GemmaModelState::Kind::ready || kind == GemmaModelState::Kind::failed;
        };
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!settled() && std::chrono::steady_clock::now() < end) {
            main.runPending();
            if (!settled()) main.waitForPosts(5ms);
        }
        VORSTEL_FUZZ_CHECK(settled());
        const bool shouldInstall =
            answer.status >= 200 && answer.status <= 299 && !answer.failure && answer.body == modelBytes();
        VORSTEL_FUZZ_CHECK(manager.isReady() == shouldInstall);
        if (shouldInstall) {
            VORSTEL_FUZZ_CHECK(readModelFile(installed) == modelBytes());
            VORSTEL_FUZZ_CHECK(vorstel::ModelFileCheck::verify(installed, descriptor()).ok());
        } else {
            VORSTEL_FUZZ_CHECK(!manager.state().message.empty());
            VORSTEL_FUZZ_CHECK(!fs::exists(installed));
        }
    }
    VORSTEL_FUZZ_CHECK(!fs::exists(staging));
    VORSTEL_FUZZ_CHECK(progressInRange);
    checkFileCheck(scratch.path(), answer.body);
    return 0;
}
