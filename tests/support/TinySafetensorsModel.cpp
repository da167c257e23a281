/*
 * Builds a complete tiny model folder in memory and writes its three files. The public function
 * makes the folder and picks one of two builders; each fills a config, a tokenizer and a list of
 * tensors, then hands them to the shared writers. Values stay 32-bit floats until the safetensors
 * writer encodes them in the chosen dtype. Token ids, config sizes and tensor shapes are set in
 * separate places of a builder and have to agree. Each builder draws its random tensors from one
 * seeded generator, so the order of those draws decides the values.
 */
#include "support/TinySafetensorsModel.h"

#include "support/TinyModelFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

using Json = nlohmann::json;

// One weight matrix or vector before encoding. `values` holds the elements row by row, and its
// length has to equal the product of `shape`, since the header's shape and byte range are derived
// from the two separately.
struct Tensor {
    std::string name;
    std::vector<std::int64_t> shape;
    std::vector<float> values;
};

// Appends one value in little-endian order, as safetensors stores it. A dtype other than F32 and
// BF16 is encoded as F16. The value 1.0 has the bits 0x3F800000: F32 appends 00 00 80 3F, BF16
// appends 80 3F, and F16 appends 00 3C.
void appendValue(std::string& bytes, float value, const std::string& dtype) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (dtype == "F32") {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
        return;
    }
    std::uint16_t half = 0;
    if (dtype == "BF16") {
        // BF16 is the upper half of an F32, so the lower 16 mantissa bits are cut off, not
        // rounded.
        half = static_cast<std::uint16_t>(bits >> 16);
    } else {  // F16, for the small normal values the tests use (and zero)
        const std::uint32_t sign = (bits >> 16) & 0x8000u;
        // Moves the exponent from the F32 bias of 127 to the F16 bias of 15. For 0.25 the stored
        // 125 becomes 13, and 13 << 10 gives 0x3400. The largest query row value, 64, gets
        // exponent 21, which fits the five bits.
        const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
        const std::uint32_t mantissa = (bits >> 13) & 0x3FFu;
        // Values below 2^-14 would need a subnormal half; they become a zero that keeps its sign.
        half = exponent <= 0
                   ? static_cast<std::uint16_t>(sign)
                   : static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) | mantissa);
    }
    bytes += static_cast<char>(half & 0xFF);
    bytes += static_cast<char>(half >> 8);
}

// Writes the safetensors layout: eight bytes of header length, the JSON header, then the data of
// the tensors one after another. The data is collected first because the header needs each
// tensor's byte range.
bool writeSafetensors(const std::filesystem::path& file, const std::vector<Tensor>& tensors,
                      const TinySafetensorsOptions& options) {
    Json header = Json::object();
    header["__metadata__"] = {{"format", "pt"}};
    std::string data;
    for (const Tensor& tensor : tensors) {
        // A dropped tensor gets neither a header entry nor bytes, so the next one closes up and
        // the ranges stay without a gap.
        if (tensor.name == options.dropTensor) continue;
        const std::size_t begin = data.size();
        for (float value : tensor.values) appendValue(data, value, options.dtype);
        // The offsets count from the start of the data, not of the file, and the end is exclusive.
        // In the llama model as BF16 the embeddings take 260 × 64 × 2 bytes, [0, 33280], and the
        // norm after them [33280, 33408].
        header[tensor.name] = {{"dtype", options.dtype},
                               {"shape", tensor.shape},
                               {"data_offsets", {begin, data.size()}}};
    }
    // Called before the length is measured, so the length prefix fits even an altered header; only
    // the header's content can disagree with the data.
    if (options.alterHeader) options.alterHeader(header);
    // Trailing spaces are valid after JSON and bring the header to a multiple of eight bytes. They
    // count towards the length written in front.
    std::string text = header.dump();
    while (text.size() % 8 != 0) text += ' ';
    std::string length;
    for (int i = 0; i < 8; ++i)
        length += static_cast<char>((static_cast<std::uint64_t>(text.size()) >> (8 * i)) & 0xFF);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << length << text << data;
    return static_cast<bool>(out);
}

// Replaces a file already there. `dump` throws on strings that aren't valid UTF-8, so token texts
// must be whole code points, never raw bytes.
bool writeJson(const std::filesystem::path& file, const Json& json) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json.dump(2);
    return static_cast<bool>(out);
}

// Makes tensors with values from a normal distribution around 0 with deviation 0.25, or with one
// constant. Each random tensor advances the generator, so inserting one changes the values of
// those after it; filled tensors leave it alone. The standard fixes the engine's sequence but not
// the distribution's, so exact values may differ between standard libraries.
class Weights {
public:
    explicit Weights(std::uint32_t seed) : random_(seed) {}

    Tensor random(std::string name, std::vector<std::int64_t> shape) {
        Tensor tensor{std::move(name), std::move(shape), {}};
        // Counts from the tensor's own shape, because the parameter has been moved from.
        tensor.values.resize(count(tensor.shape));
        for (float& value : tensor.values) value = weight_(random_);
        return tensor;
    }
    static Tensor filled(std::string name, std::vector<std::int64_t> shape, float value) {
        Tensor tensor{std::move(name), std::move(shape), {}};
        tensor.values.assign(count(tensor.shape), value);
        return tensor;
    }

private:
    static std::size_t count(const std::vector<std::int64_t>& shape) {
        std::size_t n = 1;
        for (std::int64_t d : shape) n *= static_cast<std::size_t>(d);
        return n;
    }
    std::mt19937 random_;
    std::normal_distribution<float> weight_{0.0f, 0.25f};
};

Json addedToken(int id, const std::string& text) {
    return {{"id", id},        {"content", text},     {"single_word", false}, {"lstrip", false},
            {"rstrip", false}, {"normalized", false}, {"special", true}};
}

bool writeLlama(const std::filesystem::path& folder, const TinySafetensorsOptions& options) {
    const std::int64_t width = kTinyLlamaWidth;
    // 64 / 4 gives 16 columns per head, so two key/value heads make 32 rows in the key and value
    // matrices.
    const std::int64_t headWidth = width / kTinyLlamaHeads;
    const std::int64_t kvWidth = kTinyLlamaKeyValueHeads * headWidth;
    const std::int64_t feedForward = 96;
    const std::int64_t vocabulary = kTinyLlamaVocabulary;

    // Tied embeddings are why no separate output matrix is written below. The layer count must
    // match the loop over the layers, and the token ids those given to the added tokens.
    Json config = {{"architectures", {"LlamaForCausalLM"}},
                   {"model_type", "llama"},
                   {"hidden_size", width},
                   {"intermediate_size", feedForward},
                   {"num_hidden_layers", 2},
                   {"num_attention_heads", kTinyLlamaHeads},
                   {"num_key_value_heads", kTinyLlamaKeyValueHeads},
                   {"max_position_embeddings", 2048},
                   {"rms_norm_eps", 1e-5},
                   {"rope_theta", 10000.0},
                   {"tie_word_embeddings", true},
                   {"bos_token_id", 257},
                   {"eos_token_id", 258},
                   {"pad_token_id", 258},
                   {"vocab_size", vocabulary}};

    // Ids run without a gap: 0 to 255 for the bytes, 256 for the merged token, 257 to 259 for the
    // markers, 260 in all.
    Json table = Json::object();
    const std::vector<std::string> bytes = byteLevelTokenTexts();
    for (int byte = 0; byte < 256; ++byte) table[bytes[byte]] = byte;
    table["\xC4\xA0t"] = 256;  // "Ġt": a space, then t
    Json added =
        Json::array({addedToken(257, "<|im_start|>"), addedToken(258, "<|im_end|>"), addedToken(259, "<|endoftext|>")});
    // Extra ids start right after the vocabulary, so two extras get 260 and 261, while
    // `vocab_size` and the embedding rows stay at 260.
    for (int extra = 0; extra < options.extraTokens; ++extra) {
        added.push_back(addedToken(static_cast<int>(vocabulary) + extra, "<extra" + std::to_string(extra) + ">"));
    }
    // The single merge joins the tokens for a space and for t; both halves and the result have to
    // be in the table. Splitting digits one by one keeps each digit a token of its own.
    Json tokenizer = {
        {"version", "1.0"},
        {"added_tokens", added},
        {"normalizer", nullptr},
        {"pre_tokenizer",
         {{"type", "Sequence"},
          {"pretokenizers",
           {{{"type", "Digits"}, {"individual_digits", true}},
            {{"type", "ByteLevel"}, {"add_prefix_space", false}, {"trim_offsets", true}, {"use_regex", true}}}}}},
        {"model", {{"type", "BPE"}, {"vocab", table}, {"merges", {"\xC4\xA0 t"}}}}};

    Weights weights(7);
    std::vector<Tensor> tensors;
    tensors.push_back(weights.random("model.embed_tokens.weight", {vocabulary, width}));
    tensors.push_back(Weights::filled("model.norm.weight", {width}, 1.0f));
    for (int layer = 0; layer < 2; ++layer) {
        const std::string block = "model.layers." + std::to_string(layer) + ".";
        Tensor query{block + "self_attn.q_proj.weight", {width, width}, {}};
        // The values 1 to 64 are exact in F32, F16 and BF16, so they can be compared without a
        // tolerance whichever dtype is chosen.
        for (std::int64_t row = 0; row < width; ++row) query.values.insert(query.values.end(), width, float(row + 1));
        tensors.push_back(std::move(query));
        tensors.push_back(weights.random(block + "self_attn.k_proj.weight", {kvWidth, width}));
        tensors.push_back(weights.random(block + "self_attn.v_proj.weight", {kvWidth, width}));
        tensors.push_back(weights.random(block + "self_attn.o_proj.weight", {width, width}));
        tensors.push_back(weights.random(block + "mlp.gate_proj.weight", {feedForward, width}));
        tensors.push_back(weights.random(block + "mlp.up_proj.weight", {feedForward, width}));
        tensors.push_back(weights.random(block + "mlp.down_proj.weight", {width, feedForward}));
        tensors.push_back(Weights::filled(block + "input_layernorm.weight", {width}, 1.0f));
        tensors.push_back(Weights::filled(block + "post_attention_layernorm.weight", {width}, 1.0f));
    }
    // Stops at the first file that fails; files written before it stay in the folder.
    return writeJson(folder / "config.json", config) && writeJson(folder / "tokenizer.json", tokenizer) &&
           writeSafetensors(folder / "model.safetensors", tensors, options);
}

bool writeBert(const std::filesystem::path& folder, const TinySafetensorsOptions& options) {
    const std::int64_t width = 32;
    const std::int64_t feedForward = 64;
    std::vector<std::string> texts = {"[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]", "hello", "world", "##s"};
    for (char letter = 'a'; letter <= 'z'; ++letter) texts.emplace_back(1, letter);
    for (int extra = 0; extra < options.extraTokens; ++extra) texts.push_back("extra" + std::to_string(extra));
    // The embeddings cover only the regular tokens: 8 listed texts and 26 letters make 34 rows,
    // whatever the number of extras.
    const std::int64_t rows = static_cast<std::int64_t>(texts.size()) - options.extraTokens;

    Json table = Json::object();
    // A token's id is its position in `texts`, so the five special tokens must stay first for the
    // loop below.
    for (std::size_t id = 0; id < texts.size(); ++id) table[texts[id]] = id;
    Json added = Json::array();
    for (int id = 0; id < 5; ++id) added.push_back(addedToken(id, texts[static_cast<std::size_t>(id)]));
    Json tokenizer = {{"version", "1.0"},
                      {"added_tokens", added},
                      {"normalizer", {{"type", "BertNormalizer"}, {"lowercase", true}}},
                      {"pre_tokenizer", {{"type", "BertPreTokenizer"}}},
                      {"model", {{"type", "WordPiece"}, {"unk_token", "[UNK]"}, {"vocab", table}}}};
    // The position, token type and layer counts have to match the shapes and the single encoder
    // block below.
    Json config = {{"architectures", {"BertModel"}}, {"model_type", "bert"},
                   {"hidden_size", width},           {"intermediate_size", feedForward},
                   {"num_hidden_layers", 1},         {"num_attention_heads", 2},
                   {"max_position_embeddings", 16},  {"type_vocab_size", 2},
                   {"layer_norm_eps", 1e-12},        {"vocab_size", rows}};

    Weights weights(11);
    std::vector<Tensor> tensors;
    tensors.push_back(weights.random("embeddings.word_embeddings.weight", {rows, width}));
    tensors.push_back(weights.random("embeddings.position_embeddings.weight", {16, width}));
    tensors.push_back(weights.random("embeddings.token_type_embeddings.weight", {2, width}));
    tensors.push_back(Weights::filled("embeddings.LayerNorm.weight", {width}, 1.0f));
    tensors.push_back(Weights::filled("embeddings.LayerNorm.bias", {width}, 0.0f));
    const std::string block = "encoder.layer.0.";
    // Shapes are output by input, so the intermediate layer from 32 to 64 has 64 rows of 32.
    auto linear = [&](const std::string& name, std::int64_t out, std::int64_t in) {
        tensors.push_back(weights.random(block + name + ".weight", {out, in}));
        tensors.push_back(Weights::filled(block + name + ".bias", {out}, 0.0f));
    };
    auto norm = [&](const std::string& name) {
        tensors.push_back(Weights::filled(block + name + ".weight", {width}, 1.0f));
        tensors.push_back(Weights::filled(block + name + ".bias", {width}, 0.0f));
    };
    linear("attention.self.query", width, width);
    linear("attention.self.key", width, width);
    linear("attention.self.value", width, width);
    linear("attention.output.dense", width, width);
    norm("attention.output.LayerNorm");
    linear("intermediate.dense", feedForward, width);
    linear("output.dense", width, feedForward);
    norm("output.LayerNorm");
    return writeJson(folder / "config.json", config) && writeJson(folder / "tokenizer.json", tokenizer) &&
           writeSafetensors(folder / "model.safetensors", tensors, options);
}

}  // namespace

bool writeTinySafetensorsModel(const std::filesystem::path& folder, const TinySafetensorsOptions& options) {
    std::error_code error;
    // A folder that exists already is no error; a failure comes back as false instead of an
    // exception.
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    return options.architecture == TinySafetensorsOptions::Architecture::llama ? writeLlama(folder, options)
                                                                               : writeBert(folder, options);
}

}  // namespace vorstel::testing
