// Model file downloads:
//
// - The SHA-256 of a downloaded file, read in 1 MiB pieces, over a 1 GiB file this benchmark writes
//   (read from the page cache after the first run): bytes per second, and how much the process's
//   peak memory grew while hashing (it should stay near one piece, whatever the file's size).
// - The main queue's share of a download's progress: a transfer of 16, 64 and 256 MiB reported in
//   16 KiB steps (a fake client writes the bytes; the manager hashes and installs them for real).
//   Counters: progress reports the transfer made, main-queue tasks they caused, and the main
//   queue's time per task. Tasks stay near one per thousandth of the file and the time per task
//   flat, however many reports the transfer makes.
#include "llm/GemmaModelDownloadManager.h"
#include "platform/Crypto.h"
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1 << 20;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = "/tmp/vorstel-model-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Sha256OfFile(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMiB;
    ScratchFolder scratch;
    const fs::path file = scratch.path() / "model.gguf";
    {
        std::ofstream out(file, std::ios::binary);
        std::vector<char> piece(kMiB);
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 131 % 251);
        for (std::size_t written = 0; written < bytes; written += piece.size()) out.write(piece.data(), piece.size());
    }
    const long peakBefore = peakResidentKiB();
    for (auto _ : state) {
        auto digest = GemmaModelDownloadManager::sha256Hex(file);
        if (!digest.ok()) state.SkipWithError(digest.error().description().c_str());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peakGrowthMiB"] = static_cast<double>(peakResidentKiB() - peakBefore) / 1024.0;
}
BENCHMARK(BM_Sha256OfFile)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writes `size` zero bytes in 16 KiB steps, reporting progress after each, as a transfer without a
// length would.
class LocalTransfer final : public HttpClient {
public:
    explicit LocalTransfer(std::int64_t size) : size_(size) {}
    Result<HttpResponse, HttpError> send(const HttpRequest&) override {
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "not used"});
    }
    Result<DownloadReply, HttpError> download(const DownloadRequest&, int fd,
                                              const DownloadProgress& progress) override {
        const std::vector<char> piece(16 * 1024, '\0');
        std::int64_t written = 0;
        while (written < size_) {
            if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
                return makeFailure(HttpError{HttpErrorKind::writeFailed, "write failed"});
            written += static_cast<std::int64_t>(piece.size());
            ++reports;
            if (!progress(written, 0)) return makeFailure(HttpError{HttpErrorKind::cancelled, "stopped"});
        }
        return DownloadReply{200, written};
    }
    std::int64_t reports = 0;

private:
    std::int64_t size_;
};

void BM_ProgressReportsOnTheMainQueue(benchmark::State& state) {
    const std::int64_t size = state.range(0) * static_cast<std::int64_t>(kMiB);
    const std::string zeros(static_cast<std::size_t>(size), '\0');
    GemmaModelDescriptor file;
    file.fileName = "zeros.gguf";
    file.url = "/zeros.gguf";
    file.sha256 = crypto::hexText(crypto::sha256(crypto::bytesOf(zeros)));
    file.expectedBytes = size;
    std::int64_t reports = 0, tasks = 0;
    std::chrono::nanoseconds mainTime{0};
    for (auto _ : state) {
        ScratchFolder scratch;
        ManualMainQueue main;
        InMemorySettings settings;
        settings.setText(GemmaModelDownloadManager::kHostKey, "https://models.invalid");
        LocalTransfer http(size);
        GemmaModelDownloadManager manager(file, GemmaModelDownloadManager::Services{.mainQueue = main,
                                                                                    .http = http,
                                                                                    .settings = settings,
                                                                                    .modelsFolder = scratch.path(),
                                                                                    .redetectTier = {},
                                                                                    .allowLoopbackHttp = false,
                                                                                    .openStagingFile = {}});
        manager.start();
        while (!manager.isReady() && manager.state().kind != GemmaModelState::Kind::failed) {
            main.waitForPosts(std::chrono::milliseconds(100));
            const auto started = std::chrono::steady_clock::now();
            tasks += main.runPending();
            mainTime += std::chrono::steady_clock::now() - started;
        }
        if (!manager.isReady()) state.SkipWithError(manager.state().message.c_str());
        reports += http.reports;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
    const auto runs = static_cast<double>(state.iterations());
    state.counters["reportsPerRun"] = static_cast<double>(reports) / runs;
    state.counters["mainTasksPerRun"] = static_cast<double>(tasks) / runs;
    state.counters["mainMicrosPerTask"] =
        tasks == 0 ? 0 : std::chrono::duration<double, std::micro>(mainTime).count() / static_cast<double>(tasks);
}
BENCHMARK(BM_ProgressReportsOnTheMainQueue)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
