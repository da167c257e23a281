#pragma once
// LlamaSentenceEmbedding: the English sentence embedding on the llama.cpp runtime. It loads a
// sentence-embedding model in GGUF form (a BERT encoder such as all-MiniLM-L6-v2, converted from its
// published weights) with a context of its own (embeddings on, mean pooling over the tokens), and
// gives a text's vector: the text tokenized with the model's own vocabulary ([CLS] ... [SEP], all
// text read as text), decoded as one sequence, the pooled vector read and scaled to length 1.
//
// The last kRemembered texts' vectors are kept, so one question read by several steps (the merchant
// memory's look-up, then the intent vectors) costs one model run.
//
// A text longer than the context (the model's trained length, at most kMaxTokens) is cut to its
// first tokens, the closing [SEP] kept. A text the library cannot tokenize or decode has no vector.
//
// Loading reads the whole file and takes far longer than a frame: it belongs on a worker. One vector
// of a short question takes 13 ms on one thread with the machine's cores busy, less than a frame
// (bench/SentenceEmbeddingBench), and is worked out on the caller's thread: the question's reading
// and the merchant memory stay synchronous on the main thread. More threads do not pay: with busy
// cores they wait for each other (21 ms on four), so the application gives it one.
//
// Thread-safety: vector() may be called from any thread; the model's context is entered by one
// caller at a time (a lock of its own). It never shares the Qwen runtime's model or context.

#include "kit/Result.h"
#include "language/SentenceEmbedding.h"
#include "llm/LlamaLibrary.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

class LlamaSentenceEmbedding final : public SentenceEmbedding {
public:
    static constexpr int kMaxTokens = 512;
    static constexpr std::size_t kRemembered = 32;

    // Loads the model file; the failure says why in one sentence for the log.
    static Result<std::shared_ptr<const LlamaSentenceEmbedding>, std::string> load(
        std::shared_ptr<LlamaLibrary> library, const std::filesystem::path& file);

    ~LlamaSentenceEmbedding() override;
    LlamaSentenceEmbedding(const LlamaSentenceEmbedding&) = delete;
    LlamaSentenceEmbedding& operator=(const LlamaSentenceEmbedding&) = delete;

    std::optional<std::vector<double>> vector(std::string_view text) const override;

    // The length of every vector this embedding gives.
    int dimension() const { return dimension_; }

private:
    LlamaSentenceEmbedding(std::shared_ptr<LlamaLibrary> library, llama_model* model, llama_context* context,
                           int dimension, int tokens);

    std::shared_ptr<LlamaLibrary> library_;
    llama_model* model_;
    llama_context* context_;
    const llama_vocab* vocab_;
    int dimension_;
    int tokens_;
    mutable std::mutex mutex_;
    mutable std::vector<LlamaToken> room_;  // guarded by mutex_
    // The latest texts' vectors, the newest last; guarded by mutex_.
    mutable std::vector<std::pair<std::string, std::vector<double>>> remembered_;
};

}  // namespace vorstel
