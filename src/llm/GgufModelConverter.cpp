/*
 * Turns a published llama or bert model (config, tokenizer and safetensors weights) into one GGUF
 * file the runtime can load. A planning step reads the config and tokenizer, checks each tensor it
 * needs by name and shape, and fills in the GGUF metadata. Only then is the output opened, and
 * tensors are read, encoded and written one at a time, so the weights are never all held as floats
 * at once. The plan's tensor order ties the header to the data behind it. The work goes to a
 * ".part" file that is renamed at the end. In a build without the runtime, conversion always
 * fails.
 */
#include "llm/GgufModelConverter.h"

#include "llm/SafetensorsFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#if VORSTEL_HAVE_LLAMA
#include <ggml.h>
#include <gguf.h>

#include <memory>
#endif

namespace vorstel {

// Only joins the usual file names to the folder; nothing is looked up here, so a missing file
// shows up as a failure when the conversion opens it.
ModelSourceFiles ModelSourceFiles::inFolder(const std::filesystem::path& folder) {
    return {folder / "config.json", folder / "tokenizer.json", folder / "model.safetensors"};
}

#if !VORSTEL_HAVE_LLAMA

// Keeps callers linking when the runtime is left out: both arguments are ignored, no file is
// touched, and the failure carries a message like any other conversion error.
Result<void, ModelConversionError> GgufModelConverter::convert(const ModelSourceFiles&, const std::filesystem::path&) {
    return makeFailure(ModelConversionError{"this build has no model runtime to write model files with"});
}

#else

namespace {

using Json = nlohmann::json;

// Shortens the many early returns below. The failure converts to a Result of whichever value type
// the calling function returns.
Failure<ModelConversionError> refused(std::string message) {
    return makeFailure(ModelConversionError{std::move(message)});
}

// Reads a whole file as one JSON object. Messages name the file without its folder.
Result<Json, ModelConversionError> readJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return refused(fmt::format("{} cannot be read", file.filename().string()));
    // Parsing is told not to throw: malformed text gives a discarded value, which is not an
    // object, so bad syntax and a top-level array or number both end in the refusal on the next
    // line.
    Json json = Json::parse(in, nullptr, false);
    if (!json.is_object()) return refused(fmt::format("{} is not a JSON object", file.filename().string()));
    return json;
}

// The token types the runtime's vocabulary stores (its numbering).
enum TokenType : std::int32_t { normal = 1, control = 3, userDefined = 4, unused = 5 };

// Texts and types run in parallel and are indexed by token id, so they must keep the same length.
// Merges are in the file's order, each as two pieces with a space between them.
struct Vocabulary {
    std::vector<std::string> texts;
    std::vector<std::int32_t> types;
    std::vector<std::string> merges;

    // A linear search that gives the lowest id with exactly this text. It is meant for the few
    // lookups of special tokens, and it sees the texts as they stand at the time of the call,
    // after any rewriting.
    std::optional<std::uint32_t> idOf(const std::string& text) const {
        for (std::size_t id = 0; id < texts.size(); ++id) {
            if (texts[id] == text) return static_cast<std::uint32_t>(id);
        }
        return std::nullopt;
    }
};

// The vocabulary of tokenizer.json: its model's token → id table and the added tokens, ordered by
// id. An id the file leaves out becomes an unused placeholder, as the runtime needs one text per id.
Result<Vocabulary, ModelConversionError> readVocabulary(const Json& tokenizer, const std::string& fileName,
                                                        const std::string& modelType) {
    // The tokenizer's kind must be the one the architecture expects, "BPE" for llama and
    // "WordPiece" for bert, because the metadata written later names a fixed tokenizer model for
    // each.
    const auto model = tokenizer.find("model");
    if (model == tokenizer.end() || !model->is_object() || model->value("type", "") != modelType) {
        return refused(fmt::format("{} does not hold a {} tokenizer", fileName, modelType));
    }
    // An empty table is refused here, which also guarantees that byId has a last entry when the
    // size is taken from it below.
    const auto table = model->find("vocab");
    if (table == model->end() || !table->is_object() || table->empty()) {
        return refused(fmt::format("{} has no vocabulary", fileName));
    }
    // Sorted by id, so the last key is the highest id. Assigning through the key means a later
    // entry with the same id replaces an earlier one.
    std::map<std::uint32_t, std::pair<std::string, std::int32_t>> byId;
    for (const auto& [text, id] : table->items()) {
        // Negative numbers, fractions and strings all fail this test, so the conversion to an
        // unsigned id below starts from a whole number of 0 or more.
        if (!id.is_number_unsigned()) return refused(fmt::format("{}: the token {} has no id", fileName, text));
        byId[id.get<std::uint32_t>()] = {text, normal};
    }
    // Added tokens come after the main table on purpose: many tokenizers list a special token in
    // both places, and this pass must win so that the token gets its control type instead of
    // staying normal.
    if (const auto added = tokenizer.find("added_tokens"); added != tokenizer.end() && added->is_array()) {
        for (const Json& token : *added) {
            if (!token.is_object() || !token.contains("id") || !token["id"].is_number_unsigned() ||
                !token.contains("content") || !token["content"].is_string()) {
                return refused(fmt::format("{} has an added token without its id or text", fileName));
            }
            // A token without the flag counts as not special and becomes user-defined, which
            // matters to the bert planner: it rewrites the text of user-defined tokens but leaves
            // control tokens alone.
            const bool special = token.value("special", false);
            byId[token["id"].get<std::uint32_t>()] = {token["content"].get<std::string>(),
                                                      special ? control : userDefined};
        }
    }
    Vocabulary vocabulary;
    const std::uint32_t size = byId.rbegin()->first + 1;
    if (size > (1u << 22)) return refused(fmt::format("{} gives a token an id of {}", fileName, size - 1));
    vocabulary.texts.resize(size);
    // Every id starts out as an unused placeholder and the known ones are then written over it.
    // With ids 0, 1 and 3 the size is 4, and id 2 keeps the text "[PAD2]" and the type unused. The
    // id within the brackets keeps the placeholders distinct from one another.
    vocabulary.types.assign(size, unused);
    for (std::uint32_t id = 0; id < size; ++id) vocabulary.texts[id] = fmt::format("[PAD{}]", id);
    for (auto& [id, entry] : byId) {
        vocabulary.texts[id] = std::move(entry.first);
        vocabulary.types[id] = entry.second;
    }
    // A tokenizer without merges is accepted here and leaves the list empty; whether that is an
    // error is for the caller to decide, since WordPiece has none.
    if (const auto merges = model->find("merges"); merges != model->end() && merges->is_array()) {
        for (const Json& merge : *merges) {
            if (merge.is_string()) {
                vocabulary.merges.push_back(merge.get<std::string>());
            } else if (merge.is_array() && merge.size() == 2 && merge[0].is_string() && merge[1].is_string()) {
                // The newer way of writing a merge, a pair such as ["h", "e"], is brought to the
                // older form "h e", the one form the GGUF merges array uses.
                vocabulary.merges.push_back(merge[0].get<std::string>() + " " + merge[1].get<std::string>());
            } else {
                return refused(fmt::format("{} has a merge that is neither \"a b\" nor [a, b]", fileName));
            }
        }
    }
    return vocabulary;
}

// The name the runtime gives a byte-level tokenizer's way of splitting text before its merges.
Result<std::string, ModelConversionError> bytePreTokenizer(const Json& tokenizer, const std::string& fileName) {
    // The conditional yields a temporary copy whose life the reference extends. A tokenizer
    // without the entry gives a null value, which matches neither layout below and ends in the
    // refusal.
    const Json& pre = tokenizer.contains("pre_tokenizer") ? tokenizer["pre_tokenizer"] : Json();
    auto isByteLevel = [](const Json& step) { return step.is_object() && step.value("type", "") == "ByteLevel"; };
    // The runtime picks its splitting rules by this name. A wrong name would still load but split
    // text differently from the way the model was trained, so an unknown layout is refused rather
    // than given a default.
    if (isByteLevel(pre)) return std::string("gpt-2");
    if (pre.is_object() && pre.value("type", "") == "Sequence" && pre.contains("pretokenizers")) {
        const Json& steps = pre["pretokenizers"];
        // The order and the count of the steps are both checked, since a third step or the reverse
        // order would split text in another way.
        if (steps.is_array() && steps.size() == 2 && steps[0].value("type", "") == "Digits" &&
            steps[0].value("individual_digits", false) && isByteLevel(steps[1])) {
            return std::string("smollm");  // single digits, then the byte-level split
        }
    }
    return refused(fmt::format("{} splits text in a way this converter does not know", fileName));
}

// Checks that a key holds a whole number above 0. A missing key, a string and a number written as
// 1.0 are all refused, so callers can divide by the result.
Result<std::int64_t, ModelConversionError> positive(const Json& config, const char* key, const std::string& fileName) {
    const auto found = config.find(key);
    if (found == config.end() || !found->is_number_integer() || found->get<std::int64_t>() <= 0) {
        return refused(fmt::format("{} lacks a positive {}", fileName, key));
    }
    return found->get<std::int64_t>();
}

// The positive whole numbers the config must give, by key.
Result<std::map<std::string, std::int64_t>, ModelConversionError> hyperparameters(
    const Json& config, std::initializer_list<const char*> keys, const std::string& fileName) {
    std::map<std::string, std::int64_t> values;
    // Stops at the first key that fails, so the message names the earliest bad one in the caller's
    // list.
    for (const char* key : keys) {
        auto value = positive(config, key, fileName);
        if (!value.ok()) return makeFailure(value.error());
        values[key] = *value;
    }
    return values;
}

// One tensor of the output: where it comes from, its shape in the runtime's order (innermost
// dimension first) and the type it is stored as.
struct PlannedTensor {
    // The name in the output file, which the runtime looks up; the publisher's name is needed only
    // to find the source.
    std::string name;
    // Borrowed from the open weights file, which therefore has to outlive the plan.
    const SafetensorsFile::Tensor* source = nullptr;
    std::vector<std::int64_t> dimensions;
    ggml_type type = GGML_TYPE_F32;
    // Set only for the llama query and key matrices; 0 writes the rows in the order they were
    // read.
    int rotaryHeads = 0;  // above 0: reorder the rows of this many heads
};

// How two-dimensional weights are stored: as Q8_0 blocks for llama, as 16-bit floats for bert.
// Tensors not marked as matrices stay 32-bit in both.
enum class MatrixForm { quantized, half };

// The list of output tensors, built up by the architecture's planner and then read twice, for the
// header's tensor table and for the data. The weights pointer and the matrix form must be set
// before the first add.
struct Plan {
    std::vector<PlannedTensor> tensors;
    const SafetensorsFile* weights = nullptr;
    std::string weightsName;
    MatrixForm matrices = MatrixForm::quantized;

    // Adds the source tensor under its output name, refusing a missing one or one of another shape
    // (sizes given outermost first, as the source file gives them).
    Result<void, ModelConversionError> add(const std::string& name, const std::string& sourceName,
                                           std::vector<std::int64_t> shape, bool matrix, int rotaryHeads = 0) {
        const SafetensorsFile::Tensor* source = weights->find(sourceName);
        if (source == nullptr) return refused(fmt::format("{} lacks the tensor {}", weightsName, sourceName));
        // An exact match is required, in the number of dimensions too. The later steps derive row
        // counts and byte sizes from this shape without checking again.
        if (source->shape != shape) {
            return refused(fmt::format("{}: {} has the shape [{}], not [{}]", weightsName, sourceName,
                                       fmt::join(source->shape, ", "), fmt::join(shape, ", ")));
        }
        if (source->type == SafetensorsFile::DataType::other) {
            return refused(
                fmt::format("{}: {} is of type {}, not BF16, F16 or F32", weightsName, sourceName, source->typeName));
        }
        PlannedTensor tensor;
        tensor.name = name;
        tensor.source = source;
        // The runtime lists sizes innermost first, so the order is turned round: a source shape of
        // [192, 576] becomes dimensions 576, 192. The values themselves stay where they are, and
        // dimensions[0] is the length of one row.
        tensor.dimensions.assign(shape.rbegin(), shape.rend());
        tensor.rotaryHeads = rotaryHeads;
        if (matrix && shape.size() == 2) {
            if (matrices == MatrixForm::half) {
                tensor.type = GGML_TYPE_F16;
            } else if (tensor.dimensions[0] % ggml_blck_size(GGML_TYPE_Q8_0) == 0) {
                tensor.type = GGML_TYPE_Q8_0;
            }
        }
        tensors.push_back(std::move(tensor));
        return {};
    }
};

// Lets a unique_ptr release the runtime's C object, so every early return during planning and
// writing frees it.
struct GgufFree {
    void operator()(gguf_context* context) const { gguf_free(context); }
};
// The same for the context that holds the tensor descriptions.
struct ContextFree {
    void operator()(ggml_context* context) const { ggml_free(context); }
};
using Gguf = std::unique_ptr<gguf_context, GgufFree>;

void setVocabulary(gguf_context* g, const Vocabulary& vocabulary) {
    // The C interface takes an array of pointers. They point into the vocabulary's strings, so
    // that list must not change between here and the call that hands them over.
    std::vector<const char*> texts;
    texts.reserve(vocabulary.texts.size());
    for (const std::string& text : vocabulary.texts) texts.push_back(text.c_str());
    gguf_set_arr_str(g, "tokenizer.ggml.tokens", texts.data(), texts.size());
    gguf_set_arr_data(g, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, vocabulary.types.data(),
                      vocabulary.types.size());
}

// Leaves the key out altogether when there is no id, rather than writing a made-up one that would
// name a real but wrong token.
void setTokenId(gguf_context* g, const char* key, std::optional<std::uint32_t> id) {
    if (id) gguf_set_val_u32(g, key, *id);
}

// The token embeddings, one row per token of the vocabulary; a file with another count of rows is
// refused with both counts.
Result<void, ModelConversionError> addEmbeddings(Plan& plan, const std::string& sourceName, std::int64_t tokens,
                                                 std::int64_t width, const std::string& tokenizerName) {
    // The ordinary add runs first; only after it fails is the cause looked at again, to give a
    // clearer message for the likely case of a tokenizer and weights that do not belong together.
    auto added = plan.add("token_embd.weight", sourceName, {tokens, width}, true);
    if (added.ok()) return added;
    const SafetensorsFile::Tensor* embeddings = plan.weights->find(sourceName);
    // Only a table of the right width with another number of rows gets the special message. A
    // missing tensor, a wrong width or an unsupported type keeps the error that add gave.
    if (embeddings != nullptr && embeddings->shape.size() == 2 && embeddings->shape[1] == width &&
        embeddings->shape[0] != tokens) {
        return refused(fmt::format("{} has {} tokens but {} has {} embedding rows", tokenizerName, tokens,
                                   plan.weightsName, embeddings->shape[0]));
    }
    return added;
}

// Plans a llama model. The tensors are planned before any metadata is set, and the first problem
// ends the function, so what has been gathered in the plan is of use only after success.
Result<void, ModelConversionError> planLlama(const Json& config, const Json& tokenizer, const ModelSourceFiles& source,
                                             gguf_context* g, Plan& plan) {
    const std::string configName = source.config.filename().string();
    const std::string tokenizerName = source.tokenizer.filename().string();
    auto read = hyperparameters(
        config,
        {"hidden_size", "intermediate_size", "num_hidden_layers", "num_attention_heads", "max_position_embeddings"},
        configName);
    if (!read.ok()) return makeFailure(read.error());
    std::map<std::string, std::int64_t>& h = *read;
    const std::int64_t hidden = h["hidden_size"];
    const std::int64_t heads = h["num_attention_heads"];
    // A config without this key means one key/value head for each attention head.
    const std::int64_t kvHeads = config.value("num_key_value_heads", heads);
    const std::int64_t feedForward = h["intermediate_size"];
    const std::int64_t layers = h["num_hidden_layers"];
    // The test for kvHeads <= 0 has to stand before the last remainder, which would otherwise
    // divide by zero. The width of a head must be even because its rows are reordered as two
    // halves. Width 576 with 9 heads and 3 key/value heads passes: 576 / 9 = 64, which is even,
    // and 9 divides by 3.
    if (hidden % heads != 0 || (hidden / heads) % 2 != 0 || kvHeads <= 0 || heads % kvHeads != 0) {
        return refused(fmt::format("{}: {} heads of width {} and {} key/value heads do not fit together", configName,
                                   heads, hidden, kvHeads));
    }
    const std::int64_t headWidth = hidden / heads;

    auto vocabulary = readVocabulary(tokenizer, tokenizerName, "BPE");
    if (!vocabulary.ok()) return makeFailure(vocabulary.error());
    // A byte-level BPE tokenizer without merges could never join its bytes into longer tokens, so
    // the file is refused.
    if (vocabulary->merges.empty()) return refused(fmt::format("{} has no merges", tokenizerName));
    auto pre = bytePreTokenizer(tokenizer, tokenizerName);
    if (!pre.ok()) return makeFailure(pre.error());

    // The count includes the placeholders for ids the tokenizer skips, and the embedding table
    // must have exactly this many rows.
    const std::int64_t rows = static_cast<std::int64_t>(vocabulary->texts.size());
    if (auto added = addEmbeddings(plan, "model.embed_tokens.weight", rows, hidden, tokenizerName); !added.ok()) {
        return added;
    }
    if (auto added = plan.add("output_norm.weight", "model.norm.weight", {hidden}, false); !added.ok()) return added;
    // A tied model uses its token embeddings for the output as well, and the runtime falls back to
    // them when output.weight is absent. A config that says tied wins even if the weights hold an
    // lm_head tensor; without that tensor the model is taken as tied whatever the config says.
    const bool tied = config.value("tie_word_embeddings", false) || plan.weights->find("lm_head.weight") == nullptr;
    if (!tied) {
        if (auto added = plan.add("output.weight", "lm_head.weight", {rows, hidden}, true); !added.ok()) return added;
    }
    for (std::int64_t layer = 0; layer < layers; ++layer) {
        const std::string from = fmt::format("model.layers.{}.", layer);
        const std::string to = fmt::format("blk.{}.", layer);
        // Key/value heads are as wide as the others but fewer. With heads 64 wide and 3 of them,
        // the key and value matrices have 192 rows beside the 576 of the query matrix.
        const std::int64_t kvWidth = kvHeads * headWidth;
        struct Row {
            const char* name;
            const char* source;
            std::vector<std::int64_t> shape;
            bool matrix;
            int rotaryHeads;
        };
        // Shapes are given as output size, then input size, which is why ffn_down is the other way
        // round from ffn_gate and ffn_up. Only the query and key rows carry a head count for
        // reordering, since rotary positions are applied to those two and not to the values.
        const Row rows_[] = {
            {"attn_norm.weight", "input_layernorm.weight", {hidden}, false, 0},
            {"attn_q.weight", "self_attn.q_proj.weight", {hidden, hidden}, true, static_cast<int>(heads)},
            {"attn_k.weight", "self_attn.k_proj.weight", {kvWidth, hidden}, true, static_cast<int>(kvHeads)},
            {"attn_v.weight", "self_attn.v_proj.weight", {kvWidth, hidden}, true, 0},
            {"attn_output.weight", "self_attn.o_proj.weight", {hidden, hidden}, true, 0},
            {"ffn_norm.weight", "post_attention_layernorm.weight", {hidden}, false, 0},
            {"ffn_gate.weight", "mlp.gate_proj.weight", {feedForward, hidden}, true, 0},
            {"ffn_up.weight", "mlp.up_proj.weight", {feedForward, hidden}, true, 0},
            {"ffn_down.weight", "mlp.down_proj.weight", {hidden, feedForward}, true, 0},
        };
        for (const Row& row : rows_) {
            auto added = plan.add(to + row.name, from + row.source, row.shape, row.matrix, row.rotaryHeads);
            if (!added.ok()) return added;
        }
    }

    gguf_set_val_str(g, "general.architecture", "llama");
    gguf_set_val_u32(g, "general.file_type", 7);  // mostly Q8_0
    gguf_set_val_u32(g, "llama.context_length", static_cast<std::uint32_t>(h["max_position_embeddings"]));
    gguf_set_val_u32(g, "llama.embedding_length", static_cast<std::uint32_t>(hidden));
    gguf_set_val_u32(g, "llama.block_count", static_cast<std::uint32_t>(layers));
    gguf_set_val_u32(g, "llama.feed_forward_length", static_cast<std::uint32_t>(feedForward));
    gguf_set_val_u32(g, "llama.attention.head_count", static_cast<std::uint32_t>(heads));
    gguf_set_val_u32(g, "llama.attention.head_count_kv", static_cast<std::uint32_t>(kvHeads));
    // Used when the config has no value of its own, as is the rotary base on the next line.
    gguf_set_val_f32(g, "llama.attention.layer_norm_rms_epsilon", config.value("rms_norm_eps", 1e-5f));
    gguf_set_val_f32(g, "llama.rope.freq_base", config.value("rope_theta", 10000.0f));
    gguf_set_val_u32(g, "llama.rope.dimension_count", static_cast<std::uint32_t>(headWidth));
    gguf_set_val_u32(g, "llama.vocab_size", static_cast<std::uint32_t>(rows));

    gguf_set_val_str(g, "tokenizer.ggml.model", "gpt2");
    gguf_set_val_str(g, "tokenizer.ggml.pre", pre->c_str());
    setVocabulary(g, *vocabulary);
    // As with the tokens, these pointers borrow the vocabulary's strings until the call below. The
    // order must be kept, because a merge's place in the list is its priority.
    std::vector<const char*> merges;
    merges.reserve(vocabulary->merges.size());
    for (const std::string& merge : vocabulary->merges) merges.push_back(merge.c_str());
    gguf_set_arr_str(g, "tokenizer.ggml.merges", merges.data(), merges.size());
    // The chat prompt carries its own markers, so nothing is put before it.
    gguf_set_val_bool(g, "tokenizer.ggml.add_bos_token", false);
    // The token that ends a chat turn, where the vocabulary has one.
    const std::optional<std::uint32_t> imEnd = vocabulary->idOf("<|im_end|>");
    auto configId = [&](const char* key) -> std::optional<std::uint32_t> {
        const auto found = config.find(key);
        // An id is used only if the vocabulary has a row for it: with 100 rows, 99 is taken and
        // 100 is dropped. A missing key, null or a list of ids gives none as well, and the
        // metadata key is then left out.
        if (found == config.end() || !found->is_number_unsigned() || found->get<std::int64_t>() >= rows) {
            return std::nullopt;
        }
        return found->get<std::uint32_t>();
    };
    setTokenId(g, "tokenizer.ggml.bos_token_id", configId("bos_token_id"));
    // The turn's end is preferred over the config's end token, so that generation stops when the
    // assistant's turn is over. Without that token the config's id is used and the end-of-turn key
    // is left out.
    setTokenId(g, "tokenizer.ggml.eos_token_id", imEnd ? imEnd : configId("eos_token_id"));
    setTokenId(g, "tokenizer.ggml.eot_token_id", imEnd);
    setTokenId(g, "tokenizer.ggml.padding_token_id", configId("pad_token_id"));
    return {};
}

// Plans a bert model, used for embeddings: the same steps as for llama, but with WordPiece text,
// learned positions, biases and a choice of publisher's tensor names.
Result<void, ModelConversionError> planBert(const Json& config, const Json& tokenizer, const ModelSourceFiles& source,
                                            gguf_context* g, Plan& plan) {
    const std::string configName = source.config.filename().string();
    const std::string tokenizerName = source.tokenizer.filename().string();
    auto read = hyperparameters(config,
                                {"hidden_size", "intermediate_size", "num_hidden_layers", "num_attention_heads",
                                 "max_position_embeddings", "type_vocab_size"},
                                configName);
    if (!read.ok()) return makeFailure(read.error());
    std::map<std::string, std::int64_t>& h = *read;
    const std::int64_t hidden = h["hidden_size"];
    const std::int64_t heads = h["num_attention_heads"];
    const std::int64_t feedForward = h["intermediate_size"];
    const std::int64_t layers = h["num_hidden_layers"];
    const std::int64_t positions = h["max_position_embeddings"];
    const std::int64_t tokenTypes = h["type_vocab_size"];
    // An even head width is not asked for here, since no rows are reordered.
    if (hidden % heads != 0) {
        return refused(fmt::format("{}: a width of {} does not split into {} heads", configName, hidden, heads));
    }

    auto vocabulary = readVocabulary(tokenizer, tokenizerName, "WordPiece");
    if (!vocabulary.ok()) return makeFailure(vocabulary.error());
    for (std::size_t id = 0; id < vocabulary->texts.size(); ++id) {
        std::string& text = vocabulary->texts[id];
        // Control tokens keep their text so that the lookups of "[CLS]" and the others further
        // down still find them; placeholders stand for no text at all.
        if (vocabulary->types[id] == control || vocabulary->types[id] == unused) continue;
        // WordPiece marks the pieces that continue a word, while the runtime's vocabulary marks
        // those that begin one. So "##ing" becomes "ing", and "play" gets the three-byte mark in
        // front. Without this, whole words and continuations would be mixed up.
        text = text.rfind("##", 0) == 0 ? text.substr(2) : "\xE2\x96\x81" + text;
    }
    const std::int64_t rows = static_cast<std::int64_t>(vocabulary->texts.size());

    // Some publishers prefix every name with "bert.".
    const std::string prefix = plan.weights->find("bert.embeddings.word_embeddings.weight") != nullptr ? "bert." : "";
    // Chooses a norm's pair of source names. The older pair is taken only if the newer weight is
    // absent and the older one is there; if neither exists, the newer names go on, and the error
    // from add mentions those.
    auto norm = [&](const std::string& name) {
        // Older files name a layer norm's scale and shift gamma and beta.
        if (plan.weights->find(prefix + name + ".weight") == nullptr && plan.weights->find(prefix + name + ".gamma")) {
            return std::pair{prefix + name + ".gamma", prefix + name + ".beta"};
        }
        return std::pair{prefix + name + ".weight", prefix + name + ".bias"};
    };
    // Plans both halves of a layer norm, each one value per unit of the hidden width and kept in
    // 32 bits.
    auto addNorm = [&](const std::string& to, const std::string& from) -> Result<void, ModelConversionError> {
        const auto [scale, shift] = norm(from);
        if (auto added = plan.add(to + ".weight", scale, {hidden}, false); !added.ok()) return added;
        return plan.add(to + ".bias", shift, {hidden}, false);
    };
    // Plans a dense layer: a matrix of out rows by in columns, and a bias with one value per
    // output.
    auto addLinear = [&](const std::string& to, const std::string& from, std::int64_t out,
                         std::int64_t in) -> Result<void, ModelConversionError> {
        if (auto added = plan.add(to + ".weight", prefix + from + ".weight", {out, in}, true); !added.ok())
            return added;
        return plan.add(to + ".bias", prefix + from + ".bias", {out}, false);
    };

    if (auto added = addEmbeddings(plan, prefix + "embeddings.word_embeddings.weight", rows, hidden, tokenizerName);
        !added.ok()) {
        return added;
    }
    // Passed as not a matrix in spite of its two dimensions, as is the position table below, so
    // both stay F32 while the word embeddings are stored as F16.
    if (auto added = plan.add("token_types.weight", prefix + "embeddings.token_type_embeddings.weight",
                              {tokenTypes, hidden}, false);
        !added.ok()) {
        return added;
    }
    if (auto added = plan.add("position_embd.weight", prefix + "embeddings.position_embeddings.weight",
                              {positions, hidden}, false);
        !added.ok()) {
        return added;
    }
    if (auto added = addNorm("token_embd_norm", "embeddings.LayerNorm"); !added.ok()) return added;
    for (std::int64_t layer = 0; layer < layers; ++layer) {
        const std::string from = fmt::format("encoder.layer.{}.", layer);
        const std::string to = fmt::format("blk.{}.", layer);
        // All eight calls run, in this order, before any result is looked at. A failure in one
        // does not stop the later ones from adding to the plan, which does no harm because the
        // loop below returns the first error and the plan is then dropped.
        Result<void, ModelConversionError> steps[] = {
            addLinear(to + "attn_q", from + "attention.self.query", hidden, hidden),
            addLinear(to + "attn_k", from + "attention.self.key", hidden, hidden),
            addLinear(to + "attn_v", from + "attention.self.value", hidden, hidden),
            addLinear(to + "attn_output", from + "attention.output.dense", hidden, hidden),
            addNorm(to + "attn_output_norm", from + "attention.output.LayerNorm"),
            addLinear(to + "ffn_up", from + "intermediate.dense", feedForward, hidden),
            addLinear(to + "ffn_down", from + "output.dense", hidden, feedForward),
            addNorm(to + "layer_output_norm", from + "output.LayerNorm"),
        };
        for (auto& step : steps) {
            if (!step.ok()) return step;
        }
    }

    gguf_set_val_str(g, "general.architecture", "bert");
    gguf_set_val_u32(g, "general.file_type", 1);  // mostly F16
    gguf_set_val_u32(g, "bert.context_length", static_cast<std::uint32_t>(positions));
    gguf_set_val_u32(g, "bert.embedding_length", static_cast<std::uint32_t>(hidden));
    gguf_set_val_u32(g, "bert.block_count", static_cast<std::uint32_t>(layers));
    gguf_set_val_u32(g, "bert.feed_forward_length", static_cast<std::uint32_t>(feedForward));
    gguf_set_val_u32(g, "bert.attention.head_count", static_cast<std::uint32_t>(heads));
    gguf_set_val_f32(g, "bert.attention.layer_norm_epsilon", config.value("layer_norm_eps", 1e-12f));
    // Every token attends to those on both sides of it, unlike in a model that generates text.
    gguf_set_val_bool(g, "bert.attention.causal", false);
    gguf_set_val_u32(g, "bert.pooling_type", 1);  // the mean over the tokens

    gguf_set_val_str(g, "tokenizer.ggml.model", "bert");
    gguf_set_val_str(g, "tokenizer.ggml.pre", "default");
    gguf_set_val_u32(g, "tokenizer.ggml.token_type_count", static_cast<std::uint32_t>(tokenTypes));
    // Must come after the rewriting above, so that the stored texts are in the runtime's form.
    setVocabulary(g, *vocabulary);
    // The same token fills the beginning and the classification roles. Each lookup finds its token
    // only under the exact text; one that is not there leaves its key out.
    setTokenId(g, "tokenizer.ggml.bos_token_id", vocabulary->idOf("[CLS]"));
    setTokenId(g, "tokenizer.ggml.cls_token_id", vocabulary->idOf("[CLS]"));
    setTokenId(g, "tokenizer.ggml.seperator_token_id", vocabulary->idOf("[SEP]"));  // the runtime's spelling
    setTokenId(g, "tokenizer.ggml.unknown_token_id", vocabulary->idOf("[UNK]"));
    setTokenId(g, "tokenizer.ggml.padding_token_id", vocabulary->idOf("[PAD]"));
    setTokenId(g, "tokenizer.ggml.mask_token_id", vocabulary->idOf("[MASK]"));
    return {};
}

// The publisher's rotary layout keeps each head's rows as two halves (the first of each pair, then
// the second); the runtime's interleaves them: row 2i + j of a head comes from row j·(width/2) + i.
std::vector<float> interleaveRotaryHalves(const std::vector<float>& values, int heads, std::int64_t columns) {
    // The planner's checks make these divisions exact: the row count is heads times the head
    // width, and that width is even.
    const std::int64_t rows = static_cast<std::int64_t>(values.size()) / columns;
    const std::int64_t width = rows / heads;
    const std::int64_t half = width / 2;
    std::vector<float> out(values.size());
    for (std::int64_t head = 0; head < heads; ++head) {
        for (std::int64_t i = 0; i < half; ++i) {
            for (std::int64_t j = 0; j < 2; ++j) {
                // Whole rows are moved, never single columns. For one head of width 4, half is 2,
                // and output rows 0, 1, 2, 3 come from source rows 0, 2, 1, 3.
                const std::int64_t to = head * width + 2 * i + j;
                const std::int64_t from = head * width + j * half + i;
                std::copy_n(values.begin() + from * columns, columns, out.begin() + to * columns);
            }
        }
    }
    return out;
}

// Produces one tensor's bytes as they go into the file. The expected size comes from the GGUF
// table, so it reflects the planned type and dimensions and not the source's type.
Result<std::vector<std::uint8_t>, ModelConversionError> encode(const PlannedTensor& tensor,
                                                               const SafetensorsFile& weights, std::size_t bytes) {
    auto values = weights.readFloats(*tensor.source);
    if (!values.ok()) return makeFailure(values.error());
    std::vector<float> floats = std::move(*values);
    const std::int64_t columns = tensor.dimensions[0];
    // Done while the values are still plain floats, where a row is simply a run of columns values;
    // after quantizing, rows are made of packed blocks.
    if (tensor.rotaryHeads > 0) floats = interleaveRotaryHalves(floats, tensor.rotaryHeads, columns);
    std::vector<std::uint8_t> out(bytes);
    switch (tensor.type) {
        case GGML_TYPE_F32: std::memcpy(out.data(), floats.data(), bytes); break;
        case GGML_TYPE_F16:
            ggml_fp32_to_fp16_row(floats.data(), reinterpret_cast<ggml_fp16_t*>(out.data()),
                                  static_cast<std::int64_t>(floats.size()));
            break;
        // Q8_0 is the only other type a plan assigns, and only to matrices whose rows are whole
        // blocks. The null argument means that no importance weights are given.
        default: {
            const std::int64_t rows = static_cast<std::int64_t>(floats.size()) / columns;
            const std::size_t written =
                ggml_quantize_chunk(tensor.type, floats.data(), out.data(), 0, rows, columns, nullptr);
            // A byte count that differs from the table's would shift everything after it, so it
            // ends the conversion.
            if (written != bytes) return refused(fmt::format("{} could not be quantized", tensor.name));
        }
    }
    return out;
}

// Writes the header and then the tensor data in the order of the table. On failure the unfinished
// file stays behind for convert to remove.
Result<void, ModelConversionError> write(gguf_context* g, const Plan& plan, const std::filesystem::path& partial) {
    const std::size_t metaBytes = gguf_get_meta_size(g);
    std::vector<std::uint8_t> meta(metaBytes);
    gguf_get_meta_data(g, meta.data());
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return refused(fmt::format("{} cannot be created", partial.filename().string()));
    out.write(reinterpret_cast<const char*>(meta.data()), static_cast<std::streamsize>(meta.size()));

    const std::size_t alignment = gguf_get_alignment(g);
    std::size_t end = metaBytes;
    for (std::int64_t index = 0; index < gguf_get_n_tensors(g); ++index) {
        // The table and the plan share one index because convertTo adds the descriptions in plan
        // order; nothing here compares names.
        const PlannedTensor& tensor = plan.tensors[static_cast<std::size_t>(index)];
        const std::size_t bytes = gguf_get_tensor_size(g, index);
        auto data = encode(tensor, *plan.weights, bytes);
        if (!data.ok()) return makeFailure(data.error());
        // Offsets in the table count from the end of the header, so the header's size is added to
        // get the place in the file.
        const std::size_t at = metaBytes + gguf_get_tensor_offset(g, index);
        // Tensors start on aligned places, so there may be a gap after the one before. With an
        // alignment of 32, a first tensor of 100 bytes is followed by 28 zeros and the next begins
        // at offset 128.
        if (at > end) {
            const std::vector<char> zeros(at - end, 0);
            out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        }
        out.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
        end = at + bytes;
    }
    // Rounds up to a multiple of the alignment, so the last tensor is padded like the others: an
    // end of 100 gives 128 with an alignment of 32, and an end of 128 stays as it is.
    const std::size_t padded = (end + alignment - 1) / alignment * alignment;
    const std::vector<char> zeros(padded - end, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    // Buffered bytes must go out before the stream is tested, or a full disk might go unnoticed. A
    // stream that has failed stays failed, so this one test also covers all the writes above.
    out.flush();
    if (!out)
        return refused(fmt::format("{} could not be written in full (is the disk full?)", partial.filename().string()));
    return {};
}

// Runs the whole conversion into the given file. Everything it opens is local, so the weights and
// the output are closed again by the time convert renames or removes the file.
Result<void, ModelConversionError> convertTo(const ModelSourceFiles& source, const std::filesystem::path& partial) {
    auto config = readJson(source.config);
    if (!config.ok()) return makeFailure(config.error());
    auto tokenizer = readJson(source.tokenizer);
    if (!tokenizer.ok()) return makeFailure(tokenizer.error());
    auto weights = SafetensorsFile::open(source.weights);
    if (!weights.ok()) return makeFailure(weights.error());

    Gguf gguf(gguf_init_empty());
    Plan plan;
    // The plan only points at the weights, which live in this function until the writing is done.
    plan.weights = &*weights;
    plan.weightsName = source.weights.filename().string();
    // A config without a model type gives an empty name, which takes the last branch and is
    // refused like any unknown architecture.
    const std::string architecture = config->value("model_type", "");
    Result<void, ModelConversionError> planned = Result<void, ModelConversionError>::success();
    if (architecture == "llama") {
        plan.matrices = MatrixForm::quantized;
        planned = planLlama(*config, *tokenizer, source, gguf.get(), plan);
    } else if (architecture == "bert") {
        plan.matrices = MatrixForm::half;
        planned = planBert(*config, *tokenizer, source, gguf.get(), plan);
    } else {
        return refused(fmt::format("{} describes a model of type \"{}\"; only llama and bert models are converted",
                                   source.config.filename().string(), architecture));
    }
    if (!planned.ok()) return planned;
    // The name is optional information, so one that is missing or not a string is passed over
    // without an error.
    if (const auto name = config->find("_name_or_path"); name != config->end() && name->is_string()) {
        gguf_set_val_str(gguf.get(), "general.name", name->get<std::string>().c_str());
    }

    // The tensors' descriptions only: their data is written one at a time after the header.
    ggml_init_params params{ggml_tensor_overhead() * (plan.tensors.size() + 1), nullptr, true};
    std::unique_ptr<ggml_context, ContextFree> context(ggml_init(params));
    if (!context) return refused("no memory for the model file's tensor table");
    // Every planned tensor has one or two dimensions. The descriptions fix the type and shape from
    // which the table's sizes and offsets follow, so all must be added before the header is
    // written.
    for (const PlannedTensor& tensor : plan.tensors) {
        ggml_tensor* described =
            tensor.dimensions.size() == 1
                ? ggml_new_tensor_1d(context.get(), tensor.type, tensor.dimensions[0])
                : ggml_new_tensor_2d(context.get(), tensor.type, tensor.dimensions[0], tensor.dimensions[1]);
        ggml_set_name(described, tensor.name.c_str());
        gguf_add_tensor(gguf.get(), described);
    }
    return write(gguf.get(), plan, partial);
}

}  // namespace

// Puts the output in place only once it is complete: a conversion that fails leaves an earlier
// file of that name untouched.
Result<void, ModelConversionError> GgufModelConverter::convert(const ModelSourceFiles& source,
                                                               const std::filesystem::path& output) {
    std::filesystem::path partial = output;
    // The suffix is appended to the whole name, so "model.gguf" is written as "model.gguf.part" in
    // the same folder, which keeps the rename within one file system.
    partial += ".part";
    auto converted = convertTo(source, partial);
    std::error_code error;
    if (!converted.ok()) {
        // The conversion may have failed before the file was created; removing a file that is not
        // there is not an error. The caller gets the conversion's own error.
        std::filesystem::remove(partial, error);
        return converted;
    }
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return makeFailure(ModelConversionError{
            fmt::format("{} could not be put in place: {}", output.filename().string(), error.message())});
    }
    return {};
}

#endif  // VORSTEL_HAVE_LLAMA

}  // namespace vorstel
