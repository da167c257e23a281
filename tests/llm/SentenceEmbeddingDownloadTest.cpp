// The sentence model's download against a loopback server: its source files fetched one after the
// other and each checked, the conversion into the models folder, progress over all the files, and
// the failures and the cancel that leave nothing half-installed.
#include "llm/SentenceEmbeddingDownload.h"

#include "platform/Crypto.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#if VORSTEL_HAVE_LLAMA
#include "language/LlamaSentenceEmbedding.h"
#include "llm/LlamaCppLibrary.h"
#include "support/TinySafetensorsModel.h"
#endif

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = GemmaModelState::Kind;
using Download = SentenceEmbeddingDownload;

std::string sourceDigest(const std::string& bytes) { return crypto::hexText(crypto::sha256(crypto::bytesOf(bytes))); }

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture's server offers each entry of `files` under /models, and the host setting points the
// download there. Descriptors, served bytes and the expected result all derive from that one list,
// so a test changes what is downloaded by changing the list before it calls make().
class SentenceEmbeddingDownloadTest : public ::testing::Test {
protected:
    // The handlers look up the bytes, brokenFile and slowFile when a request arrives, not here, so
    // a test can set them after SetUp has run.
    void SetUp() override {
        for (const auto& file : files) {
            const std::string name = file.first;
            server.server.Get("/models/" + name, [this, name](const httplib::Request&, httplib::Response& response) {
                requests.push_back(name);
                const std::string bytes = servedBytes(name);
                if (name == brokenFile) {
                    std::string altered = bytes;
                    // Flips the lowest bit of the first byte, for instance '{' (0x7b) to 'z'
                    // (0x7a). The length stays right, so only the digest can tell.
                    altered[0] ^= 0x01;
                    response.set_content(altered, "application/octet-stream");
                } else if (name == slowFile) {
                    // Sends 1024 bytes every 20 ms. The 200,000 bytes of model.safetensors take
                    // 196 pieces, close to four seconds, which leaves time to cancel in the
                    // middle. The provider is called after the handler has returned, so it keeps
                    // its own copy of the bytes.
                    response.set_chunked_content_provider(
                        "application/octet-stream", [bytes](size_t offset, httplib::DataSink& sink) {
                            if (offset >= bytes.size()) {
                                sink.done();
                                return true;
                            }
                            std::this_thread::sleep_for(20ms);
                            return sink.write(bytes.data() + offset, std::min<size_t>(1024, bytes.size() - offset));
                        });
                } else {
                    response.set_content(bytes, "application/octet-stream");
                }
            });
        }
        server.start();
        settings.setText(GemmaModelDownloadManager::kHostKey, server.url("/models"));
    }

    std::string servedBytes(const std::string& name) const {
        for (const auto& [file, bytes] : files)
            if (file == name) return bytes;
        return {};
    }

    // Works out digest and size from the list as it stands at the call. The path "/config.json"
    // joins the host setting's "/models" to give the address the server registered.
    std::vector<GemmaModelDescriptor> sources() const {
        std::vector<GemmaModelDescriptor> list;
        for (const auto& [name, bytes] : files)
            list.push_back({name, name, "/" + name, sourceDigest(bytes), static_cast<std::int64_t>(bytes.size())});
        return list;
    }

    // Every state the download reports goes into `seen`, and every change of readiness adds to
    // readyChanges. Both belong to the fixture, so several downloads in one test add to the same
    // records.
    std::unique_ptr<Download> make(Download::Convert convert) {
        auto download = std::make_unique<Download>(Download::Services{.mainQueue = main,
                                                                      .http = http,
                                                                      .settings = settings,
                                                                      .modelsFolder = models,
                                                                      .convert = std::move(convert),
                                                                      .readyChanged = [this] { ++readyChanges; },
                                                                      .allowLoopbackHttp = true,
                                                                      .sources = sources()});
        download->subscribe([this](const GemmaModelState& state) { seen.push_back(state); });
        return download;
    }

    // Joins the source files, as a stand-in for the converter.
    Download::Convert joining() {
        // Reads the sources in list order, so the result is right only if all of them are in the
        // folder together when the conversion starts. A missing one would make the joined file
        // shorter, which the comparison of bytes catches.
        return [this](const fs::path& folder, const fs::path& target) -> Result<void, std::string> {
            ++conversions;
            std::ofstream out(target, std::ios::binary);
            for (const auto& [name, bytes] : files) out << fileBytes(folder / name);
            return {};
        };
    }

    // Turns the main queue until the download is ready or has failed, for at most ten seconds.
    // Both ends return true, so callers still have to check which one came; false means only that
    // time ran out. A download that has already settled returns in the first round.
    bool settles(Download& download) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            main.runPending();
            if (download.state().kind == Kind::ready || download.state().kind == Kind::failed) return true;
            main.waitForPosts(20ms);
        }
        return false;
    }

    // Nothing but the installed file (when there is one) in the models folder.
    std::vector<std::string> leftInFolder() const {
        std::vector<std::string> names;
        std::error_code ignored;
        // With an error code the iterator does not throw on a missing folder but yields no
        // entries, so an absent folder and an empty one both give an empty list. The sort is
        // needed because directory order is unspecified.
        for (const auto& entry : fs::directory_iterator(models, ignored)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order here is the order in which the requests are expected.
    std::vector<std::pair<std::string, std::string>> files{
        {"config.json", "{\"hidden_size\": 32}"},
        {"tokenizer.json", "{\"model\": {\"type\": \"WordPiece\"}}"},
        {"model.safetensors", std::string(200'000, 'w')},
    };
    std::string brokenFile;
    std::string slowFile;
    testing::TempFolder temp;
    // Only named here, not created. It is declared after `temp` because its path is built from
    // that member.
    fs::path models = temp.path() / "VorstelModels";
    testing::LoopbackServer server;
    ManualMainQueue main;
    InMemorySettings settings;
    CurlHttpClient http;
    std::vector<std::string> requests;  // on the server's thread, read after a download settles
    // Atomic, so that the converter may count on a thread other than the test's.
    std::atomic<int> conversions{0};
    int readyChanges = 0;
    std::vector<GemmaModelState> seen;
};

TEST_F(SentenceEmbeddingDownloadTest, FetchesEachSourceThenConvertsAndInstallsIt) {
    auto download = make(joining());
    EXPECT_EQ(download->state(), GemmaModelState::notDownloaded());
    download->start();
    ASSERT_TRUE(settles(*download));
    ASSERT_EQ(download->state().kind, Kind::ready) << download->state().message;
    // Comparing the whole list checks the order and also that no file was asked for twice.
    EXPECT_EQ(requests, (std::vector<std::string>{"config.json", "tokenizer.json", "model.safetensors"}));
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(readyChanges, 1);
    std::string joined;
    for (const auto& [name, bytes] : files) joined += bytes;
    EXPECT_EQ(fileBytes(models / Download::kFileName), joined);
    EXPECT_EQ(leftInFolder(), (std::vector<std::string>{std::string(Download::kFileName)}))
        << "the sources and the staging file are gone";

    // Progress over all the files, never backwards, then checking.
    double last = 0;
    bool checked = false;
    // `last` carries over from one file to the next, so progress that began again at zero for each
    // source would fail here.
    for (const auto& state : seen) {
        if (state.kind == Kind::downloading) {
            EXPECT_GE(state.progress, last);
            EXPECT_LE(state.progress, 1.0);
            last = state.progress;
        }
        checked = checked || state.kind == Kind::verifying;
    }
    EXPECT_TRUE(checked);

    // A second start, and a download made later, find it.
    download->start();
    main.runPending();
    EXPECT_EQ(requests.size(), 3u);
    // A new download over the same folder is ready without a start, so readiness comes from the
    // installed file and not from the memory of the first object.
    EXPECT_TRUE(make(joining())->isReady());
}

TEST_F(SentenceEmbeddingDownloadTest, AFailureSaysWhyAndLeavesNothingHalfInstalled) {
    struct Case {
        const char* name;
        std::string broken;
        bool convertFails;
        std::string says;
    };
    // The altered file is the second of three, so two requests are expected and model.safetensors
    // is never asked for. The converter's reason, "no tensors", appears in the message after the
    // fixed text and with a full stop added.
    const Case cases[] = {
        {"a source that fails its check", "tokenizer.json", false,
         std::string(GemmaModelDownloadManager::kChecksumMismatchMessage)},
        {"a conversion that fails", "", true, std::string(Download::kConversionFailedMessage) + "no tensors."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brokenFile = c.broken;
        requests.clear();
        auto download = make([this, fails = c.convertFails](const fs::path& folder, const fs::path& target) {
            if (fails) {
                // Leaves a partly written target before failing, so the empty folder below proves
                // that the download removes what the converter wrote.
                std::ofstream(target) << "half";
                return Result<void, std::string>(makeFailure(std::string("no tensors")));
            }
            return joining()(folder, target);
        });
        download->start();
        ASSERT_TRUE(settles(*download));
        EXPECT_EQ(download->state(), GemmaModelState::failed(c.says));
        EXPECT_EQ(leftInFolder(), std::vector<std::string>{});
        EXPECT_EQ(readyChanges, 0);
        if (!c.broken.empty()) {
            EXPECT_EQ(requests.size(), 2u) << "nothing is fetched after a failed source";
        }
    }
}

TEST_F(SentenceEmbeddingDownloadTest, CancelStopsAndClearsThenStartsAfresh) {
    slowFile = "model.safetensors";
    auto download = make(joining());
    download->start();
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Waits until the transfer is really under way, since a cancel before any byte had come would
    // not test the clearing of a partial file.
    while (std::chrono::steady_clock::now() < end &&
           !(download->state().kind == Kind::downloading && download->state().progress > 0.01)) {
        main.runPending();
        main.waitForPosts(10ms);
    }
    ASSERT_EQ(download->state().kind, Kind::downloading);
    download->cancel();
    // Checked without turning the main queue: the cancel itself resets the state.
    EXPECT_EQ(download->state(), GemmaModelState::notDownloaded());
    // Gives the transfer time to post late reports, which runPending() then delivers. They must
    // not change the state.
    std::this_thread::sleep_for(100ms);
    main.runPending();
    EXPECT_EQ(download->state(), GemmaModelState::notDownloaded()) << "a cancelled transfer never reports again";
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{});
    EXPECT_EQ(conversions, 0);

    slowFile.clear();
    // The same object starts again, so the cancel may leave nothing behind that blocks a later
    // download.
    download->start();
    ASSERT_TRUE(settles(*download));
    EXPECT_EQ(download->state().kind, Kind::ready);
}

TEST_F(SentenceEmbeddingDownloadTest, WithoutAConverterOrAFolderNothingIsFetched) {
    auto download = make({});
    download->start();
    // The failure is there as soon as start() returns. The queue is turned afterwards only to show
    // that no fetch was waiting in it.
    EXPECT_EQ(download->state(), GemmaModelState::failed(std::string(Download::kNoConverterMessage)));
    main.runPending();
    EXPECT_TRUE(requests.empty());

    // A converter is given this time, so the missing folder is the only reason left to fail.
    Download inMemory(Download::Services{.mainQueue = main,
                                         .http = http,
                                         .settings = settings,
                                         .modelsFolder = std::nullopt,
                                         .convert = joining(),
                                         .readyChanged = {},
                                         .allowLoopbackHttp = true,
                                         .sources = sources()});
    inMemory.start();
    EXPECT_EQ(inMemory.state(), GemmaModelState::failed(std::string(GemmaModelDownloadManager::kNoFolderMessage)));
    EXPECT_TRUE(requests.empty());
}

TEST_F(SentenceEmbeddingDownloadTest, RemovingTheModelLeavesNothing) {
    auto download = make(joining());
    download->start();
    ASSERT_TRUE(settles(*download));
    ASSERT_TRUE(download->isReady());
    download->deleteModel();
    EXPECT_EQ(download->state(), GemmaModelState::notDownloaded());
    // One change when the model was installed and one when it was removed.
    EXPECT_EQ(readyChanges, 2);
    EXPECT_EQ(leftInFolder(), std::vector<std::string>{});
}

#if VORSTEL_HAVE_LLAMA
// The build's own converter over a tiny model as its publisher ships it: the installed file is a
// sentence embedding the runtime loads.
TEST_F(SentenceEmbeddingDownloadTest, TheBuiltInConverterInstallsAModelTheRuntimeLoads) {
    testing::TinySafetensorsOptions bert;
    bert.architecture = testing::TinySafetensorsOptions::Architecture::bert;
    const fs::path source = temp.path() / "source";
    ASSERT_TRUE(testing::writeTinySafetensorsModel(source, bert));
    // Puts the generated model's files in place of the made-up contents, under the same names.
    // This has to come before make(), which takes the digests and sizes from the list.
    for (auto& [name, bytes] : files) bytes = fileBytes(source / name);

    auto download = make(Download::builtInConverter());
    download->start();
    ASSERT_TRUE(settles(*download));
    ASSERT_EQ(download->state().kind, Kind::ready) << download->state().message;
    auto loaded = LlamaSentenceEmbedding::load(std::make_shared<LlamaCppLibrary>(LlamaLibrary::Options{.threads = 1}),
                                               *download->modelURL());
    ASSERT_TRUE(loaded) << loaded.error();
    const auto vector = loaded.value()->vector("hello worlds");
    ASSERT_TRUE(vector);
    // The tiny model's vectors have 32 numbers.
    EXPECT_EQ(vector->size(), 32u);
}

// By hand, against the model host itself (VORSTEL_REAL_MODEL_HOST=1; it fetches 91 MB): the pinned
// sources with their digests, the build's converter and the runtime, end to end.
TEST(SentenceEmbeddingDownloadFromTheHost, InstallsAModelThatReadsMeaning) {
    const char* wanted = std::getenv("VORSTEL_REAL_MODEL_HOST");
    // Only the exact value "1" runs the test; otherwise it counts as skipped and nothing is
    // fetched.
    if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "set VORSTEL_REAL_MODEL_HOST=1 to fetch from the host";
    testing::TempFolder temp;
    ManualMainQueue main;
    InMemorySettings settings;
    CurlHttpClient http;
    // No host is set and the list of sources is left empty, so the download uses its own. Plain
    // loopback addresses are not allowed here, unlike in the fixture.
    Download download(Download::Services{.mainQueue = main,
                                         .http = http,
                                         .settings = settings,
                                         .modelsFolder = temp.path() / "VorstelModels",
                                         .convert = Download::builtInConverter(),
                                         .readyChanged = {},
                                         .allowLoopbackHttp = false,
                                         .sources = {}});
    download.start();
    const auto end = std::chrono::steady_clock::now() + 600s;
    while (std::chrono::steady_clock::now() < end && download.state().kind != Kind::ready &&
           download.state().kind != Kind::failed) {
        main.runPending();
        main.waitForPosts(50ms);
    }
    ASSERT_EQ(download.state().kind, Kind::ready) << download.state().message;
    auto loaded = LlamaSentenceEmbedding::load(std::make_shared<LlamaCppLibrary>(LlamaLibrary::Options{.threads = 1}),
                                               *download.modelURL());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()->dimension(), 384);
    // The two phrases about debts share only the word "who", so a small distance between them has
    // to come from meaning. The question about France serves as the far end.
    const auto near = loaded.value()->distance("who owes me money", "who still needs to pay us");
    const auto far = loaded.value()->distance("who owes me money", "what is the capital of france");
    // A distance may be missing, so both are checked before they are read.
    ASSERT_TRUE(near && far);
    EXPECT_LT(*near, 0.5);
    EXPECT_GT(*far, 0.8);
}
#endif

}  // namespace
}  // namespace vorstel
