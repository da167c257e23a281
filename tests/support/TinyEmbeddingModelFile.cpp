/*
 * Builds a small bert-type GGUF in memory and saves it. wordPieces() fixes the vocabulary, whose
 * size and order feed both the metadata and the tensor shapes; one ggml context is then sized by
 * formula, filled from a seeded generator and written out with the metadata. Metadata, size
 * formula and add calls each describe the same model, so a change to one has to be carried through
 * to the others.
 */
#include "support/TinyEmbeddingModelFile.h"

#include <ggml.h>
#include <gguf.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Serves as both the declared context length and the number of position vectors: bert looks up one
// learned vector per position, so the two have to agree.
constexpr std::uint32_t kTrainedTokens = 512;

struct EmbeddingTensorsFree {
    void operator()(ggml_context* context) const { ggml_free(context); }
};
struct EmbeddingGgufFree {
    void operator()(gguf_context* context) const { gguf_free(context); }
};

struct WordPieces {
    std::vector<std::string> texts;
    std::vector<std::int32_t> types;
};

WordPieces wordPieces() {
    constexpr std::int32_t normal = 1;
    constexpr std::int32_t control = 3;
    WordPieces pieces;
    // Order matters: these take ids 0 to 4, and the special token ids set in
    // writeTinyEmbeddingModel are those same numbers written out.
    for (const char* special : {"[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"}) {
        pieces.texts.emplace_back(special);
        pieces.types.push_back(control);
    }
    const std::string wordStart = "\xe2\x96\x81";  // the runtime's mark of a word's first piece
    for (const char* word : {"who", "owes", "me", "money", "how", "are", "you", "hello", "thanks"}) {
        pieces.texts.push_back(wordStart + word);
        pieces.types.push_back(normal);
    }
    // Ids run in pairs from 14, after 5 specials and 9 words: "a" is 14 as a word start and 15 as
    // a continuation, up to 65 for "z". An unlisted word such as "cab" becomes 18, 15, 17.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        pieces.texts.push_back(wordStart + letter);
        pieces.types.push_back(normal);
        pieces.texts.emplace_back(1, letter);
        pieces.types.push_back(normal);
    }
    return pieces;
}

}  // namespace

bool writeTinyEmbeddingModel(const std::filesystem::path& file, const TinyEmbeddingModelOptions& options) {
    const WordPieces vocab = wordPieces();
    const std::int64_t vocabSize = static_cast<std::int64_t>(vocab.texts.size());
    const std::int64_t e = options.embedding;
    const std::int64_t f = options.feedForward;

    std::unique_ptr<gguf_context, EmbeddingGgufFree> gguf(gguf_init_empty());
    gguf_context* g = gguf.get();
    gguf_set_val_str(g, "general.architecture", "bert");
    gguf_set_val_str(g, "general.name", "tiny test embedding");
    gguf_set_val_u32(g, "bert.context_length", kTrainedTokens);
    gguf_set_val_u32(g, "bert.embedding_length", static_cast<std::uint32_t>(e));
    gguf_set_val_u32(g, "bert.block_count", static_cast<std::uint32_t>(options.layers));
    gguf_set_val_u32(g, "bert.feed_forward_length", static_cast<std::uint32_t>(f));
    gguf_set_val_u32(g, "bert.attention.head_count", static_cast<std::uint32_t>(options.heads));
    gguf_set_val_f32(g, "bert.attention.layer_norm_epsilon", 1e-12f);
    gguf_set_val_bool(g, "bert.attention.causal", false);
    gguf_set_val_u32(g, "bert.pooling_type", 1);  // mean

    std::vector<const char*> texts;
    texts.reserve(vocab.texts.size());
    for (const std::string& text : vocab.texts) texts.push_back(text.c_str());
    gguf_set_val_str(g, "tokenizer.ggml.model", "bert");
    gguf_set_arr_str(g, "tokenizer.ggml.tokens", texts.data(), texts.size());
    gguf_set_arr_data(g, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, vocab.types.data(), vocab.types.size());
    gguf_set_val_u32(g, "tokenizer.ggml.token_type_count", 2);
    gguf_set_val_u32(g, "tokenizer.ggml.padding_token_id", 0);
    gguf_set_val_u32(g, "tokenizer.ggml.unknown_token_id", 1);
    gguf_set_val_u32(g, "tokenizer.ggml.bos_token_id", 2);
    gguf_set_val_u32(g, "tokenizer.ggml.cls_token_id", 2);
    // The library looks this key up by exactly this spelling, so it has to stay.
    gguf_set_val_u32(g, "tokenizer.ggml.seperator_token_id", 3);
    gguf_set_val_u32(g, "tokenizer.ggml.mask_token_id", 4);

    // Four attention weights, their biases, two norms with weight and bias, two feed-forward
    // weights, their biases. With e = 32 and f = 64: 4096 + 128 + 128 + 4096 + 64 + 32 = 8544
    // floats.
    const std::int64_t perLayer = 4 * e * e + 4 * e + 4 * e + 2 * e * f + f + e;
    const std::int64_t floats = vocabSize * e + 2 * e + kTrainedTokens * e + 2 * e + options.layers * perLayer;
    // Tensor headers share the context's memory: 5 tensors outside the layers and 16 in each, so
    // 37 for two layers. A tensor added below has to be counted here too.
    const std::size_t overhead = ggml_tensor_overhead() * static_cast<std::size_t>(5 + 16 * options.layers);
    ggml_init_params params{static_cast<std::size_t>(floats) * sizeof(float) + overhead + 1024, nullptr, false};
    std::unique_ptr<ggml_context, EmbeddingTensorsFree> context(ggml_init(params));
    if (!context) return false;

    std::mt19937 random(options.seed);
    std::normal_distribution<float> weight(0.0f, 0.3f);
    enum class Fill { random, ones, zeros };
    // rows is ggml's first dimension, contiguous in memory, so token_embd.weight holds one run of
    // e floats per token; columns of 0 makes a one-dimensional tensor. Only Fill::random draws
    // numbers, so the order of calls decides each tensor's weights.
    auto add = [&](const std::string& name, std::int64_t rows, std::int64_t columns, Fill fill) {
        ggml_tensor* tensor = columns == 0 ? ggml_new_tensor_1d(context.get(), GGML_TYPE_F32, rows)
                                           : ggml_new_tensor_2d(context.get(), GGML_TYPE_F32, rows, columns);
        ggml_set_name(tensor, name.c_str());
        float* data = static_cast<float*>(tensor->data);
        const std::int64_t count = ggml_nelements(tensor);
        for (std::int64_t i = 0; i < count; ++i)
            data[i] = fill == Fill::ones ? 1.0f : fill == Fill::zeros ? 0.0f : weight(random);
        gguf_add_tensor(g, tensor);
    };
    add("token_embd.weight", e, vocabSize, Fill::random);
    add("token_types.weight", e, 2, Fill::random);
    add("position_embd.weight", e, kTrainedTokens, Fill::random);
    add("token_embd_norm.weight", e, 0, Fill::ones);
    add("token_embd_norm.bias", e, 0, Fill::zeros);
    for (int layer = 0; layer < options.layers; ++layer) {
        const std::string block = "blk." + std::to_string(layer) + ".";
        for (const char* part : {"attn_q", "attn_k", "attn_v", "attn_output"}) {
            add(block + part + ".weight", e, e, Fill::random);
            add(block + part + ".bias", e, 0, Fill::random);
        }
        add(block + "attn_output_norm.weight", e, 0, Fill::ones);
        add(block + "attn_output_norm.bias", e, 0, Fill::zeros);
        add(block + "ffn_up.weight", e, f, Fill::random);
        add(block + "ffn_up.bias", f, 0, Fill::random);
        add(block + "ffn_down.weight", f, e, Fill::random);
        add(block + "ffn_down.bias", e, 0, Fill::random);
        add(block + "layer_output_norm.weight", e, 0, Fill::ones);
        add(block + "layer_output_norm.bias", e, 0, Fill::zeros);
    }
    // The gguf side only refers to the tensor data, so context has to be alive here; false asks
    // for the data as well as the metadata.
    return gguf_write_to_file(g, file.c_str(), false);
}

}  // namespace vorstel::testing
