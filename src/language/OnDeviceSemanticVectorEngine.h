#pragma once
// OnDeviceSemanticVectorEngine: the intent vectors. Recognises what a question asks by meaning
// rather than by keywords: it measures the question against a few fixed example phrases per intent
// with a sentence embedding and names the closest intent when it is close enough. The rule-based
// reading of a question (SemanticInterpreter) tries it after the follow-up, clarification,
// out-of-scope, merchant and category rules and before its keyword classifiers.
//
// classify, for the cleaned, lower-cased question:
//   1. without an embedding: nothing;
//   2. for each intent, in the order of intentAnchors(), its score is the best similarity of its
//      phrases, s = 1 − d / 1.5 for the embedding's cosine distance d (0 when negative; a phrase the
//      embedding cannot place scores 0); the similarity is kept to 12 decimals, so a distance of
//      0.9 scores exactly 0.4 and not a hair below it;
//   3. an intent beats the best so far only with a strictly higher score (a tie keeps the earlier);
//   4. the best intent with its score as confidence when the score is at least 0.4, else nothing.
// The phrases are measured afresh each time; nothing is learnt or stored.
//
// Thread-safety: made, used and released on the main thread; nothing changes after it is made.

#include "language/SentenceEmbedding.h"
#include "memory/SemanticIntent.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class OnDeviceSemanticVectorEngine {
public:
    static constexpr double minimumScore = 0.4;

    struct IntentAnchors {
        SemanticIntent intent;
        std::vector<std::string_view> anchors;
    };

    struct Classification {
        SemanticIntent intent;
        double confidence = 0;
        bool operator==(const Classification&) const = default;
    };

    // `embedding` may be null: then every classification gives nothing.
    explicit OnDeviceSemanticVectorEngine(std::shared_ptr<const SentenceEmbedding> embedding);

    std::optional<Classification> classify(std::string_view query) const;

    bool hasEmbedding() const { return embedding_ != nullptr; }

    // The twelve intents with their example phrases, in the order they are tried.
    static const std::vector<IntentAnchors>& intentAnchors();

private:
    std::shared_ptr<const SentenceEmbedding> embedding_;
};

}  // namespace vorstel
