#pragma once
// OnDeviceSemanticVectorEngine: the intent vectors. Recognises what a question asks by meaning
// rather than by keywords: it measures the question against a few fixed example phrases per intent
// with a sentence embedding and names the closest intent when it is close enough. The rule-based
// reading of a question (SemanticInterpreter) tries it after the follow-up, clarification,
// out-of-scope, merchant and category rules and before its keyword classifiers.
//
// classify, for the cleaned, lower-cased question:
//   1. without an embedding (no model file installed, or it did not load): nothing;
//   2. the question's vector, once; for each intent, in the order of intentAnchors(), its score is
//      the best similarity of its phrases, s = 1 − d / distanceScale for the cosine distance d
//      (1 − cosine) of the two vectors, 0 when negative; a phrase or question the embedding cannot
//      place scores 0. The similarity is kept to 12 decimals, so a distance of exactly
//      distanceScale × (1 − minimumScore) scores minimumScore and not a hair below it;
//   3. an intent beats the best so far only with a strictly higher score (a tie keeps the earlier);
//   4. the best intent with its score as confidence when the score is at least minimumScore, else
//      nothing.
// The phrases' vectors are worked out once, when the embedding is given (anchorVectors), not for
// every question: the phrases never change, and 58 model runs per question would cost far more
// than the one for the question itself. Nothing is learnt or stored.
//
// The two constants fit the sentence embedding this system installs (all-MiniLM-L6-v2, mean-pooled,
// see LlamaSentenceEmbedding). The formula was first written as d / 1.5 with a floor of 0.4, which
// lets any cosine of 0.1 or more through; MiniLM's cosines run lower than the embedding that scale
// was set for, and between unrelated questions they lie at about 0.1 to 0.4, so that scale would
// give 12 of 16 off-topic questions an intent. Measured on MiniLM (tests/llm/IntentVectorsOnMiniLMTest):
//   - off-topic questions ("what is the capital of france", "is it going to rain tomorrow", 16 in
//     all): the best cosine with any phrase 0.08 to 0.37;
//   - each phrase against the other 57, leave-one-out: the best cosine with its own intent's other
//     phrases 0.26 to 0.86, with other intents' phrases 0.21 to 0.60; below 0.5 a wrong intent
//     comes as often as the right one (6 of the 11 phrases there would go wrong at 0.45);
//   - paraphrases ("which clients have not paid me yet", "what bills are coming up"): 0.53 to 0.99.
// So distanceScale 1.0, which makes the similarity the cosine itself (a verbatim phrase still scores
// 1 and the confidence reads as a cosine), and minimumScore 0.5: 0.13 above the worst off-topic
// question, and leave-one-out 38 of 58 right, 2 wrong (the two "this month" phrases of the month
// summary and the top spending, both at 0.60) and 18 left to the keyword rules.
//
// Thread-safety: made, used and released on the main thread; use() replaces the embedding there.
// anchorVectors() may run on any thread, as far as the embedding allows (LlamaSentenceEmbedding
// does), so the phrases are embedded on a worker.

#include "language/SentenceEmbedding.h"
#include "memory/SemanticIntent.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class OnDeviceSemanticVectorEngine {
public:
    static constexpr double distanceScale = 1.0;
    static constexpr double minimumScore = 0.5;

    struct IntentAnchors {
        SemanticIntent intent;
        std::vector<std::string_view> anchors;
    };

    struct Classification {
        SemanticIntent intent;
        double confidence = 0;
        bool operator==(const Classification&) const = default;
    };

    // The phrases' vectors, in the order of intentAnchors(); an empty vector for a phrase the
    // embedding cannot place.
    using AnchorVectors = std::vector<std::vector<std::vector<double>>>;
    static AnchorVectors anchorVectors(const SentenceEmbedding& embedding);

    // `embedding` may be null: then every classification gives nothing. The phrases are embedded
    // here, on the caller's thread.
    explicit OnDeviceSemanticVectorEngine(std::shared_ptr<const SentenceEmbedding> embedding);
    // With the phrases' vectors already worked out (by anchorVectors with the same embedding).
    OnDeviceSemanticVectorEngine(std::shared_ptr<const SentenceEmbedding> embedding, AnchorVectors anchors);

    std::optional<Classification> classify(std::string_view query) const;

    // Takes another embedding (null: none) with its phrases' vectors, when a model file is
    // installed, loaded or removed.
    void use(std::shared_ptr<const SentenceEmbedding> embedding, AnchorVectors anchors);

    bool hasEmbedding() const { return embedding_ != nullptr; }

    // The twelve intents with their example phrases, in the order they are tried.
    static const std::vector<IntentAnchors>& intentAnchors();

private:
    std::shared_ptr<const SentenceEmbedding> embedding_;
    AnchorVectors anchors_;
};

}  // namespace vorstel
