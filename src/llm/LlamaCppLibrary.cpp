/*
 * Passes calls to llama.cpp's C API and fixes the parameters that API leaves open.
 * initialiseBackend comes first, because loadModel inspects the registered CPU back end to choose
 * its buffers; contexts and the vocabulary then come from the model. Text goes through tokenize or
 * tokenizeText into decode, whose result is read by lastLogits, sample or pooledEmbedding. State
 * saving, restoring and pooled embeddings all use sequence 0. Handles are raw, so the caller
 * releases contexts before their model.
 */
#include "llm/LlamaCppLibrary.h"

#include "kit/Processors.h"

#if VORSTEL_HAVE_LLAMA

#include <llama.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>

#include <filesystem>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace vorstel {
namespace {

// Token arrays go to the library by pointer, without a copy, so the two types must be identical.
static_assert(std::is_same_v<LlamaToken, llama_token>);
// apply casts a caller's candidate array to the library's type; a differing size or field offset
// must stop the build, or logits would be read from the wrong bytes.
static_assert(sizeof(LlamaCandidate) == sizeof(llama_token_data) &&
              offsetof(LlamaCandidate, id) == offsetof(llama_token_data, id) &&
              offsetof(LlamaCandidate, logit) == offsetof(llama_token_data, logit) &&
              offsetof(LlamaCandidate, p) == offsetof(llama_token_data, p));

// The folder the library was loaded from: its CPU back ends (one per instruction set) lie beside it.
std::filesystem::path libraryFolder() {
    // The address of a library function identifies the loaded file containing it. A failed lookup
    // yields an empty path, and initialiseBackend then skips loading from a folder.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&llama_backend_init), &info) == 0 || info.dli_fname == nullptr) return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

// Whether the CPU back end would repack the weights for the processor's matrix tiles (AMX). On
// such a processor the repacked 8-bit weights give wrong logits: the small chat model ran away
// into digits and never closed a step, and its cached prompt no longer matched. Weights kept as
// stored are right there; every other repacking (AVX2, AVX-512 without tiles) stays in use.
bool repacksIntoMatrixTiles() {
    ggml_backend_dev_t cpu = ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_CPU);
    if (cpu == nullptr) return false;
    using ExtraBuffers = ggml_backend_buffer_type_t* (*)(ggml_backend_dev_t);
    // The function is looked up by name in the back end's registry, so the cast must match its
    // real signature. A back end that does not offer it has no extra buffers to check.
    const auto extra = reinterpret_cast<ExtraBuffers>(
        ggml_backend_reg_get_proc_address(ggml_backend_dev_backend_reg(cpu), "ggml_backend_dev_get_extra_bufts"));
    if (extra == nullptr) return false;
    // The list ends with a null entry, and the list pointer itself may be null.
    for (ggml_backend_buffer_type_t* type = extra(cpu); type != nullptr && *type != nullptr; ++type) {
        const std::string_view name = ggml_backend_buft_name(*type);
        if (name.find("AMX") != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

void LlamaCppLibrary::initialiseBackend() {
    // The library is one per process, however many runtimes use it.
    static std::once_flag once;
    // Concurrent first callers wait here until the one running the block has finished.
    std::call_once(once, [] {
        // The silent log callback goes in first, so that messages from loading the back ends are
        // dropped too.
        llama_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
        const std::filesystem::path folder = libraryFolder();
        if (!folder.empty()) ggml_backend_load_all_from_path(folder.c_str());
        llama_backend_init();
    });
}

llama_model* LlamaCppLibrary::loadModel(const std::string& path) {
    llama_model_params params = llama_model_default_params();
    params.n_gpu_layers = -1;
    // This switch covers all extra buffer types at once: when a tile buffer is found, the model
    // loads without any of them.
    params.use_extra_bufts = !repacksIntoMatrixTiles();
    // Null when the file cannot be loaded.
    return llama_model_load_from_file(path.c_str(), params);
}

void LlamaCppLibrary::freeModel(llama_model* model) { llama_model_free(model); }

namespace {

void useThreads(llama_context_params& params, int wanted) {
    // The runtime's own default is a fixed count, whatever this process may run on: on two
    // processors (a container's, a launcher's) its threads would spin against each other and a
    // run would take a hundred times as long. So never more threads than processors.
    const int available = static_cast<int>(std::min<std::size_t>(processorsAvailable(), 1024));
    // With wanted 0, a default of 4 and 2 processors this gives 2; a positive wanted, say 8, is
    // taken as it is, without the processor limit.
    const int threads = wanted > 0 ? wanted : std::min(params.n_threads, available);
    params.n_threads = threads;
    params.n_threads_batch = threads;
}

}  // namespace

// batchSize is the most tokens one decode call may carry, so a longer prompt has to be split.
// Returns null on failure.
llama_context* LlamaCppLibrary::newContext(llama_model* model, std::uint32_t contextSize, std::uint32_t batchSize) {
    llama_context_params params = llama_context_default_params();
    params.n_ctx = contextSize;
    params.n_batch = batchSize;
    useThreads(params, options_.threads);
    return llama_init_from_model(model, params);
}

llama_context* LlamaCppLibrary::newEmbeddingContext(llama_model* model, std::uint32_t tokens) {
    llama_context_params params = llama_context_default_params();
    params.n_ctx = tokens;
    params.n_batch = tokens;
    // Non-causal attention and mean pooling need the whole text in one physical batch, so this
    // limit must equal the context's length.
    params.n_ubatch = tokens;
    // The single sequence is number 0, the one pooledEmbedding reads.
    params.n_seq_max = 1;
    params.embeddings = true;
    params.pooling_type = LLAMA_POOLING_TYPE_MEAN;
    useThreads(params, options_.threads);
    return llama_init_from_model(model, params);
}

int LlamaCppLibrary::embeddingLength(const llama_model* model) { return llama_model_n_embd(model); }

int LlamaCppLibrary::trainedContextLength(const llama_model* model) { return llama_model_n_ctx_train(model); }

// The vector has embeddingLength floats and belongs to the context; copy it before the next
// decode.
const float* LlamaCppLibrary::pooledEmbedding(llama_context* context) { return llama_get_embeddings_seq(context, 0); }

void LlamaCppLibrary::freeContext(llama_context* context) { llama_free(context); }

const llama_vocab* LlamaCppLibrary::vocabulary(const llama_model* model) { return llama_model_get_vocab(model); }

// Markers such as <|im_end|> in the text become control tokens here. If capacity is too small the
// result is the negated count needed: 10 tokens into room for 4 returns -10.
int LlamaCppLibrary::tokenize(const llama_vocab* vocab, std::string_view text, LlamaToken* tokens, int capacity) {
    return llama_tokenize(vocab, text.data(), static_cast<std::int32_t>(text.size()), tokens, capacity, true, true);
}

// Differs from tokenize in the last flag: text spelled like a marker stays ordinary text.
int LlamaCppLibrary::tokenizeText(const llama_vocab* vocab, std::string_view text, LlamaToken* tokens, int capacity) {
    return llama_tokenize(vocab, text.data(), static_cast<std::int32_t>(text.size()), tokens, capacity, true, false);
}

int LlamaCppLibrary::vocabularySize(const llama_vocab* vocab) { return llama_vocab_n_tokens(vocab); }

bool LlamaCppLibrary::isEndOfGeneration(const llama_vocab* vocab, LlamaToken token) {
    return llama_vocab_is_eog(vocab, token);
}

// Returns the bytes written, without a terminating zero, or a negative number when the buffer is
// too small. Control tokens are not rendered.
int LlamaCppLibrary::tokenToPiece(const llama_vocab* vocab, LlamaToken token, char* buffer, int length) {
    return llama_token_to_piece(vocab, token, buffer, length, 0, false);
}

void LlamaCppLibrary::clearMemory(llama_context* context) { llama_memory_clear(llama_get_memory(context), true); }

// The size grows with the tokens held, so ask again before each save.
std::size_t LlamaCppLibrary::stateSize(llama_context* context) { return llama_state_seq_get_size(context, 0); }

std::size_t LlamaCppLibrary::saveState(llama_context* context, std::uint8_t* buffer, std::size_t size) {
    return llama_state_seq_get_data(context, buffer, size, 0);
}

// Returns 0 on failure. The state holds the sequence's memory but no logits, so decode a token
// before sampling.
std::size_t LlamaCppLibrary::restoreState(llama_context* context, const std::uint8_t* buffer, std::size_t size) {
    return llama_state_seq_set_data(context, buffer, size, 0);
}

// Positions continue from what the context already holds, and only the last token gets logits. 0
// means success.
int LlamaCppLibrary::decode(llama_context* context, LlamaToken* tokens, int count) {
    return llama_decode(context, llama_batch_get_one(tokens, count));
}

const float* LlamaCppLibrary::lastLogits(llama_context* context) { return llama_get_logits_ith(context, -1); }

// The grammar must define a rule named root; one that does not parse gives null.
llama_sampler* LlamaCppLibrary::grammarSampler(const llama_vocab* vocab, const std::string& grammar) {
    return llama_sampler_init_grammar(vocab, grammar.c_str(), "root");
}

llama_sampler* LlamaCppLibrary::samplerChain() {
    return llama_sampler_chain_init(llama_sampler_chain_default_params());
}

// The chain takes ownership, so an added sampler must not be freed separately. Samplers run in the
// order added, and the last must pick a token, as distribution and greedy do.
void LlamaCppLibrary::addToChain(llama_sampler* chain, llama_sampler* sampler) {
    llama_sampler_chain_add(chain, sampler);
}

llama_sampler* LlamaCppLibrary::topK(int k) { return llama_sampler_init_top_k(k); }

llama_sampler* LlamaCppLibrary::topP(float p, std::size_t minKeep) { return llama_sampler_init_top_p(p, minKeep); }

llama_sampler* LlamaCppLibrary::temperature(float temperature) { return llama_sampler_init_temp(temperature); }

llama_sampler* LlamaCppLibrary::distribution(std::uint32_t seed) { return llama_sampler_init_dist(seed); }

llama_sampler* LlamaCppLibrary::greedy() { return llama_sampler_init_greedy(); }

// The library also accepts the chosen token into the chain; a second accept would advance a
// grammar in it twice.
LlamaToken LlamaCppLibrary::sample(llama_sampler* chain, llama_context* context) {
    return llama_sampler_sample(chain, context, -1);
}

// Works on the caller's array in place. Changed logits come back, but a new count or selected
// index stays in the local struct, which suits samplers that only edit logits, such as a grammar.
void LlamaCppLibrary::apply(llama_sampler* sampler, LlamaCandidate* candidates, std::size_t count) {
    llama_token_data_array array{reinterpret_cast<llama_token_data*>(candidates), count, -1, false};
    llama_sampler_apply(sampler, &array);
}

void LlamaCppLibrary::accept(llama_sampler* sampler, LlamaToken token) { llama_sampler_accept(sampler, token); }

void LlamaCppLibrary::freeSampler(llama_sampler* sampler) { llama_sampler_free(sampler); }

}  // namespace vorstel

#endif  // VORSTEL_HAVE_LLAMA
