// Bringing the installed sentence model into use off the main thread: one report with the model,
// the intent vectors' phrases and the merchant keys worked out; none for a file already in use; a
// report of an earlier request dropped; no embedding without a file or when the file cannot load.

#if VORSTEL_HAVE_LLAMA

#include "language/SentenceEmbeddingLoader.h"

#include "llm/LlamaCppLibrary.h"
#include "support/TempFolder.h"
#include "support/TinyEmbeddingModelFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

using namespace std::chrono_literals;

class SentenceEmbeddingLoaderTest : public ::testing::Test {
protected:
    SentenceEmbeddingLoaderTest() { EXPECT_TRUE(writeTinyEmbeddingModel(file)); }

    // Runs the main queue until `count` reports have come or five seconds pass, then a little more.
    void awaitReports(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end && reports.size() < count) {
            main.runPending();
            main.waitForPosts(20ms);
        }
        main.waitForPosts(50ms);
        main.runPending();
    }

    TempFolder folder;
    std::filesystem::path file = folder.path() / "all-MiniLM-L6-v2.gguf";
    ManualMainQueue main;
    std::vector<SentenceEmbeddingLoader::Loaded> reports;
    SentenceEmbeddingLoader loader{SentenceEmbeddingLoader::Services{
        .mainQueue = main,
        .library = std::make_shared<LlamaCppLibrary>(LlamaLibrary::Options{.threads = 1}),
        .merchantKeys =
            [] {
                return std::vector<std::string>{"uber", "officeworks"};
            },
        .use = [this](SentenceEmbeddingLoader::Loaded loaded) { reports.push_back(std::move(loaded)); }}};
};

TEST_F(SentenceEmbeddingLoaderTest, LoadsOnItsWorkerAndHandsEverythingOverOnce) {
    loader.refresh(file);
    EXPECT_TRUE(reports.empty()) << "nothing comes back before the main queue turns";
    awaitReports(1);
    ASSERT_EQ(reports.size(), 1u);
    const auto& loaded = reports[0];
    ASSERT_TRUE(loaded.embedding);
    ASSERT_EQ(loaded.anchors.size(), OnDeviceSemanticVectorEngine::intentAnchors().size());
    EXPECT_EQ(loaded.anchors[0][0].size(), 32u);
    ASSERT_EQ(loaded.merchantVectors.size(), 2u);
    EXPECT_EQ(loaded.merchantVectors.at("uber"), loaded.embedding->vector("uber"));

    loader.refresh(file);
    awaitReports(2);
    EXPECT_EQ(reports.size(), 1u) << "the file in use is not loaded again";

    loader.refresh(std::nullopt);
    awaitReports(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1].embedding) << "the file went: no embedding";
}

TEST_F(SentenceEmbeddingLoaderTest, OnlyTheNewestRequestReports) {
    loader.refresh(file);
    loader.refresh(std::nullopt);
    awaitReports(2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].embedding);
}

TEST_F(SentenceEmbeddingLoaderTest, AFileThatCannotLoadGivesNoEmbedding) {
    const auto broken = folder.path() / "broken.gguf";
    std::ofstream(broken) << "not a model";
    loader.refresh(broken);
    awaitReports(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].embedding);
    EXPECT_TRUE(reports[0].anchors.empty());
}

}  // namespace
}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
