/*
 * Declares the overrides that carry the LlamaLibrary interface over to llama.cpp. An object keeps
 * nothing between calls but its options; models, contexts and samplers are handles that the caller
 * holds and hands back to the matching free method. Pointers to the vocabulary, logits and
 * embeddings are borrowed from a model or context and end with it.
 */
#pragma once
// LlamaCppLibrary: LlamaLibrary over the llama.cpp build the application is linked with. It exists
// only in builds that found the library (VORSTEL_HAVE_LLAMA); LlamaLibrary::linked() makes it.
// Tests derive from it to put a failure in one call and leave the others to the library.
//
// Thread-safety: as LlamaLibrary.

#include "llm/LlamaLibrary.h"

namespace vorstel {

// Not final, and its methods stay virtual, so a derived class can replace one call and inherit the
// rest.
class LlamaCppLibrary : public LlamaLibrary {
public:
    LlamaCppLibrary() = default;
    // Explicit, so that an Options value does not turn into a library object unnoticed.
    explicit LlamaCppLibrary(Options options) : options_(options) {}

    void initialiseBackend() override;
    llama_model* loadModel(const std::string& path) override;
    void freeModel(llama_model* model) override;
    llama_context* newContext(llama_model* model, std::uint32_t contextSize, std::uint32_t batchSize) override;
    void freeContext(llama_context* context) override;
    const llama_vocab* vocabulary(const llama_model* model) override;
    // Contexts from here are meant for pooledEmbedding, those from newContext for lastLogits and
    // sample; both are released with freeContext.
    llama_context* newEmbeddingContext(llama_model* model, std::uint32_t tokens) override;
    int embeddingLength(const llama_model* model) override;
    int trainedContextLength(const llama_model* model) override;
    const float* pooledEmbedding(llama_context* context) override;
    int tokenize(const llama_vocab* vocab, std::string_view text, LlamaToken* tokens, int capacity) override;
    int tokenizeText(const llama_vocab* vocab, std::string_view text, LlamaToken* tokens, int capacity) override;
    int vocabularySize(const llama_vocab* vocab) override;
    bool isEndOfGeneration(const llama_vocab* vocab, LlamaToken token) override;
    int tokenToPiece(const llama_vocab* vocab, LlamaToken token, char* buffer, int length) override;
    void clearMemory(llama_context* context) override;
    std::size_t stateSize(llama_context* context) override;
    std::size_t saveState(llama_context* context, std::uint8_t* buffer, std::size_t size) override;
    std::size_t restoreState(llama_context* context, const std::uint8_t* buffer, std::size_t size) override;
    int decode(llama_context* context, LlamaToken* tokens, int count) override;
    const float* lastLogits(llama_context* context) override;
    llama_sampler* grammarSampler(const llama_vocab* vocab, const std::string& grammar) override;
    llama_sampler* samplerChain() override;
    // After this call the chain owns the sampler, and freeSampler is for the chain alone.
    void addToChain(llama_sampler* chain, llama_sampler* sampler) override;
    llama_sampler* topK(int k) override;
    llama_sampler* topP(float p, std::size_t minKeep) override;
    llama_sampler* temperature(float temperature) override;
    llama_sampler* distribution(std::uint32_t seed) override;
    llama_sampler* greedy() override;
    LlamaToken sample(llama_sampler* chain, llama_context* context) override;
    void apply(llama_sampler* sampler, LlamaCandidate* candidates, std::size_t count) override;
    void accept(llama_sampler* sampler, LlamaToken token) override;
    void freeSampler(llama_sampler* sampler) override;

private:
    // Read when a context is created, for its thread count; contexts keep the count they were made
    // with. Private, so a derived class passes its options through the constructor.
    Options options_;
};

}  // namespace vorstel
