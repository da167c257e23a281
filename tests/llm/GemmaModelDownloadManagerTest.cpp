// The model file download against a loopback HTTP server: the state table, progress, the digest
// check, installation beside the target, cancelling and deleting, the tier re-detection hook, and the
// bad inputs (error statuses, redirects, hosts, a full disk, an endless body).
#include "llm/GemmaModelDownloadManager.h"

#include "platform/Crypto.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TlsLoopbackServer.h"
#if VORSTEL_HAVE_LLAMA
#include "support/TinyModelFile.h"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = GemmaModelState::Kind;
using Manager = GemmaModelDownloadManager;

std::string readAll(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a comparison with the expected
    // bytes fails instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes) {
    // The stream does not create folders and a failed open goes unreported, so the parent folder
    // must exist already. The bytes are flushed and the file closed when the function returns.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string digestOf(const std::string& bytes) { return crypto::hexText(crypto::sha256(crypto::bytesOf(bytes))); }

// The model file served: the runtime's tiny model where the library is built in, else bytes of the
// same kind.
std::string modelBytes() {
#if VORSTEL_HAVE_LLAMA
    testing::TempFolder temp;
    const fs::path file = temp.path() / "tiny.gguf";
    if (testing::writeTinyModel(file)) return readAll(file);
#endif
    // The first four bytes matter: a chosen file that begins with "GGML" instead is refused as not
    // a model file. The rest repeats every 251 bytes (0, 131, 11, ...). As 4096 is no multiple of
    // 251, a lost or misplaced 4 KiB piece would change the content. The whole is 300,004 bytes.
    std::string bytes = "GGUF";
    for (int i = 0; i < 300'000; ++i) bytes += static_cast<char>(i * 131 % 251);
    return bytes;
}

// A door a server handler waits at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping and after each wake-up, so a handler that
        // arrives at an open gate passes at once and a spurious wake-up lets nobody through.
        opened_.wait(lock, [this] { return open_; });
    }
    void open() {
        {
            // The flag is set under the lock so that a waiter cannot test it, find it false and
            // then miss the notification before it sleeps.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    // Holds back later arrivals only; a handler that has already passed is not affected. The gate
    // starts closed, so this is needed just where a test opens it and then uses it again.
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class GemmaModelDownloadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each route is a prefix followed by the descriptor's own url, so giving the prefix as the
        // host selects the server's behaviour. The request is counted before the answer is made,
        // so one still waiting at the gate is already in the count.
        auto serve = [this](const std::string& prefix, std::function<void(httplib::Response&)> answer) {
            server.server.Get(prefix + "/tiny.gguf",
                              [this, answer](const httplib::Request&, httplib::Response& response) {
                                  ++requests;
                                  answer(response);
                              });
        };
        serve("/models", [this](httplib::Response& r) { r.set_content(body, "application/octet-stream"); });
        serve("/stream", [this](httplib::Response& r) { streamBody(r, body, 0ms); });
        serve("/slow", [this](httplib::Response& r) { streamBody(r, slowBody, 20ms); });
        serve("/missing", [](httplib::Response& r) {
            r.status = 404;
            r.set_content("not found", "text/plain");
        });
        serve("/wrong", [this](httplib::Response& r) {
            std::string altered = body;
            altered[altered.size() / 2] ^= 0x01;
            r.set_content(altered, "application/octet-stream");
        });
        serve("/gated", [this](httplib::Response& r) {
            gate.wait();
            r.set_content(body, "application/octet-stream");
        });
        serve("/gated-missing", [this](httplib::Response& r) {
            gate.wait();
            r.status = 404;
        });
        // Flipping one bit of the last byte keeps the length, so the size check passes and the
        // digest alone can refuse the file.
        serve("/gated-wrong", [this](httplib::Response& r) {
            gate.wait();
            std::string altered = body;
            altered.back() ^= 0x01;
            r.set_content(altered, "application/octet-stream");
        });
        serve("/redirect", [](httplib::Response& r) { r.set_redirect("http://127.0.0.1:1/models/tiny.gguf"); });
        // The routes are registered before the server starts, so no request can arrive ahead of
        // its handler.
        server.start();
    }
    // A test that stops early at a failed assertion may leave a handler waiting; without this its
    // server thread would sleep on.
    void TearDown() override { gate.open(); }

    // Sends `bytes` in 4 KiB pieces without a length, waiting `pause` before each piece; stops when the
    // client goes away.
    void streamBody(httplib::Response& response, const std::string& bytes, std::chrono::milliseconds pause) {
        // The provider runs after this function and the handler have returned, and it holds
        // `bytes` by reference. The string must therefore live as long as the server may answer;
        // both callers pass members of the fixture. With no length sent, the client cannot know
        // the size in advance.
        response.set_chunked_content_provider("application/octet-stream",
                                              [this, &bytes, pause](size_t offset, httplib::DataSink& sink) {
                                                  if (offset >= bytes.size()) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  if (pause > 0ms) std::this_thread::sleep_for(pause);
                                                  // The last piece is cut to what remains: of 300,004
                                                  // bytes, 73 pieces are full and the 74th has 996
                                                  // bytes.
                                                  const size_t piece = std::min<size_t>(4096, bytes.size() - offset);
                                                  // Counted before the write, so a piece the client no
                                                  // longer accepts is included. A false result from
                                                  // write ends the response.
                                                  sentPieces++;
                                                  return sink.write(bytes.data() + offset, piece);
                                              });
    }

    // Describes exactly what the routes serving `body` send, so a download with it succeeds as it
    // stands. Tests for failures change one field of the returned copy or choose another route.
    GemmaModelDescriptor descriptor() const {
        GemmaModelDescriptor tiny;
        tiny.displayName = "Tiny";
        tiny.fileName = "tiny.gguf";
        tiny.url = "/tiny.gguf";
        tiny.sha256 = digestOf(body);
        tiny.expectedBytes = static_cast<std::int64_t>(body.size());
        return tiny;
    }

    // May be called after a manager is made, and again between two starts, since the setting is
    // read when a download starts.
    void useHost(const std::string& prefix) { settings.setText(Manager::kHostKey, server.url(prefix)); }

    std::unique_ptr<Manager> make(GemmaModelDescriptor file, Manager::OpenStagingFile openStaging = {}) {
        auto manager =
            std::make_unique<Manager>(std::move(file), Manager::Services{.mainQueue = main,
                                                                         .http = http,
                                                                         .settings = settings,
                                                                         .modelsFolder = models,
                                                                         .redetectTier = [this] { ++redetections; },
                                                                         .allowLoopbackHttp = true,
                                                                         .openStagingFile = std::move(openStaging)});
        // Subscribing comes after construction, so a state set in the constructor is not in
        // `seen`. The redetectTier hook is handed to the constructor itself and therefore does
        // count a file found there.
        manager->subscribe([this](const GemmaModelState& state) { seen.push_back(state); });
        return manager;
    }

    // Runs the main queue until `done` holds or ten seconds pass.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            // The queue is run before the condition is tested because reports from the transfer
            // change the state only here, on the test's own thread. That is also why the state and
            // `seen` can be read without a lock.
            main.runPending();
            if (done()) return true;
            main.waitForPosts(20ms);
        }
        return false;
    }
    // Runs the main queue for a while, as a window would.
    void runFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            main.runPending();
            std::this_thread::sleep_for(10ms);
        }
        // Handles what was posted during the last sleep, so a late report cannot slip past a test
        // that expects silence.
        main.runPending();
    }
    // Waits for one of the two states a started download ends in by itself. A cancelled or deleted
    // one rests in notDownloaded, so waiting here would use up the ten seconds and give false.
    bool settles(Manager& manager) {
        return runUntil([&] { return manager.state().kind == Kind::ready || manager.state().kind == Kind::failed; });
    }

    fs::path installed() const { return models / "tiny.gguf"; }
    fs::path staging() const { return models / "tiny.gguf.part"; }
    double largestProgress() const {
        // Stays at -1 when no downloading state was seen, which differs from a download that
        // showed 0 throughout.
        double largest = -1;
        for (const auto& state : seen)
            if (state.kind == Kind::downloading) largest = std::max(largest, state.progress);
        return largest;
    }

    // The strings come before the server in this list because its handlers read them: members are
    // destroyed in reverse order, so the server goes first. slowBody is built from body and must
    // follow it.
    const std::string body = modelBytes();
    // With the 300,004-byte body this is 700,004 bytes, or 171 pieces; at 20 ms each the slow
    // route needs over three seconds, which leaves time to cancel in the middle.
    const std::string slowBody = body + std::string(400'000, 'z');
    testing::TempFolder temp;
    fs::path models = temp.path() / "VorstelModels";
    testing::LoopbackServer server;
    Gate gate;
    // The two counters are raised on server threads and read by the test, so they are atomic.
    // redetections and seen are changed on the test's thread and need no such care.
    std::atomic<int> requests{0};
    std::atomic<int> sentPieces{0};
    ManualMainQueue main;
    InMemorySettings settings;
    CurlHttpClient http;
    int redetections = 0;
    std::vector<GemmaModelState> seen;
};

TEST_F(GemmaModelDownloadManagerTest, DownloadsVerifiesAndInstallsThenStartDoesNothingOnceReady) {
    useHost("/models");
    auto manager = make(descriptor());
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    EXPECT_EQ(redetections, 0);

    manager->start();
    // The first state is set inside start() itself, before the queue has run.
    EXPECT_EQ(manager->state(), GemmaModelState::downloading(0));
    ASSERT_TRUE(settles(*manager));
    ASSERT_EQ(manager->state(), GemmaModelState::ready(installed().string())) << manager->state().message;
    EXPECT_EQ(readAll(installed()), body);
    EXPECT_FALSE(fs::exists(staging()));

    // downloading(0), progress that never goes back, verifying, ready.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), GemmaModelState::downloading(0));
    EXPECT_EQ(seen[seen.size() - 2], GemmaModelState::verifying());
    double last = 0;
    // Written as i + 2 < size to leave out the last two states, verifying and ready; with five
    // states seen, i runs from 0 to 2.
    for (std::size_t i = 0; i + 2 < seen.size(); ++i) {
        ASSERT_EQ(seen[i].kind, Kind::downloading);
        EXPECT_GE(seen[i].progress, last);
        last = seen[i].progress;
    }
    EXPECT_EQ(last, 1.0);
    EXPECT_EQ(redetections, 1) << "entering ready re-detects once; progress never does";

    // The request count stays at 1, which shows that a ready manager returns from start() without
    // asking the server.
    manager->start();
    main.runPending();
    EXPECT_EQ(requests.load(), 1);
    EXPECT_TRUE(manager->isReady());

    // The next start of the program finds the file and fetches nothing.
    manager.reset();
    auto again = make(descriptor());
    EXPECT_EQ(again->state(), GemmaModelState::ready(installed().string()));
    again->start();
    main.runPending();
    EXPECT_EQ(requests.load(), 1);
}

TEST_F(GemmaModelDownloadManagerTest, TheTransferHashAndInstallationNeedNothingFromTheMainThread) {
    useHost("/models");
    auto manager = make(descriptor());
    manager->start();
    // The main queue is not run: the file is still downloaded, checked and put in place.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(installed()) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(fs::exists(installed()));
    // The file is already installed, but the reports that say so still wait in the queue.
    EXPECT_EQ(manager->state().kind, Kind::downloading) << "states change only when the main queue runs";
    ASSERT_TRUE(settles(*manager));
    EXPECT_TRUE(manager->isReady());
}

TEST_F(GemmaModelDownloadManagerTest, ProgressWithoutALengthIsMeasuredAgainstTheExpectedSizeAndStopsAtOne) {
    useHost("/stream");
    struct Case {
        const char* name;
        std::int64_t expectedBytes;
        double largest;
    };
    // Only the file of the expected size (or of any size, when none is expected) is installed.
    const std::int64_t size = static_cast<std::int64_t>(body.size());
    // The progress is bytes received over bytes expected, limited to 1. For 300,004 bytes,
    // expecting 600,008 ends at 0.5, and expecting 225,003 would give about 1.33 and shows 1. That
    // second body is below twice the expected size, so it is read to its end and refused for its
    // size, not for being too large. Zero expected leaves the progress at 0.
    const Case cases[] = {
        {"twice the real size shows half", size * 2, 0.5},
        {"less than the real size stops at one", size * 3 / 4, 1.0},
        {"the real size ends at one", size, 1.0},
        {"no expected size shows nothing", 0, 0.0},
    };
    for (const auto& c : cases) {
        seen.clear();
        // A file installed by an earlier row would make the next manager ready from the beginning,
        // and start() would then do nothing.
        fs::remove_all(models);
        GemmaModelDescriptor file = descriptor();
        file.expectedBytes = c.expectedBytes;
        auto manager = make(file);
        manager->start();
        ASSERT_TRUE(settles(*manager)) << c.name;
        if (c.expectedBytes == 0 || c.expectedBytes == size)
            EXPECT_TRUE(manager->isReady()) << c.name << ": " << manager->state().message;
        else EXPECT_EQ(manager->state(), GemmaModelState::failed(std::string(Manager::kWrongSizeMessage))) << c.name;
        EXPECT_EQ(largestProgress(), c.largest) << c.name;
    }
}

TEST_F(GemmaModelDownloadManagerTest, OnlyAFileMatchingItsDigestIsInstalledAndAFailureLeavesTheOldModel) {
    struct Case {
        const char* name;
        const char* route;
        std::string sha256;
        std::optional<std::string> failure;  // none: installed
    };
    const std::string upper = [&] {
        std::string text = digestOf(body);
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text;
    }();
    const Case cases[] = {
        {"a digest in capitals is the same digest", "/gated", upper, std::nullopt},
        {"wrong bytes are discarded", "/gated-wrong", digestOf(body), std::string(Manager::kChecksumMismatchMessage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before left the gate open. It must be closed again, or the reply could arrive
        // before the older model is written.
        gate.close();
        GemmaModelDescriptor file = descriptor();
        file.sha256 = c.sha256;
        fs::remove_all(models);
        useHost(c.route);
        auto manager = make(file);
        // The start has to come before the older file appears. Were the file there first, the
        // manager would find it, count itself ready and fetch nothing.
        manager->start();
        // An older model arrives while the download runs: the install must replace it, or leave it.
        fs::create_directories(models);
        writeAll(installed(), "the older model");
        gate.open();
        ASSERT_TRUE(settles(*manager));
        if (c.failure) {
            EXPECT_EQ(manager->state(), GemmaModelState::failed(*c.failure));
            EXPECT_EQ(readAll(installed()), "the older model");
        } else {
            EXPECT_TRUE(manager->isReady());
            EXPECT_EQ(readAll(installed()), body);
        }
        EXPECT_FALSE(fs::exists(staging()));
    }
}

TEST_F(GemmaModelDownloadManagerTest, BadRepliesAndHostsFailWithASentenceAndInstallNothing) {
    struct Case {
        const char* name;
        std::string host;
        std::int64_t expectedBytes;  // 0: the real size
        std::string sentenceHas;
        bool fetches;
    };
    const std::int64_t size = static_cast<std::int64_t>(body.size());
    const std::int64_t quarter = size / 4;
    // The too-large limit is twice the expected size: a quarter of 300,004 is 75,001, so 150,002
    // bytes are allowed and the body is twice that. A difference of one byte stays under the limit
    // and is caught by the size check after the transfer. The last two hosts are refused before
    // any request.
    const Case cases[] = {
        {"an error status", server.url("/missing"), 0, "HTTP status 404", true},
        {"a redirect to a plain address", server.url("/redirect"), 0, "redirect", true},
        {"a longer body than twice the expected size, with a length", server.url("/models"), quarter,
         std::string(Manager::kTooLargeMessage), true},
        {"the same without a length", server.url("/stream"), quarter, std::string(Manager::kTooLargeMessage), true},
        {"a body one byte shorter than the model", server.url("/models"), size + 1,
         std::string(Manager::kWrongSizeMessage), true},
        {"a body one byte longer than the model", server.url("/stream"), size - 1,
         std::string(Manager::kWrongSizeMessage), true},
        {"a host that is not https", "http://example.com/models", 0, std::string(Manager::kHostNotSecureMessage),
         false},
        {"a file address as host", "file:///tmp", 0, std::string(Manager::kHostNotSecureMessage), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setText(Manager::kHostKey, c.host);
        GemmaModelDescriptor file = descriptor();
        if (c.expectedBytes > 0) file.expectedBytes = c.expectedBytes;
        auto manager = make(file);
        const int before = requests.load();
        manager->start();
        if (!c.fetches) {
            // The state is read before the queue runs, so the refusal must come from start()
            // itself.
            EXPECT_EQ(manager->state().kind, Kind::failed) << "fails at once, without the main queue";
        }
        ASSERT_TRUE(settles(*manager));
        EXPECT_EQ(manager->state().kind, Kind::failed);
        EXPECT_NE(manager->state().message.find(c.sentenceHas), std::string::npos) << manager->state().message;
        // A difference is taken because `requests` keeps counting over the rows. The error and
        // redirect rows give exactly 1, so a failure is not followed by another try at this
        // server.
        EXPECT_EQ(requests.load() - before, c.fetches ? 1 : 0);
        EXPECT_FALSE(fs::exists(installed()));
        EXPECT_FALSE(fs::exists(staging()));
    }
}

// A transfer that counts what was asked of it and fetches nothing.
class CountingHttp final : public HttpClient {
public:
    // Each call is counted and then fails, so a manager that did use this client would end in a
    // different failure message from the one expected below.
    Result<HttpResponse, HttpError> send(const HttpRequest&) override {
        ++asked;
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "not here"});
    }
    Result<DownloadReply, HttpError> download(const DownloadRequest&, int, const DownloadProgress&) override {
        ++asked;
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "not here"});
    }
    std::atomic<int> asked{0};
};

TEST_F(GemmaModelDownloadManagerTest, AFileWithoutADigestIsRefusedBeforeAnyByteIsFetched) {
    CountingHttp counting;
    GemmaModelDescriptor tiny = descriptor();
    // This copy has no digest whatever the built-in descriptors hold, so at least one turn of the
    // loop reaches the refusal. A descriptor that does have a digest is checked for its form, 64
    // lowercase hex digits, and skipped.
    tiny.sha256.clear();
    for (const GemmaModelDescriptor& file :
         {tiny, GemmaModelDescriptor::gemma4E2B, GemmaModelDescriptor::qwen35_4B, GemmaModelDescriptor::qwen35_9B}) {
        SCOPED_TRACE(file.fileName);
        if (!file.sha256.empty()) {
            // A digest filled in later must be one the check can meet.
            EXPECT_EQ(file.sha256.size(), 64u);
            EXPECT_EQ(file.sha256.find_first_not_of("0123456789abcdef"), std::string::npos);
            continue;
        }
        Manager manager(file, Manager::Services{.mainQueue = main,
                                                .http = counting,
                                                .settings = settings,
                                                .modelsFolder = models,
                                                .redetectTier = {},
                                                .allowLoopbackHttp = false,
                                                .openStagingFile = {}});
        manager.start();
        EXPECT_EQ(manager.state(), GemmaModelState::failed(std::string(Manager::kUnverifiableMessage)));
        // The refusal is already visible above; this gives a transfer started in the background
        // time to show itself in the count or as a staging file.
        runFor(50ms);
        EXPECT_EQ(manager.state().kind, Kind::failed);
        EXPECT_EQ(counting.asked.load(), 0);
        EXPECT_FALSE(fs::exists(models / (file.fileName + ".part")));
    }
}

// A model file the person fetched themselves: copied in, checked and installed, with or without a
// digest in this build; a file that is not the model is refused and leaves nothing behind.
TEST_F(GemmaModelDownloadManagerTest, AChosenFileIsCopiedCheckedAndInstalledOrRefusedWithASentence) {
    const fs::path chosen = temp.path() / "Downloads" / "fetched.gguf";
    fs::create_directories(chosen.parent_path());
    std::string altered = body;
    // One bit in the middle is changed, so the size and the first four bytes still match and the
    // digest has to find the difference.
    altered[altered.size() / 2] ^= 0x01;
    std::string notGguf = body;
    // Four bytes replace four bytes, so the size is unchanged; with no digest in that row, the
    // file's beginning is what gives it away.
    notGguf.replace(0, 4, "GGML");
    const struct {
        const char* name;
        std::string bytes;
        bool withDigest;
        std::string_view refusal;  // empty: installed
    } cases[] = {
        {"the model, with its digest", body, true, {}},
        {"the model, no digest in this build", body, false, {}},
        {"another file of the same size", altered, true, Manager::kChosenMismatchMessage},
        {"shorter", body.substr(0, body.size() - 10), false, Manager::kChosenWrongSizeMessage},
        {"far larger", body + body + body, false, Manager::kChosenWrongSizeMessage},
        {"not a model file", notGguf, false, Manager::kNotAModelFileMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(models);
        {
            // The inner block closes the stream, so all bytes are in the file before installFrom
            // opens it.
            std::ofstream out(chosen, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        GemmaModelDescriptor file = descriptor();
        if (!c.withDigest) file.sha256.clear();
        auto made = make(file);
        Manager& manager = *made;
        manager.installFrom(chosen);
        // True as soon as installFrom returns, before the queue runs; it is false again once the
        // manager has settled, whether the file was installed or refused.
        EXPECT_TRUE(manager.isCopying());
        ASSERT_TRUE(settles(manager));
        EXPECT_EQ(requests.load(), 0) << "nothing is fetched";
        EXPECT_FALSE(fs::exists(staging()));
        EXPECT_TRUE(fs::exists(chosen)) << "the chosen file stays where it was";
        if (c.refusal.empty()) {
            EXPECT_EQ(manager.state(), GemmaModelState::ready(installed().string()));
            EXPECT_EQ(readAll(installed()), c.bytes);
        } else {
            EXPECT_EQ(manager.state(), GemmaModelState::failed(std::string(c.refusal)));
            EXPECT_FALSE(fs::exists(installed()));
        }
        EXPECT_FALSE(manager.isCopying());
    }

    // A file that cannot be read says so.
    fs::remove_all(models);
    auto manager = make(descriptor());
    manager->installFrom(temp.path() / "nowhere.gguf");
    ASSERT_TRUE(settles(*manager));
    EXPECT_EQ(manager->state().kind, Kind::failed);
    // The failure arrives as a state like any other, and the fixed part of its sentence is matched
    // because the rest may vary.
    EXPECT_NE(manager->state().message.find("couldn't be read"), std::string::npos) << manager->state().message;
    EXPECT_FALSE(fs::exists(installed()));
}

TEST_F(GemmaModelDownloadManagerTest, TheHostIsTheSettingOrTheOneTheFilesBelongTo) {
    auto manager = make(descriptor());
    EXPECT_EQ(manager->host(), "https://huggingface.co") << "nothing set";
    const struct {
        const char* setting;
        const char* host;
    } table[] = {{"", "https://huggingface.co"},
                 {"   ", "https://huggingface.co"},
                 {" https://models.example/ ", "https://models.example"},
                 {"https://models.example//", "https://models.example"}};
    // Blank text counts as nothing set. Otherwise spaces around the text and every slash at its
    // end are removed, because a descriptor's url begins with a slash of its own. One manager
    // serves all rows, so the setting is read at each call to host().
    for (const auto& row : table) {
        settings.setText(Manager::kHostKey, row.setting);
        EXPECT_EQ(manager->host(), row.host) << "'" << row.setting << "'";
    }
}

TEST_F(GemmaModelDownloadManagerTest, AFullDiskFailsRemovesTheStagingFileAndKeepsTheInstalledModel) {
    useHost("/gated");
    // The real staging file is created first and closed, so there is something on disk for the
    // manager to clean up. The descriptor handed back belongs to /dev/full, a Linux device on
    // which every write fails with "No space left on device", so the failure comes from the writes
    // and not from the open.
    auto manager = make(descriptor(), [](const fs::path& staging) {
        ::close(::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        return ::open("/dev/full", O_WRONLY);
    });
    manager->start();
    // Placed after start() for the same reason as in the digest test: a file found earlier would
    // make the manager ready.
    fs::create_directories(models);
    writeAll(installed(), "the older model");
    gate.open();
    ASSERT_TRUE(settles(*manager));
    EXPECT_EQ(manager->state().kind, Kind::failed);
    EXPECT_NE(manager->state().message.find("No space left on device"), std::string::npos) << manager->state().message;
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_EQ(readAll(installed()), "the older model");
}

TEST_F(GemmaModelDownloadManagerTest, AfterAFailureStartBeginsAgainFromZero) {
    useHost("/missing");
    auto manager = make(descriptor());
    manager->start();
    ASSERT_TRUE(settles(*manager));
    ASSERT_EQ(manager->state().kind, Kind::failed);

    // Cleared so that the front of the list is the first state of the second attempt. The same
    // manager is used, now with a host that answers.
    seen.clear();
    useHost("/models");
    manager->start();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), GemmaModelState::downloading(0));
    ASSERT_TRUE(settles(*manager));
    EXPECT_TRUE(manager->isReady());
}

TEST_F(GemmaModelDownloadManagerTest, CancelStopsTheTransferAndItsLateReportsChangeNothing) {
    useHost("/slow");
    auto manager = make(descriptor());
    manager->start();
    manager->start();  // while downloading: nothing
    // Waiting for progress makes sure the cancel meets a transfer that is moving, not one that has
    // yet to connect.
    ASSERT_TRUE(runUntil([&] { return manager->state().progress > 0; }));
    // Reports pile up on the main queue, unread, and are read only after the cancel.
    const int piecesBefore = sentPieces.load();
    while (sentPieces.load() < piecesBefore + 5) std::this_thread::sleep_for(5ms);
    manager->cancel();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    // The cancel's own change of state is dropped here, so anything that appears afterwards comes
    // from a late report.
    seen.clear();
    runFor(300ms);
    EXPECT_TRUE(seen.empty()) << "a report after cancel changed the state";
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_FALSE(fs::exists(installed()));
    // Also covers the second start() above, which must not have opened another transfer.
    EXPECT_EQ(requests.load(), 1);
    // Half of 700,004 bytes is 350,002, so at most 85 pieces may have been sent. At 20 ms each
    // that is about 1.7 seconds, well beyond the few pieces before the cancel and the 300 ms after
    // it.
    EXPECT_LT(sentPieces.load() * 4096, static_cast<int>(slowBody.size()) / 2) << "the transfer went on after cancel";
}

TEST_F(GemmaModelDownloadManagerTest, DeleteCancelsARunningDownloadSoItNeverInstallsTheFileAgain) {
    useHost("/gated");
    auto manager = make(descriptor());
    manager->start();
    // The handler is still at the gate, so the delete comes before any part of the body. The gate
    // opens only afterwards, to let a transfer that was not stopped run to its end.
    manager->deleteModel();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    gate.open();
    // Long enough for the tiny file to be downloaded, hashed and installed, had the transfer gone on.
    runFor(1500ms);
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    manager.reset();
    // Runs whatever was posted before the manager was destroyed; such leftovers must do nothing
    // now that it is gone.
    main.runPending();
    EXPECT_FALSE(fs::exists(installed()));
    EXPECT_FALSE(fs::exists(staging()));
}

TEST_F(GemmaModelDownloadManagerTest, ATransferErrorAfterReadyChangesNothing) {
    useHost("/gated-missing");
    auto manager = make(descriptor());
    manager->start();
    // The file appears some other way while the transfer waits.
    fs::create_directories(models);
    writeAll(installed(), "placed by hand");
    // The manager goes from downloading to ready on the strength of the file alone; its content is
    // not compared with the digest here.
    manager->refreshState();
    ASSERT_TRUE(manager->isReady());
    EXPECT_EQ(redetections, 1);
    gate.open();
    runFor(500ms);
    manager.reset();  // waits for the transfer to end
    main.runPending();
    // The 404 reply comes after ready. Had it been reported as a failure, the last state seen
    // would be failed and the hook would have run again.
    EXPECT_EQ(seen.back(), GemmaModelState::ready(installed().string()));
    EXPECT_EQ(redetections, 1);
}

TEST_F(GemmaModelDownloadManagerTest, ReadinessChangesReDetectTheTierOnceEachWay) {
    fs::create_directories(models);
    writeAll(installed(), body);
    // Written before the manager is made, because the constructor is what clears away a leftover
    // staging file.
    writeAll(staging(), "left by an earlier run");

    auto manager = make(descriptor());
    EXPECT_TRUE(manager->isReady());
    EXPECT_EQ(redetections, 1) << "a manager made while its file is installed re-detects once";
    EXPECT_FALSE(fs::exists(staging())) << "a leftover staging file is removed when the manager is made";
    manager->refreshState();
    // Refreshing a state that is still ready is no change, so the hook is not called again.
    // Deleting the file below is one, and brings the count to 2.
    EXPECT_EQ(redetections, 1);

    manager->deleteModel();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    EXPECT_FALSE(fs::exists(installed()));
    EXPECT_EQ(redetections, 2);

    manager->deleteModel();  // no file: just notDownloaded
    manager->cancel();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    EXPECT_EQ(redetections, 2);
}

TEST_F(GemmaModelDownloadManagerTest, RefreshStateFollowsTheDiskButLeavesARunningDownload) {
    auto manager = make(descriptor());
    useHost("/missing");
    manager->start();
    ASSERT_TRUE(settles(*manager));
    manager->refreshState();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded()) << "failed becomes notDownloaded";

    useHost("/gated");
    manager->start();
    // No file is installed yet, so a refresh that looked only at the disk would turn this into
    // notDownloaded while the transfer goes on.
    manager->refreshState();
    EXPECT_EQ(manager->state(), GemmaModelState::downloading(0));
    gate.open();
    ASSERT_TRUE(settles(*manager));
    // The file is removed without telling the manager, which stays ready until it is asked to
    // refresh.
    fs::remove(installed());
    manager->refreshState();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded()) << "a stale ready becomes notDownloaded";
}

TEST(GemmaModelSha256Test, DigestsTheWholeFileAcrossPieces) {
    testing::TempFolder temp;
    struct Case {
        const char* name;
        std::string content;
        const char* digest;
    };
    // The second content is 1,048,576 + 1 bytes, so the last read yields a single byte; a digest
    // that dropped a short last piece or hashed stale buffer content would differ.
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one piece and one byte", std::string((1 << 20) + 1, 'a'),
         "4a3f0c0c213adea174f9a3d4c13177315b588bdb2e9c1012d3d0bf0453ca0f6a"},
    };
    for (const auto& c : cases) {
        const fs::path file = temp.path() / "file";
        writeAll(file, c.content);
        auto digest = Manager::sha256Hex(file);
        ASSERT_TRUE(digest.ok()) << c.name;
        EXPECT_EQ(*digest, c.digest) << c.name;
    }
    auto missing = Manager::sha256Hex(temp.path() / "none");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ModelFileError::Kind::missing);
    writeAll(temp.path() / "file", "x");
    // The callback asks to stop from its first call. Even a one-byte file then gives `stopped` and
    // no digest, which keeps a stop distinct from a missing file.
    auto stopped = Manager::sha256Hex(temp.path() / "file", [] { return true; });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().kind, ModelFileError::Kind::stopped);
}

}  // namespace
}  // namespace vorstel

namespace vorstel {
namespace {

// The whole way a person's download goes, over HTTPS as from the real host: no plain-http allowance,
// the certificate checked, progress, a cancel, the size and digest checked, the file in place, and
// the next start of the program finding it.
TEST(GemmaModelDownloadOverHttpsTest, DownloadsOverHttpsCancelsAndIsFoundOnTheNextStart) {
    testing::TempFolder temp;
    const fs::path models = temp.path() / "VorstelModels";
    // The folder is made first because the server is handed it as a place for its files.
    fs::create_directories(temp.path() / "tls");
    testing::TlsLoopbackServer server(temp.path() / "tls");
    ASSERT_NO_FATAL_FAILURE(server.make());
    const std::string body = modelBytes();
    std::atomic<int> requests{0};
    // Read by the server's threads and changed by the test, hence atomic. While it is true each
    // piece waits 20 ms, so the 300,004-byte body takes 19 pieces and at least 380 ms, long enough
    // to cancel.
    std::atomic<bool> slow{true};
    server.server->Get("/files/tiny.gguf", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        // Unlike the fixture's streaming routes, this one states the length at the start, and the
        // library asks the provider for more until that many bytes are written.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [&](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (slow) std::this_thread::sleep_for(20ms);
                                          const size_t piece = std::min<size_t>(16'384, body.size() - offset);
                                          return sink.write(body.data() + offset, piece);
                                      });
    });
    ASSERT_NO_FATAL_FAILURE(server.start());

    ManualMainQueue main;
    InMemorySettings settings;
    // The slash at the end is deliberate in the data: joined with "/tiny.gguf" the request must
    // still reach the one route, without a double slash.
    settings.setText(Manager::kHostKey, server.base() + "/files/");
    CurlHttpClient trusting(CurlHttpClient::Options{}, server.caFile().string());
    // The fields are given by position: display name, file name, url, digest, size. Adding or
    // moving a field in the descriptor changes what this line means.
    GemmaModelDescriptor tiny{"Tiny", "tiny.gguf", "/tiny.gguf", digestOf(body),
                              static_cast<std::int64_t>(body.size())};
    std::vector<GemmaModelState> seen;
    // The client is a parameter so that the same descriptor, settings and folder can be tried with
    // and without trust in the certificate. `seen` collects from every manager made here, so it is
    // cleared before the run that is examined.
    auto make = [&](HttpClient& http) {
        auto manager = std::make_unique<Manager>(tiny, Manager::Services{.mainQueue = main,
                                                                         .http = http,
                                                                         .settings = settings,
                                                                         .modelsFolder = models,
                                                                         .redetectTier = {},
                                                                         .allowLoopbackHttp = false,
                                                                         .openStagingFile = {}});
        manager->subscribe([&](const GemmaModelState& state) { seen.push_back(state); });
        return manager;
    };
    auto runUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            main.runPending();
            if (done()) return true;
            main.waitForPosts(20ms);
        }
        return false;
    };

    // A client that does not trust the certificate gets nothing.
    {
        // Made without the server's CA file, so the TLS handshake fails and the route's handler is
        // not reached.
        CurlHttpClient untrusting;
        auto manager = make(untrusting);
        manager->start();
        ASSERT_TRUE(runUntil([&] { return manager->state().kind == Kind::failed; }));
        EXPECT_FALSE(fs::exists(models / "tiny.gguf"));
        EXPECT_FALSE(fs::exists(models / "tiny.gguf.part"));
    }

    auto manager = make(trusting);
    manager->start();
    ASSERT_TRUE(runUntil([&] { return manager->state().progress > 0; })) << manager->state().message;
    manager->cancel();
    EXPECT_EQ(manager->state(), GemmaModelState::notDownloaded());
    main.runPending();
    EXPECT_FALSE(fs::exists(models / "tiny.gguf"));

    // The pauses end here, so the second attempt runs at full speed. It uses the manager that was
    // just cancelled, which shows that a cancel does not block a later start.
    slow = false;
    seen.clear();
    manager->start();
    // Accepting a failure too ends the wait at once, and the next line prints its message instead
    // of a bare timeout.
    ASSERT_TRUE(runUntil([&] { return manager->isReady() || manager->state().kind == Kind::failed; }));
    ASSERT_TRUE(manager->isReady()) << manager->state().message;
    EXPECT_EQ(readAll(models / "tiny.gguf"), body);
    EXPECT_FALSE(fs::exists(models / "tiny.gguf.part"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), GemmaModelState::verifying()), seen.end());

    manager.reset();
    // The cancelled attempt is in the count as well, so the number is noted here and compared
    // again after the new manager has started.
    const int fetched = requests.load();
    auto next = make(trusting);
    EXPECT_EQ(next->state(), GemmaModelState::ready((models / "tiny.gguf").string()));
    next->start();
    main.runPending();
    EXPECT_EQ(requests.load(), fetched);
}

}  // namespace
}  // namespace vorstel
