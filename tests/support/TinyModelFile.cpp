/*
 * Builds a small llama-type GGUF with a byte-level vocabulary and random weights, and saves it.
 * byteLevelTokenTexts() spells the 256 bytes, vocabulary() turns them into numbered tokens with
 * the chat markers and fillers, and writeTinyModel() stores that list as metadata and sizes the
 * embedding and output tables from it. Token ids are positions in the list, so reordering the
 * additions renumbers the model's tokens.
 */
#include "support/TinyModelFile.h"

#include <ggml.h>
#include <gguf.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Encodes code points up to U+FFFF. U+0120 takes the two-byte branch: 0xC0 | 4 and 0x80 | 0x20
// give the bytes C4 A0.
std::string utf8(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

}  // namespace

// Byte-level vocabularies show each byte as a printable character: the printable bytes as
// themselves, the others (controls, space, a few Latin-1 ones) as the code points from 256 on.
std::vector<std::string> byteLevelTokenTexts() {
    std::vector<std::string> texts(256);
    // Advances only on a byte that is not printable. Bytes 0 to 32 take 256 to 288, so a space is
    // U+0120; 127 to 160 take 289 to 322, and 173 takes 323.
    char32_t next = 256;
    for (int byte = 0; byte < 256; ++byte) {
        const bool printable = (byte >= '!' && byte <= '~') || (byte >= 0xA1 && byte <= 0xAC) || (byte >= 0xAE);
        texts[byte] = utf8(printable ? static_cast<char32_t>(byte) : next++);
    }
    return texts;
}

namespace {

// The token types the GGUF vocabulary stores (the library's numbering).
enum TokenType : std::int32_t { normal = 1, control = 3, userDefined = 4 };

struct Vocabulary {
    std::vector<std::string> texts;
    std::vector<std::int32_t> types;
    std::int32_t endOfText = 0;
    std::int32_t imEnd = 0;

    // Keeps both lists the same length; the index returned is the token's id.
    std::int32_t add(std::string text, TokenType type) {
        texts.push_back(std::move(text));
        types.push_back(type);
        return static_cast<std::int32_t>(texts.size() - 1);
    }
};

Vocabulary vocabulary(int wantedSize) {
    Vocabulary vocabulary;
    const std::vector<std::string> bytes = byteLevelTokenTexts();
    for (int byte = 0; byte < 256; ++byte) {
        // The gap shifts the ids: bytes up to 125 have their own value as id, those from 127 on
        // sit one lower, and <|endoftext|> becomes 255.
        if (byte == '~') continue;  // only the long token writes "~"
        vocabulary.add(bytes[byte], normal);
    }
    vocabulary.endOfText = vocabulary.add("<|endoftext|>", control);
    vocabulary.add("<|im_start|>", control);
    vocabulary.imEnd = vocabulary.add("<|im_end|>", control);
    // User-defined rather than control, so the library gives these markers out as text, where
    // control tokens are left out unless asked for.
    vocabulary.add("<think>", userDefined);
    vocabulary.add("</think>", userDefined);
    vocabulary.add(kTinyModelLongPiece, normal);
    // The list already holds 261 tokens here, 255 bytes and 6 others, so a smaller wantedSize
    // still gives 261; 300 adds f1 to f39.
    for (int filler = 1; static_cast<int>(vocabulary.texts.size()) < wantedSize; ++filler) {
        vocabulary.add("f" + std::to_string(filler), normal);
    }
    return vocabulary;
}

struct ContextFree {
    void operator()(ggml_context* context) const { ggml_free(context); }
};
struct GgufFree {
    void operator()(gguf_context* context) const { gguf_free(context); }
};

}  // namespace

bool writeTinyModel(const std::filesystem::path& file, const TinyModelOptions& options) {
    const Vocabulary vocab = vocabulary(options.vocabularySize);
    const std::int64_t vocabSize = static_cast<std::int64_t>(vocab.texts.size());
    const std::int64_t embedding = options.embedding;
    const std::int64_t feedForward = options.feedForward;

    std::unique_ptr<gguf_context, GgufFree> gguf(gguf_init_empty());
    gguf_context* g = gguf.get();
    gguf_set_val_str(g, "general.architecture", "llama");
    gguf_set_val_str(g, "general.name", "tiny test model");
    // The llama architecture encodes positions by rotation, so no tensor's size depends on this
    // length.
    gguf_set_val_u32(g, "llama.context_length", 8192);
    gguf_set_val_u32(g, "llama.embedding_length", static_cast<std::uint32_t>(embedding));
    gguf_set_val_u32(g, "llama.block_count", static_cast<std::uint32_t>(options.layers));
    gguf_set_val_u32(g, "llama.feed_forward_length", static_cast<std::uint32_t>(feedForward));
    gguf_set_val_u32(g, "llama.attention.head_count", static_cast<std::uint32_t>(options.heads));
    // As many key and value heads as query heads, which is why attn_k and attn_v below are square.
    gguf_set_val_u32(g, "llama.attention.head_count_kv", static_cast<std::uint32_t>(options.heads));
    gguf_set_val_f32(g, "llama.attention.layer_norm_rms_epsilon", 1e-5f);
    gguf_set_val_u32(g, "llama.vocab_size", static_cast<std::uint32_t>(vocabSize));

    std::vector<const char*> texts;
    texts.reserve(vocab.texts.size());
    for (const std::string& text : vocab.texts) texts.push_back(text.c_str());
    gguf_set_val_str(g, "tokenizer.ggml.model", "gpt2");
    gguf_set_val_str(g, "tokenizer.ggml.pre", "qwen2");
    gguf_set_arr_str(g, "tokenizer.ggml.tokens", texts.data(), texts.size());
    gguf_set_arr_data(g, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, vocab.types.data(), vocab.types.size());
    // A length of 0 stores an empty list: the gpt2 tokenizer expects the key, and without merges
    // nothing joins byte tokens into longer ones such as the fillers.
    gguf_set_arr_str(g, "tokenizer.ggml.merges", texts.data(), 0);
    gguf_set_val_u32(g, "tokenizer.ggml.bos_token_id", static_cast<std::uint32_t>(vocab.endOfText));
    // Generation ends at the close of a chat turn, not at <|endoftext|>.
    gguf_set_val_u32(g, "tokenizer.ggml.eos_token_id", static_cast<std::uint32_t>(vocab.imEnd));
    gguf_set_val_u32(g, "tokenizer.ggml.padding_token_id", static_cast<std::uint32_t>(vocab.endOfText));
    gguf_set_val_bool(g, "tokenizer.ggml.add_bos_token", false);

    // Every tensor in one ggml context that holds their data too.
    const std::int64_t perLayer = 4 * embedding * embedding + 3 * embedding * feedForward + 2 * embedding;
    // Two tables of vocabSize by embedding, the output norm, then the layers. With embedding 64
    // and feedForward 128, a layer is 16384 + 24576 + 128 = 41088 floats.
    const std::int64_t floats = 2 * vocabSize * embedding + embedding + options.layers * perLayer;
    // Counts the add calls below: 3 outside the layers and 9 in each.
    const std::size_t overhead = ggml_tensor_overhead() * static_cast<std::size_t>(3 + 9 * options.layers);
    ggml_init_params params{static_cast<std::size_t>(floats) * sizeof(float) + overhead + 1024, nullptr, false};
    std::unique_ptr<ggml_context, ContextFree> context(ggml_init(params));
    if (!context) return false;

    std::mt19937 random(options.seed);
    std::normal_distribution<float> weight(0.0f, 0.5f);
    auto add = [&](const std::string& name, std::int64_t rows, std::int64_t columns, bool ones) {
        ggml_tensor* tensor = columns == 0 ? ggml_new_tensor_1d(context.get(), GGML_TYPE_F32, rows)
                                           : ggml_new_tensor_2d(context.get(), GGML_TYPE_F32, rows, columns);
        ggml_set_name(tensor, name.c_str());
        float* data = static_cast<float*>(tensor->data);
        const std::int64_t count = ggml_nelements(tensor);
        // Norm weights of one leave the normalised values unscaled and draw nothing from the
        // generator.
        for (std::int64_t i = 0; i < count; ++i) data[i] = ones ? 1.0f : weight(random);
        gguf_add_tensor(g, tensor);
    };
    add("token_embd.weight", embedding, vocabSize, false);
    add("output_norm.weight", embedding, 0, true);
    add("output.weight", embedding, vocabSize, false);
    for (int layer = 0; layer < options.layers; ++layer) {
        const std::string block = "blk." + std::to_string(layer) + ".";
        add(block + "attn_norm.weight", embedding, 0, true);
        add(block + "attn_q.weight", embedding, embedding, false);
        add(block + "attn_k.weight", embedding, embedding, false);
        add(block + "attn_v.weight", embedding, embedding, false);
        add(block + "attn_output.weight", embedding, embedding, false);
        add(block + "ffn_norm.weight", embedding, 0, true);
        add(block + "ffn_gate.weight", embedding, feedForward, false);
        add(block + "ffn_down.weight", feedForward, embedding, false);
        add(block + "ffn_up.weight", embedding, feedForward, false);
    }
    // Tensor data is read from context during this call, so context must not be freed earlier.
    return gguf_write_to_file(g, file.c_str(), false);
}

}  // namespace vorstel::testing
