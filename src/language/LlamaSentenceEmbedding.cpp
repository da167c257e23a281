/*
 * Turns a text into a vector of length 1 by running it through a llama.cpp model. load() acquires
 * the model and then its context, and the object made from them owns both until its destructor.
 * vector() answers from the remembered texts when it can and otherwise tokenizes, decodes and
 * pools, using one token buffer and one context that its callers share under the mutex.
 */
#include "language/LlamaSentenceEmbedding.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

namespace vorstel {

Result<std::shared_ptr<const LlamaSentenceEmbedding>, std::string> LlamaSentenceEmbedding::load(
    std::shared_ptr<LlamaLibrary> library, const std::filesystem::path& file) {
    if (!library) return makeFailure(std::string("This build has no model runtime."));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return makeFailure("The sentence-embedding model " + file.filename().string() + " is not there.");
    library->initialiseBackend();
    llama_model* model = library->loadModel(file.string());
    if (!model) return makeFailure("The model runtime could not load " + file.filename().string() + ".");
    const int dimension = library->embeddingLength(model);
    const int trained = library->trainedContextLength(model);
    // A trained length of 256 gives 256 tokens, 2048 gives 512, and a model that reports none gets
    // 512.
    const int tokens = trained > 0 ? std::min(trained, kMaxTokens) : kMaxTokens;
    llama_context* context =
        dimension > 0 ? library->newEmbeddingContext(model, static_cast<std::uint32_t>(tokens)) : nullptr;
    // A dimension of 0 or less ends here too, since no context is made for it. No object owns the
    // model yet, so it has to be freed by hand.
    if (!context) {
        library->freeModel(model);
        return makeFailure("The model runtime could not make a sentence-embedding context for " +
                           file.filename().string() + ".");
    }
    return std::shared_ptr<const LlamaSentenceEmbedding>(
        new LlamaSentenceEmbedding(std::move(library), model, context, dimension, tokens));
}

LlamaSentenceEmbedding::LlamaSentenceEmbedding(std::shared_ptr<LlamaLibrary> library, llama_model* model,
                                               llama_context* context, int dimension, int tokens)
    : library_(std::move(library)),
      model_(model),
      context_(context),
      vocab_(library_->vocabulary(model)),
      dimension_(dimension),
      tokens_(tokens) {}

LlamaSentenceEmbedding::~LlamaSentenceEmbedding() {
    std::lock_guard hold(mutex_);
    // The context was made from the model, so it goes first. library_ is released only after this
    // body, which keeps the runtime loaded for both calls.
    library_->freeContext(context_);
    library_->freeModel(model_);
}

std::optional<std::vector<double>> LlamaSentenceEmbedding::vector(std::string_view text) const {
    std::lock_guard hold(mutex_);
    for (auto it = remembered_.rbegin(); it != remembered_.rend(); ++it) {
        if (it->first == text) return it->second;
    }
    int count = library_->tokenizeText(vocab_, text, room_.data(), static_cast<int>(room_.size()));
    // A negative count is the room needed: a text of 9 tokens with an empty buffer gives -9, so
    // the buffer grows to 9 and the second call fills it. It never shrinks, so later texts of that
    // size need one call.
    if (count < 0) {
        room_.resize(static_cast<std::size_t>(-count));
        count = library_->tokenizeText(vocab_, text, room_.data(), static_cast<int>(room_.size()));
    }
    if (count <= 0) return std::nullopt;
    if (count > tokens_) {
        // Keep the first tokens and the closing separator.
        room_[static_cast<std::size_t>(tokens_ - 1)] = room_[static_cast<std::size_t>(count - 1)];
        count = tokens_;
    }
    // Without this, the previous text's tokens would still be in the context when the new ones are
    // decoded.
    library_->clearMemory(context_);
    if (library_->decode(context_, room_.data(), count) != 0) return std::nullopt;
    const float* pooled = library_->pooledEmbedding(context_);
    if (!pooled) return std::nullopt;
    std::vector<double> vector(pooled, pooled + dimension_);
    double squares = 0;
    for (double x : vector) squares += x * x;
    const double length = std::sqrt(squares);
    // The negated test also catches NaN. A zero vector has no direction and could not be scaled.
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    for (double& x : vector) x /= length;
    // The oldest entry is at the front. A hit does not move its entry, so texts leave in the order
    // they came, and a text that failed is not remembered but tried again.
    if (remembered_.size() == kRemembered) remembered_.erase(remembered_.begin());
    remembered_.emplace_back(std::string(text), vector);
    return vector;
}

}  // namespace vorstel
