// The sentence model's row of Settings → Assistant model in the running application, through its
// own controls: a download from a loopback model host (its source files checked and converted,
// then installed, then removed), a source that fails its check (the sentence shown, "Try again",
// nothing left in the models folder), and the build's own converter over a tiny model in its
// publisher's form, whose refusal of a broken model is shown too.
#include "app/settings/SettingsWindowFixture.h"

#include "llm/SentenceEmbeddingDownload.h"
#include "platform/Crypto.h"
#include "support/LoopbackServer.h"
#if VORSTEL_HAVE_LLAMA
#include "support/TinySafetensorsModel.h"
#endif

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Runs the sentence model's row against a loopback host, with `files` behind both sides: the
// routes serve its bytes, and the session options take each expected digest and size from it. A
// test settles `files` and `broken`, calls useLoopbackHost, starts the application, then opens the
// panel and clicks. The order matters: the digests are computed when adjustSession runs, and the
// routes read `files` and `broken` without a lock, so neither may change once a download has
// begun.
class SentenceModelWindowTest : public SettingsWindowFixture {
protected:
    void SetUp() override {
        for (const auto& file : files) {
            const std::string name = file.first;
            // The route keeps only the name and looks the bytes up on each request, so what
            // serveTinyModel puts in `files` after SetUp is what gets served.
            server.server.Get("/models/" + name, [this, name](const httplib::Request&, httplib::Response& response) {
                ++requests;
                std::string sent;
                for (const auto& [served, bytes] : files)
                    if (served == name) sent = bytes;
                // One bit changes in the reply alone. The length still equals the declared size
                // and the digest is still that of the intact bytes, so only the checksum can tell.
                if (name == broken) sent[0] ^= 0x01;
                response.set_content(sent, "application/octet-stream");
            });
        }
        server.start();
    }

#if VORSTEL_HAVE_LLAMA
    // The host serves a tiny sentence model's three files as its publisher writes them.
    void serveTinyModel(const TinySafetensorsOptions& options) {
        const fs::path folder = fs::path(home.path().toStdString()) / "tiny-source";
        ASSERT_TRUE(writeTinySafetensorsModel(folder, options));
        // Names stay and only the bytes change, because the routes are already registered under
        // these names. A file that can't be opened would leave its entry empty.
        for (auto& [name, bytes] : files) {
            std::ifstream in(folder / name, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
#endif

    void useLoopbackHost(bool withConverter) {
        // The work waits in a callback, so the digests follow whatever `files` holds by then; call
        // this before startLocallyAt. The path joins the host setting: "/models" plus
        // "/config.json" is the route "/models/config.json".
        adjustSession = [this, withConverter](DesktopSession::Options& options) {
            for (const auto& [name, bytes] : files)
                options.sentenceModelSources.push_back({name, name, "/" + name,
                                                        crypto::hexText(crypto::sha256(crypto::bytesOf(bytes))),
                                                        static_cast<std::int64_t>(bytes.size())});
            // Without this the options keep the converter they came with, which is how the last
            // two tests reach the build's own.
            if (withConverter)
                options.sentenceModelConverter = [](const fs::path& sources, const fs::path& target) {
                    std::ofstream out(target, std::ios::binary);
                    // The throwing form of file_size is used, so the weights must lie in `sources`
                    // under their served name. With the default files the target reads "converted
                    // from 300000 bytes".
                    out << "converted from " << fs::file_size(sources / "model.safetensors") << " bytes";
                    return Result<void, std::string>();
                };
            options.allowLoopbackModelHost = true;
        };
    }

    void openPanel() {
        // The host is a setting of the running session, so the application must have started, and
        // it is written before the row is opened.
        app->session()->settings().setText(GemmaModelDownloadManager::kHostKey, server.url("/models"));
        ASSERT_NO_FATAL_FAILURE(openSettings());
        ASSERT_NO_FATAL_FAILURE(openRow("rowAssistantModel"));
        ASSERT_NO_FATAL_FAILURE(reveal("sentenceModelTitle"));
        EXPECT_EQ(text("sentenceModelTitle"), QString::fromUtf8(SentenceEmbeddingDownload::kDisplayName.data()));
    }

    fs::path models() { return app->session()->sentenceModelFile().modelURL()->parent_path(); }
    std::vector<std::string> leftInModels() {
        std::vector<std::string> names;
        // A models folder that doesn't exist yields an empty list instead of throwing, so "nothing
        // left" holds whether or not the folder was ever made.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(models(), ignored)) names.push_back(entry.path().filename());
        return names;
    }

    // Served as they are when the test starts the application.
    std::vector<std::pair<std::string, std::string>> files{
        {"config.json", "{\"hidden_size\": 32}"},
        {"tokenizer.json", "{\"model\": {\"type\": \"WordPiece\"}}"},
        {"model.safetensors", std::string(300'000, 'w')},
    };
    std::string broken;
    LoopbackServer server;
    // Atomic because the server's threads count while the test's thread reads.
    std::atomic<int> requests{0};
};

TEST_F(SentenceModelWindowTest, DownloadsConvertsInstallsAndRemovesThroughTheRow) {
    useLoopbackHost(true);
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(WindowSize{1180, 700}));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(shown("sentenceModelDownloadButton"));
    // The served files come to about 300 KB, which would round to 0.0 GB, so the label is not a
    // plain rounding of their sizes.
    EXPECT_EQ(text("sentenceModelDownloadButton"), "Download \u00B7 0.1 GB");
    click("sentenceModelDownloadButton");
    ASSERT_TRUE(waitUntil([this] { return shown("sentenceModelRemoveButton"); }, 20000));
    // One request for each source: a repeated fetch would show here even if the install succeeded.
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(leftInModels(), std::vector<std::string>{std::string(SentenceEmbeddingDownload::kFileName)})
        << "the installed file, and no sources or staging file";
    EXPECT_FALSE(shown("sentenceModelDownloadButton"));

    click("sentenceModelRemoveButton");
    ASSERT_TRUE(waitUntil([this] { return shown("sentenceModelDownloadButton"); }));
    EXPECT_TRUE(leftInModels().empty());
}

TEST_F(SentenceModelWindowTest, AFailedSourceSaysWhyAndLeavesNothing) {
    useLoopbackHost(true);
    // Set after useLoopbackHost but before the click; the expected digest is unaffected, since
    // `broken` alters only replies.
    broken = "tokenizer.json";
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(WindowSize{1180, 700}));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    click("sentenceModelDownloadButton");
    ASSERT_TRUE(waitUntil([this] { return shown("sentenceModelFailure"); }, 20000));
    EXPECT_EQ(text("sentenceModelFailure"),
              QString::fromUtf8(GemmaModelDownloadManager::kChecksumMismatchMessage.data()));
    EXPECT_TRUE(shown("sentenceModelRetryButton"));
    EXPECT_TRUE(leftInModels().empty());
    EXPECT_TRUE(shown("modelTitle")) << "the model file's own section is still there";
}

#if VORSTEL_HAVE_LLAMA
// The build's own converter, over a tiny model in its publisher's form: whole, it is installed;
// with a tensor missing, the row says the conversion failed and why.
TEST_F(SentenceModelWindowTest, TheBuildsConverterInstallsATinyModel) {
    TinySafetensorsOptions bert;
    bert.architecture = TinySafetensorsOptions::Architecture::bert;
    ASSERT_NO_FATAL_FAILURE(serveTinyModel(bert));
    useLoopbackHost(false);
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(WindowSize{1180, 700}));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    click("sentenceModelDownloadButton");
    // Waiting for either outcome ends the wait as soon as the converter refuses, and the next
    // assertion then prints the row's reason instead of a bare timeout.
    ASSERT_TRUE(
        waitUntil([this] { return shown("sentenceModelRemoveButton") || shown("sentenceModelFailure"); }, 20000));
    ASSERT_TRUE(shown("sentenceModelRemoveButton")) << text("sentenceModelFailure").toStdString();
    EXPECT_EQ(leftInModels(), std::vector<std::string>{std::string(SentenceEmbeddingDownload::kFileName)});
}

TEST_F(SentenceModelWindowTest, TheBuildsConverterSaysWhyItRefusesABrokenModel) {
    TinySafetensorsOptions bert;
    bert.architecture = TinySafetensorsOptions::Architecture::bert;
    // The tensor is dropped before the digests are taken, so the download passes its checks and
    // the refusal comes from the conversion.
    bert.dropTensor = "encoder.layer.0.output.dense.weight";
    ASSERT_NO_FATAL_FAILURE(serveTinyModel(bert));
    useLoopbackHost(false);
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(WindowSize{1180, 700}));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    click("sentenceModelDownloadButton");
    ASSERT_TRUE(waitUntil([this] { return shown("sentenceModelFailure"); }, 20000));
    const QString failure = text("sentenceModelFailure");
    // The row shows the fixed sentence first and the converter's reason after it, so the start is
    // matched here and the missing tensor's name is looked for separately.
    EXPECT_TRUE(failure.startsWith(QString::fromUtf8(SentenceEmbeddingDownload::kConversionFailedMessage.data())))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("encoder.layer.0.output.dense.weight")) << failure.toStdString();
    EXPECT_TRUE(leftInModels().empty());
    EXPECT_TRUE(shown("sentenceModelRetryButton"));
}
#endif

}  // namespace
}  // namespace vorstel::testing
