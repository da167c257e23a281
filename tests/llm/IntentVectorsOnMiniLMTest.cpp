// The intent vectors over the real sentence-embedding model (all-MiniLM-L6-v2 in GGUF form, from
// the test-model folder VORSTEL_TEST_MODELS); skipped with a message when the folder or the file is
// not there. These tests hold the engine's two constants to what they were chosen for: verbatim
// phrases score 1, each phrase read against the other phrases finds its own intent or nothing, and
// questions about something else find nothing.

#if VORSTEL_HAVE_LLAMA

#include "language/LlamaSentenceEmbedding.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "llm/LlamaCppLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace vorstel::testing {
namespace {

// The name scripts/fetch-test-models.sh gives the converted model.
constexpr const char* kModelFile = "all-minilm-l6-v2-f16.gguf";

// Gives nothing when the variable is unset or empty, or when the folder does not hold the model as
// a regular file. The check takes an error code, so a path that cannot be examined counts as
// absent instead of throwing.
std::optional<std::filesystem::path> miniLMFile() {
    const char* folder = std::getenv("VORSTEL_TEST_MODELS");
    if (!folder || !*folder) return std::nullopt;
    const std::filesystem::path file = std::filesystem::path(folder) / kModelFile;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return file;
}

// Loads the model and works out the phrase vectors once for the whole suite, since both are costly
// and the tests only read them. Each test builds its own engine from these shared values.
class IntentVectorsOnMiniLMTest : public ::testing::Test {
protected:
    // Leaves both pointers null whether the file is missing or fails to load. SetUp tells the two
    // apart.
    static void SetUpTestSuite() {
        const auto file = miniLMFile();
        if (!file) return;
        // One thread, as the application runs it (a question's vector is worked out on the window's thread).
        auto loaded =
            LlamaSentenceEmbedding::load(std::make_shared<LlamaCppLibrary>(LlamaLibrary::Options{.threads = 1}), *file);
        if (!loaded) {
            std::cerr << loaded.error() << "\n";
            return;
        }
        // The model has to come first, because the phrase vectors are computed with it. The stored
        // object is itself a shared pointer, so *embedding_ is what an engine takes and
        // **embedding_ is the model.
        embedding_ = new std::shared_ptr<const LlamaSentenceEmbedding>(loaded.value());
        anchors_ =
            new OnDeviceSemanticVectorEngine::AnchorVectors(OnDeviceSemanticVectorEngine::anchorVectors(**embedding_));
    }
    static void TearDownTestSuite() {
        // Deleting null does nothing, so this also holds when the set-up returned early. Engines
        // are locals of the tests and are gone by now.
        delete anchors_;
        delete embedding_;
        anchors_ = nullptr;
        embedding_ = nullptr;
    }
    // A missing file skips the test, while a file that is there but did not load fails it. Either
    // way the test body does not run, which is why the tests dereference embedding_ and anchors_
    // without checking them.
    void SetUp() override {
        if (!miniLMFile())
            GTEST_SKIP() << "No " << kModelFile << " in VORSTEL_TEST_MODELS (scripts/test.sh sets it once the "
                         << "test models are fetched): the intent vectors are tested over the tiny model only";
        ASSERT_TRUE(embedding_) << "the test model did not load";
    }

    static std::shared_ptr<const LlamaSentenceEmbedding>* embedding_;
    static OnDeviceSemanticVectorEngine::AnchorVectors* anchors_;
};

std::shared_ptr<const LlamaSentenceEmbedding>* IntentVectorsOnMiniLMTest::embedding_ = nullptr;
OnDeviceSemanticVectorEngine::AnchorVectors* IntentVectorsOnMiniLMTest::anchors_ = nullptr;

// Each phrase's own vector is among the anchors, so its nearest anchor is itself, at a cosine of
// 1. A lower score would mean that the question and the phrase are not embedded in the same way.
TEST_F(IntentVectorsOnMiniLMTest, EveryPhraseVerbatimScoresOneForItsIntent) {
    EXPECT_EQ((*embedding_)->dimension(), 384);
    const OnDeviceSemanticVectorEngine engine(*embedding_, *anchors_);
    for (const auto& [intent, phrases] : OnDeviceSemanticVectorEngine::intentAnchors()) {
        for (std::string_view phrase : phrases) {
            const auto found = engine.classify(phrase);
            // An assertion rather than an expectation, because the next lines read through found.
            ASSERT_TRUE(found) << phrase;
            EXPECT_EQ(found->intent, intent) << phrase;
            EXPECT_DOUBLE_EQ(found->confidence, 1.0) << phrase;
        }
    }
}

// A leave-one-out run: each phrase in turn becomes the question, and the engine knows only the
// remaining ones. It shows how well the phrases of one intent support each other and how near they
// come to those of another.
TEST_F(IntentVectorsOnMiniLMTest, EachPhraseAgainstTheOthersFindsItsIntentOrNothing) {
    const auto& intents = OnDeviceSemanticVectorEngine::intentAnchors();
    int right = 0;
    int wrong = 0;
    int none = 0;
    int total = 0;
    for (std::size_t i = 0; i < intents.size(); ++i) {
        for (std::size_t j = 0; j < intents[i].anchors.size(); ++j) {
            auto others = *anchors_;
            // The copy is made afresh for each phrase, so the shared vectors stay complete. The
            // entry is emptied and not erased, which keeps the other phrases at their positions.
            others[i][j].clear();  // the phrase itself is left out
            const OnDeviceSemanticVectorEngine engine(*embedding_, std::move(others));
            const std::string_view phrase = intents[i].anchors[j];
            // -1 is the lowest cosine there is, so the first one computed replaces it. An intent
            // with a single phrase keeps own at -1, as nothing else of its own is left to compare
            // with.
            double own = -1;
            double other = -1;
            for (std::size_t k = 0; k < intents.size(); ++k)
                for (std::size_t m = 0; m < (*anchors_)[k].size(); ++m) {
                    // The phrase against itself would give 1 and hide the figure that matters. The
                    // loops read the full shared set, so they have to leave it out themselves.
                    if (k == i && m == j) continue;
                    // Distance is one minus cosine, so a distance of 0.4 is a cosine of 0.6. The
                    // result goes to own or other depending on whose phrase it was compared with.
                    // Both are printed for the record and take no part in the checks.
                    const double cosine = 1 - *SentenceEmbedding::cosineDistance((*anchors_)[i][j], (*anchors_)[k][m]);
                    (k == i ? own : other) = std::fmax(k == i ? own : other, cosine);
                }
            std::cout << "  own " << own << " other " << other;
            const auto found = engine.classify(phrase);
            ++total;
            // Finding nothing is an accepted outcome here; it is counted, and the continue keeps
            // the code below from reading an empty result.
            if (!found) {
                ++none;
                std::cout << "  nothing   " << phrase << "\n";
                continue;
            }
            std::cout << "  " << (found->intent == intents[i].intent ? "right" : "WRONG") << " " << found->confidence
                      << "  " << phrase << "\n";
            if (found->intent == intents[i].intent) {
                ++right;
            } else {
                ++wrong;
                // A wrong intent is tolerated only at a score below 0.61. The two measured ones,
                // at 0.603, pass just under it, and a surer mistake fails even if the total stays
                // within bounds.
                EXPECT_LT(found->confidence, 0.61) << phrase << ": a wrong intent, and a confident one";
            }
        }
    }
    std::cout << right << " of " << total << " phrases found their intent, " << wrong << " another, " << none
              << " nothing\n";
    // Measured: 38 right, 2 wrong (the two "this month" phrases of the month summary and the top
    // spending, at 0.603 each), 18 nothing (the keyword rules read those).
    EXPECT_GE(right, 36);
    // The wrong answers get no slack over the measured 2, while the right ones may drop by two
    // from 38. Of the 58 phrases measured, up to 22 may therefore miss their intent, but no more
    // than 2 of them by finding another.
    EXPECT_LE(wrong, 2);
}

// The highest cosine between the question and any phrase, for the record of the calibration.
double bestCosine(const LlamaSentenceEmbedding& embedding, const OnDeviceSemanticVectorEngine::AnchorVectors& anchors,
                  std::string_view question) {
    // Starts from -1 and skips a phrase for which no distance can be given, so such a phrase
    // cannot raise the result. This goes over the vectors directly and not through the engine, so
    // it gives a figure even where classify finds nothing.
    const auto vector = embedding.vector(question);
    double best = -1;
    for (const auto& ofIntent : anchors)
        for (const auto& phrase : ofIntent)
            if (auto distance = SentenceEmbedding::cosineDistance(*vector, phrase))
                best = std::fmax(best, 1 - *distance);
    return best;
}

// Guards against an acceptance limit that is too loose: ordinary questions on other subjects, some
// worded much like the phrases, must not be given an intent.
TEST_F(IntentVectorsOnMiniLMTest, QuestionsAboutSomethingElseFindNothing) {
    const OnDeviceSemanticVectorEngine engine(*embedding_, *anchors_);
    const char* questions[] = {
        "what is the capital of france",
        "write me a poem about the sea",
        "how do i bake sourdough bread",
        "translate good night into german",
        "what is the tallest mountain in the world",
        "recommend a good science fiction novel",
        "how many legs does a spider have",
        "set an alarm for seven",
        "who won the election in 1960",
        "what does a koala eat",
        "is it going to rain tomorrow",
        "how do i reset my router",
        "what is two plus two",
        "tell me a fun fact about space",
        "who painted the mona lisa",
        "what is the best programming language",
    };
    for (const char* question : questions) {
        std::cout << "  best cosine " << bestCosine(**embedding_, *anchors_, question) << "  " << question << "\n";
        const auto found = engine.classify(question);
        // The message reads through found, which is sound because it is built only when the
        // expectation fails, and that is when found holds a value.
        EXPECT_FALSE(found) << question << " → intent " << static_cast<int>(found->intent) << " at "
                            << found->confidence;
    }
}

// The counterpart of the test above: wordings close to the phrases must still be accepted and get
// the right intent, so a limit set too strictly fails here.
TEST_F(IntentVectorsOnMiniLMTest, ParaphrasesFindTheirIntent) {
    const OnDeviceSemanticVectorEngine engine(*embedding_, *anchors_);
    const std::pair<const char*, SemanticIntent> cases[] = {
        {"which clients have not paid me yet", SemanticIntent::moneyOwed},
        {"what bills are coming up", SemanticIntent::upcomingObligations},
        {"where is my money going", SemanticIntent::spendingBreakdown},
        {"thanks a lot", SemanticIntent::appreciation},
        {"any advice for me", SemanticIntent::attentionOrSuggestions},
        {"how much tax should i put aside", SemanticIntent::taxSummary},
        {"good morning", SemanticIntent::casualGreeting},
        {"how is the business going", SemanticIntent::cashTightDiagnostics},
        {"what payments are due next month", SemanticIntent::upcomingObligations},
        {"how much can i spend safely", SemanticIntent::safeToSpend},
        {"who has unpaid invoices", SemanticIntent::moneyOwed},
        {"what did i spend the most on", SemanticIntent::spendingBreakdown},
    };
    for (const auto& [question, intent] : cases) {
        std::cout << "  best cosine " << bestCosine(**embedding_, *anchors_, question) << "  " << question << "\n";
        const auto found = engine.classify(question);
        // An expectation followed by a check, so a question that finds nothing is reported and the
        // remaining ones are still tried.
        EXPECT_TRUE(found) << question;
        if (found) {
            EXPECT_EQ(found->intent, intent) << question << " at " << found->confidence;
        }
    }
}

}  // namespace
}  // namespace vorstel::testing

#endif  // VORSTEL_HAVE_LLAMA
