// The sentence embedding on the real model runtime, over the tiny random model file: loading,
// vectors of length 1 and of the model's length, the same text giving the same vector from any
// thread, and the failures that leave no embedding (so the keyword rules decide alone).

#if VORSTEL_HAVE_LLAMA

#include "language/LlamaSentenceEmbedding.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "llm/LlamaCppLibrary.h"
#include "support/TempFolder.h"
#include "support/TinyEmbeddingModelFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {
namespace {

double length(const std::vector<double>& vector) {
    double squares = 0;
    for (double x : vector) squares += x * x;
    return std::sqrt(squares);
}

class SentenceEmbeddingTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the folder and the path exist when the
    // model is written. A constructor cannot use ASSERT_TRUE, which returns from the function, so
    // a failed write is reported and the test goes on.
    SentenceEmbeddingTest() { EXPECT_TRUE(writeTinyEmbeddingModel(file)); }

    std::shared_ptr<LlamaLibrary> library = std::make_shared<LlamaCppLibrary>(LlamaLibrary::Options{.threads = 1});
    TempFolder folder;
    std::filesystem::path file = folder.path() / "tiny-embedding.gguf";
};

TEST_F(SentenceEmbeddingTest, GivesUnitVectorsOfTheModelsLength) {
    auto loaded = LlamaSentenceEmbedding::load(library, file);
    ASSERT_TRUE(loaded) << loaded.error();
    const auto& embedding = *loaded.value();
    EXPECT_EQ(embedding.dimension(), 32);

    const auto owed = embedding.vector("who owes me money");
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->size(), 32u);
    EXPECT_NEAR(length(*owed), 1.0, 1e-9);
    EXPECT_EQ(embedding.vector("who owes me money"), owed) << "the same text, the same vector";
    const auto other = embedding.vector("hello");
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *owed);
    // Exactly zero, not merely close: both sides are the same vector.
    EXPECT_EQ(embedding.distance("who owes me money", "who owes me money"), 0);

    // A text of unknown pieces and symbols still reads ([UNK]), and one far past the context is cut.
    EXPECT_TRUE(embedding.vector("\xf0\x9f\x98\x80 ###"));
    std::string huge;
    // Makes 12,000 characters. The cut text must still give a vector of length 1, not a failure.
    for (int i = 0; i < 2000; ++i) huge += "money ";
    const auto cut = embedding.vector(huge);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(length(*cut), 1.0, 1e-9);
}

// Counts how often the model runs by wrapping the library's decode, which shows what equal vectors
// alone cannot: whether a repeated text was remembered or worked out again.
TEST_F(SentenceEmbeddingTest, AQuestionReadTwiceRunsTheModelOnce) {
    class CountingDecodes final : public LlamaCppLibrary {
    public:
        CountingDecodes() : LlamaCppLibrary(Options{.threads = 1}) {}
        int decode(llama_context* context, LlamaToken* tokens, int count) override {
            ++decodes;
            return LlamaCppLibrary::decode(context, tokens, count);
        }
        std::atomic<int> decodes{0};
    };
    auto counting = std::make_shared<CountingDecodes>();
    auto loaded = LlamaSentenceEmbedding::load(counting, file);
    ASSERT_TRUE(loaded);
    const auto& embedding = *loaded.value();
    const auto first = embedding.vector("who owes me money");
    EXPECT_EQ(embedding.vector("who owes me money"), first);
    EXPECT_EQ(counting->decodes, 1);
    // Past the remembered texts the first is worked out again, to the same vector.
    for (std::size_t i = 0; i < LlamaSentenceEmbedding::kRemembered; ++i)
        embedding.vector("money " + std::to_string(i));
    // Read after the loop, so the last check depends only on the one repeated question and not on
    // how many decodes the other texts took.
    const int before = counting->decodes;
    EXPECT_EQ(embedding.vector("who owes me money"), first);
    EXPECT_EQ(counting->decodes, before + 1);
}

// Four threads share one embedding and alternate between two texts, so a mix-up between callers
// would show as a wrong vector. Each writes only its own slot of a list sized beforehand.
TEST_F(SentenceEmbeddingTest, ServesSeveralThreadsOneAtATime) {
    auto loaded = LlamaSentenceEmbedding::load(library, file);
    ASSERT_TRUE(loaded);
    const auto embedding = loaded.value();
    const auto expected = embedding->vector("how are you");
    std::vector<std::optional<std::vector<double>>> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // The last round is number 9, which is odd, so every slot ends with the vector for
            // "how are you", the one compared below.
            for (int round = 0; round < 10; ++round) seen[i] = embedding->vector(round % 2 ? "how are you" : "thanks");
        });
    for (auto& thread : threads) thread.join();
    for (const auto& vector : seen) EXPECT_EQ(vector, expected);
}

TEST_F(SentenceEmbeddingTest, AnUnusableFileGivesNoEmbeddingAndSaysWhy) {
    const std::filesystem::path garbage = folder.path() / "garbage.gguf";
    std::ofstream(garbage) << "not a model";

    // Each case gives words that the message must contain; the rest of the message is free to
    // change.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folder.path() / "absent.gguf", "is not there"},
        {garbage, "could not load"},
    };
    for (const auto& [path, words] : cases) {
        auto loaded = LlamaSentenceEmbedding::load(library, path);
        ASSERT_FALSE(loaded) << path;
        EXPECT_NE(loaded.error().find(words), std::string::npos) << loaded.error();
    }
    // Without a library the load fails as well, even though the file itself is good.
    EXPECT_FALSE(LlamaSentenceEmbedding::load(nullptr, file));
}

// The anchor vectors are worked out once and handed to the engine, one list for each intent. The
// model's weights are random, so only a question worded exactly like an anchor has a predictable
// answer: its vector is the anchor's own, which gives full confidence.
TEST_F(SentenceEmbeddingTest, TheIntentVectorsRunOnIt) {
    auto loaded = LlamaSentenceEmbedding::load(library, file);
    ASSERT_TRUE(loaded);
    const auto anchors = OnDeviceSemanticVectorEngine::anchorVectors(*loaded.value());
    ASSERT_EQ(anchors.size(), OnDeviceSemanticVectorEngine::intentAnchors().size());
    for (const auto& ofIntent : anchors)
        for (const auto& vector : ofIntent) EXPECT_EQ(vector.size(), 32u);
    const OnDeviceSemanticVectorEngine engine(loaded.value(), anchors);
    const auto verbatim = engine.classify("who owes me money");
    ASSERT_TRUE(verbatim);
    EXPECT_EQ(verbatim->intent, SemanticIntent::moneyOwed);
    EXPECT_DOUBLE_EQ(verbatim->confidence, 1.0);
}

}  // namespace
}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
