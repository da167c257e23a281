#pragma once
// LlamaLibrary: the llama.cpp calls the Qwen runtime and the sentence embedding make, one member per call, so that tests can
// put themselves between the runtime and the library (a decode that fails, a count of loads). The
// library's own handles stay opaque here; only the binding (LlamaCppLibrary) includes its headers.
//
// The members follow the library's C interface and its conventions: a null handle is a failure,
// decode gives the library's status (0 is success), tokenize and tokenToPiece give a count or,
// when the room is too small, minus the count needed. Sequence 0 is the only sequence used.
//
// Thread-safety: a model and its context are entered from one thread at a time (the Qwen runtime's
// serial queue; the sentence embedding's own lock). The library lets separate models and contexts
// be used on separate threads; loading the back end (initialiseBackend) happens once per process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct llama_model;
struct llama_context;
struct llama_vocab;
struct llama_sampler;

namespace vorstel {

using LlamaToken = std::int32_t;

// One candidate of a sampling step, laid out as the library's token data.
struct LlamaCandidate {
    LlamaToken id = 0;
    float logit = 0;
    float p = 0;
};

class LlamaLibrary {
public:
    struct Options {
        // Threads for reading prompts and writing replies; 0 keeps the library's default, but never
        // more than the processors this process may run on.
        int threads = 0;
    };

    virtual ~LlamaLibrary() = default;

    // Once per process, before any other call: silences the library's log, loads its CPU back end
    // from the folder the library was loaded from, and initialises it.
    virtual void initialiseBackend() = 0;

    // Every layer on the GPU when there is one; the library's defaults otherwise.
    virtual llama_model* loadModel(const std::string& path) = 0;
    virtual void freeModel(llama_model* model) = 0;
    virtual llama_context* newContext(llama_model* model, std::uint32_t contextSize, std::uint32_t batchSize) = 0;
    virtual void freeContext(llama_context* context) = 0;
    virtual const llama_vocab* vocabulary(const llama_model* model) = 0;

    // A context for sentence vectors: embeddings on, the token vectors mean-pooled into one vector
    // per sequence, room for `tokens` tokens in one batch.
    virtual llama_context* newEmbeddingContext(llama_model* model, std::uint32_t tokens) = 0;
    // The length of the model's vectors, and the context length it was trained with.
    virtual int embeddingLength(const llama_model* model) = 0;
    virtual int trainedContextLength(const llama_model* model) = 0;
    // The pooled vector of sequence 0 after a decode (embeddingLength floats); null when none.
    virtual const float* pooledEmbedding(llama_context* context) = 0;

    // Adds the model's special tokens and reads special-token text ("<|im_start|>") as those tokens.
    virtual int tokenize(const llama_vocab* vocab, std::string_view text, LlamaToken* tokens, int capacity) = 0;
    // Adds the model's special tokens ([CLS] ... [SEP]) but reads all text as text.
    virtual int tokenizeText(const llama_vocab* vocab, std::string_view text, LlamaToken* tokens, int capacity) = 0;
    virtual int vocabularySize(const llama_vocab* vocab) = 0;
    virtual bool isEndOfGeneration(const llama_vocab* vocab, LlamaToken token) = 0;
    // The token's text, without stripping a leading space and without rendering special tokens.
    virtual int tokenToPiece(const llama_vocab* vocab, LlamaToken token, char* buffer, int length) = 0;

    // Clears the context's memory, data included.
    virtual void clearMemory(llama_context* context) = 0;
    virtual std::size_t stateSize(llama_context* context) = 0;
    virtual std::size_t saveState(llama_context* context, std::uint8_t* buffer, std::size_t size) = 0;
    virtual std::size_t restoreState(llama_context* context, const std::uint8_t* buffer, std::size_t size) = 0;
    // Decodes the tokens as one batch after what the memory holds.
    virtual int decode(llama_context* context, LlamaToken* tokens, int count) = 0;
    // The logits of the last decoded position; null when there are none.
    virtual const float* lastLogits(llama_context* context) = 0;

    // Samplers. A sampler added to a chain belongs to the chain and is freed with it.
    virtual llama_sampler* grammarSampler(const llama_vocab* vocab, const std::string& grammar) = 0;  // rule "root"
    virtual llama_sampler* samplerChain() = 0;  // the library's default chain parameters
    virtual void addToChain(llama_sampler* chain, llama_sampler* sampler) = 0;
    virtual llama_sampler* topK(int k) = 0;
    virtual llama_sampler* topP(float p, std::size_t minKeep) = 0;
    virtual llama_sampler* temperature(float temperature) = 0;
    virtual llama_sampler* distribution(std::uint32_t seed) = 0;
    virtual llama_sampler* greedy() = 0;
    // Samples at the last position; the chain records the token itself.
    virtual LlamaToken sample(llama_sampler* chain, llama_context* context) = 0;
    // Unsorted, nothing selected.
    virtual void apply(llama_sampler* sampler, LlamaCandidate* candidates, std::size_t count) = 0;
    virtual void accept(llama_sampler* sampler, LlamaToken token) = 0;
    virtual void freeSampler(llama_sampler* sampler) = 0;

    // The library this build is linked with, or nothing when it was built without one.
    static std::shared_ptr<LlamaLibrary> linked();
    static std::shared_ptr<LlamaLibrary> linked(Options options);
};

}  // namespace vorstel
