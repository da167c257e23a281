/*
 * Converts tiny generated safetensors models to GGUF and checks the result in two ways: by reading
 * keys and tensors straight from the file, and by having llama.cpp load and run it. The success
 * tests share one path: write a source folder, call convert, open the output with GgufFile, then
 * hand the same file to loadModel and decode a short prompt. The failure tests spoil a source
 * through its options or on disk and check the reason given and what is left in the folder. The
 * tests share no state, since they work in temporary folders of their own.
 */
#if VORSTEL_HAVE_LLAMA

#include "llm/GgufModelConverter.h"

#include "llm/LlamaCppLibrary.h"
#include "support/TempFolder.h"
#include "support/TinySafetensorsModel.h"

#include <ggml.h>
#include <gguf.h>
#include <llama.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using testing::TinySafetensorsOptions;
using Architecture = TinySafetensorsOptions::Architecture;

// Holds both halves of an opened GGUF file: the key-value metadata and the ggml context that owns
// the tensors. Pointers from tensor() belong to that context, so they are valid only while this
// object lives. A file that cannot be opened leaves gguf null, so callers check that before using
// the accessors.
struct GgufFile {
    gguf_context* gguf = nullptr;
    ggml_context* data = nullptr;

    explicit GgufFile(const fs::path& file) {
        // The first member is no_alloc: false makes the loader read the tensor data too, not just
        // names and shapes, which row() depends on. The loader creates the ggml context and stores
        // it through the second member.
        gguf_init_params params{false, &data};
        gguf = gguf_init_from_file(file.c_str(), params);
    }
    ~GgufFile() {
        if (gguf != nullptr) gguf_free(gguf);
        if (data != nullptr) ggml_free(data);
    }
    // A copy would free both contexts a second time in its destructor.
    GgufFile(const GgufFile&) = delete;
    GgufFile& operator=(const GgufFile&) = delete;

    // Gives null for a name the file does not hold, which the tests use to check that a tensor is
    // absent.
    ggml_tensor* tensor(const char* name) const { return ggml_get_tensor(data, name); }
    std::string text(const char* key) const {
        // gguf_find_key answers with a negative id for a missing key. That becomes an empty string
        // here, so a comparison fails with a readable message instead of aborting inside gguf.
        const std::int64_t id = gguf_find_key(gguf, key);
        return id < 0 ? "" : gguf_get_val_str(gguf, id);
    }
    // Row `row` of a matrix, as floats whatever its stored type.
    std::vector<float> row(const char* name, std::int64_t row) const {
        // ne[0] is the number of values in a row and nb[1] the bytes from one row to the next. The
        // row's start has to come from nb[1], because Q8_0 packs values into blocks with a scale
        // each, so a byte offset cannot be had from a value count times a fixed size. The type's
        // own converter then unpacks the blocks.
        const ggml_tensor* t = tensor(name);
        std::vector<float> out(static_cast<std::size_t>(t->ne[0]));
        const char* bytes = static_cast<const char*>(t->data) + row * t->nb[1];
        ggml_get_type_traits(t->type)->to_float(bytes, out.data(), t->ne[0]);
        return out;
    }
};

struct ModelFree {
    void operator()(llama_model* model) const { llama_model_free(model); }
};
using Model = std::unique_ptr<llama_model, ModelFree>;

// The backend has to be initialised before the model is loaded. Zero GPU layers keeps the weights
// on the CPU, so the outcome does not hang on the machine's graphics hardware. A file the runtime
// refuses gives a null Model.
Model loadModel(const fs::path& file) {
    LlamaCppLibrary().initialiseBackend();
    llama_model_params params = llama_model_default_params();
    params.n_gpu_layers = 0;
    return Model(llama_model_load_from_file(file.c_str(), params));
}

// The two closing flags add the vocabulary's own start and end tokens and read marker text such as
// <|im_start|> as one control token rather than as plain characters. The buffer takes 64 tokens.
std::vector<llama_token> tokens(const llama_model* model, const std::string& text) {
    std::vector<llama_token> out(64);
    const int count = llama_tokenize(llama_model_get_vocab(model), text.data(), static_cast<std::int32_t>(text.size()),
                                     out.data(), static_cast<std::int32_t>(out.size()), true, true);
    // llama_tokenize returns a negative count when the buffer is too small, so a text of more than
    // 64 tokens comes back as an empty vector, which the comparisons below would show as a
    // mismatch.
    out.resize(static_cast<std::size_t>(std::max(count, 0)));
    return out;
}

// Options with one change from the defaults.
TinySafetensorsOptions with(const std::function<void(TinySafetensorsOptions&)>& change) {
    TinySafetensorsOptions options;
    change(options);
    return options;
}

// The parameter is the dtype in which the source tensors are written, so the chat test runs once
// for each type.
class GgufModelConverterTest : public ::testing::TestWithParam<const char*> {};

// The lambda makes the type the test's suffix, so a failure names it, as in a name ending in
// /BF16.
INSTANTIATE_TEST_SUITE_P(SourceTypes, GgufModelConverterTest, ::testing::Values("BF16", "F16", "F32"),
                         [](const auto& info) { return std::string(info.param); });

// The expected output types are the same for BF16, F16 and F32 sources: the stored type follows
// from the tensor's role, not from how the source held it.
TEST_P(GgufModelConverterTest, AChatModelBecomesAFileTheRuntimeLoadsAndRuns) {
    testing::TempFolder temp;
    ASSERT_TRUE(testing::writeTinySafetensorsModel(temp.path() / "source",
                                                   with([&](TinySafetensorsOptions& o) { o.dtype = GetParam(); })));
    const fs::path output = temp.path() / "model.gguf";
    auto converted = GgufModelConverter::convert(ModelSourceFiles::inFolder(temp.path() / "source"), output);
    ASSERT_TRUE(converted.ok()) << converted.error().message;
    // The partial file must be gone after a success, with the finished model under its final name.
    EXPECT_FALSE(fs::exists(temp.path() / "model.gguf.part"));

    {
        // The inner scope closes the file and frees its tensors before the runtime opens the same
        // path.
        GgufFile file(output);
        ASSERT_NE(file.gguf, nullptr);
        EXPECT_EQ(file.text("general.architecture"), "llama");
        EXPECT_EQ(file.text("tokenizer.ggml.pre"), "smollm");
        // The weight matrices are quantised to eight bits while the norm stays in full floats.
        EXPECT_EQ(file.tensor("blk.0.attn_q.weight")->type, GGML_TYPE_Q8_0);
        EXPECT_EQ(file.tensor("blk.0.ffn_down.weight")->type, GGML_TYPE_Q8_0);
        EXPECT_EQ(file.tensor("blk.0.attn_norm.weight")->type, GGML_TYPE_F32);
        EXPECT_EQ(file.tensor("output.weight"), nullptr) << "the embeddings are tied";
        // Each head's two halves are interleaved: row 2i + j of a head is the source's row
        // j·(width/2) + i, whose every value is its row number plus one.
        const std::int64_t headWidth = testing::kTinyLlamaWidth / testing::kTinyLlamaHeads;
        for (std::int64_t head = 0; head < testing::kTinyLlamaHeads; ++head) {
            for (std::int64_t i = 0; i < headWidth / 2; ++i) {
                for (std::int64_t j = 0; j < 2; ++j) {
                    // With heads 8 rows wide, head 1, i = 2 and j = 1 give source row 8 + 4 + 2 =
                    // 14, which must now stand at row 8 + 4 + 1 = 13 and hold 15. The tolerance is
                    // relative because quantising rounds the values. Checking the first and last
                    // value of the row catches a row put together from two sources.
                    const std::int64_t from = head * headWidth + j * (headWidth / 2) + i;
                    const std::vector<float> row = file.row("blk.1.attn_q.weight", head * headWidth + 2 * i + j);
                    EXPECT_NEAR(row[0], float(from + 1), 0.05f * float(from + 1)) << "head " << head << " row " << i;
                    EXPECT_NEAR(row.back(), float(from + 1), 0.05f * float(from + 1));
                }
            }
        }
    }

    Model model = loadModel(output);
    ASSERT_NE(model, nullptr);
    const llama_vocab* vocab = llama_model_get_vocab(model.get());
    EXPECT_EQ(llama_vocab_n_tokens(vocab), testing::kTinyLlamaVocabulary);
    // The chat markers are single control tokens, and the end marker ends generation.
    EXPECT_EQ(tokens(model.get(), "<|im_start|>user"), (std::vector<llama_token>{257, 'u', 's', 'e', 'r'}));
    EXPECT_EQ(tokens(model.get(), " t"), (std::vector<llama_token>{256})) << "the merge is applied";
    EXPECT_TRUE(llama_vocab_is_eog(vocab, 258));
    EXPECT_FALSE(llama_vocab_is_eog(vocab, 'a'));

    llama_context_params params = llama_context_default_params();
    params.n_ctx = 64;
    params.n_threads = 1;
    params.n_threads_batch = 1;
    llama_context* context = llama_init_from_model(model.get(), params);
    ASSERT_NE(context, nullptr);
    std::vector<llama_token> prompt = tokens(model.get(), "<|im_start|>user\nhi<|im_end|>");
    // The batch only points into prompt, so the vector has to stay alive and unchanged until the
    // decode returns. A result of 0 means success.
    EXPECT_EQ(llama_decode(context, llama_batch_get_one(prompt.data(), static_cast<std::int32_t>(prompt.size()))), 0);
    // Index -1 is the last token, the one for which a batch made by llama_batch_get_one yields
    // logits. A damaged weight would tend to surface here as NaN or infinity.
    const float* logits = llama_get_logits_ith(context, -1);
    ASSERT_NE(logits, nullptr);
    EXPECT_TRUE(std::isfinite(logits[0]) && std::isfinite(logits[testing::kTinyLlamaVocabulary - 1]));
    // The context refers to the model, so it goes first; the Model pointer frees the weights when
    // the test ends.
    llama_free(context);
}

// Covers the encoder path, where the checks are the WordPiece vocabulary, F16 matrices, bias
// tensors and pooling in place of chat markers and logits.
TEST(GgufModelConverter, AnEmbeddingModelBecomesAFileThatGivesMeanPooledVectors) {
    testing::TempFolder temp;
    ASSERT_TRUE(testing::writeTinySafetensorsModel(temp.path() / "source", with([&](TinySafetensorsOptions& o) {
                                                       o.architecture = Architecture::bert;
                                                       o.dtype = "F32";
                                                   })));
    const fs::path output = temp.path() / "embed.gguf";
    auto converted = GgufModelConverter::convert(ModelSourceFiles::inFolder(temp.path() / "source"), output);
    ASSERT_TRUE(converted.ok()) << converted.error().message;
    {
        GgufFile file(output);
        ASSERT_NE(file.gguf, nullptr);
        EXPECT_EQ(file.text("general.architecture"), "bert");
        EXPECT_EQ(file.text("tokenizer.ggml.model"), "bert");
        // The WordPiece vocabulary in the runtime's form.
        const std::int64_t texts = gguf_find_key(file.gguf, "tokenizer.ggml.tokens");
        EXPECT_STREQ(gguf_get_arr_str(file.gguf, texts, 2), "[CLS]");
        // The bytes are U+2581 in UTF-8, the mark for the start of a word. A whole word gains it,
        // a continuation such as ##s loses its hashes and becomes a bare s, and a bracketed
        // special token stays as it is.
        EXPECT_STREQ(gguf_get_arr_str(file.gguf, texts, 5), "\xE2\x96\x81hello");
        EXPECT_STREQ(gguf_get_arr_str(file.gguf, texts, 7), "s");
        EXPECT_EQ(file.tensor("blk.0.attn_q.weight")->type, GGML_TYPE_F16);
        EXPECT_NE(file.tensor("blk.0.attn_q.bias"), nullptr);
        EXPECT_NE(file.tensor("blk.0.layer_output_norm.bias"), nullptr);
    }

    Model model = loadModel(output);
    ASSERT_NE(model, nullptr);
    // The ids are positions in the vocabulary checked above: 2 for [CLS], 5 for hello, 6 for
    // world, 7 for the continuation s and 3 for [SEP].
    EXPECT_EQ(tokens(model.get(), "Hello worlds"), (std::vector<llama_token>{2, 5, 6, 7, 3}))
        << "[CLS] hello world ##s [SEP], lower-cased";
    llama_context_params params = llama_context_default_params();
    // An encoder attends to the whole input at once, so the input must fit in one physical batch.
    // Setting the three sizes alike lets any input that fits the context be decoded in one go.
    params.n_ctx = 16;
    params.n_batch = 16;
    params.n_ubatch = 16;
    params.n_threads = 1;
    params.n_threads_batch = 1;
    params.embeddings = true;
    llama_context* context = llama_init_from_model(model.get(), params);
    ASSERT_NE(context, nullptr);
    // The parameters above leave the pooling unset, so mean pooling can only have come from the
    // converted file.
    EXPECT_EQ(llama_pooling_type(context), LLAMA_POOLING_TYPE_MEAN);
    std::vector<llama_token> input = tokens(model.get(), "hello world");
    ASSERT_EQ(llama_decode(context, llama_batch_get_one(input.data(), static_cast<std::int32_t>(input.size()))), 0);
    // A batch from llama_batch_get_one belongs to sequence 0, whose pooled vector is asked for
    // here. Without pooling this call would give null.
    const float* vector = llama_get_embeddings_seq(context, 0);
    ASSERT_NE(vector, nullptr);
    double length = 0;
    // This sums the squares, without a root, which is enough to rule out a zero vector; a single
    // NaN or infinity in the vector also spreads into the sum and fails the checks below.
    for (int i = 0; i < llama_model_n_embd(model.get()); ++i) length += double(vector[i]) * vector[i];
    EXPECT_GT(length, 0.0);
    EXPECT_TRUE(std::isfinite(length));
    llama_free(context);
}

// Each case has one fault and expects a piece of the message that names it, so a refusal for some
// other reason fails the test too.
TEST(GgufModelConverter, RefusesABrokenSourceWithItsReasonAndLeavesNothingBehind) {
    auto lieAboutOffsets = [](nlohmann::json& header) {
        // Moving the end by one byte makes the range 129 bytes long where the shape needs 128.
        header["model.norm.weight"]["data_offsets"][1] = header["model.norm.weight"]["data_offsets"][1].get<int>() + 1;
    };
    auto pointPastTheEnd = [](nlohmann::json& header) {
        // The range keeps its proper length of 128 bytes, so it agrees with the shape and only its
        // position, a gigabyte into a tiny file, is wrong.
        header["model.norm.weight"]["data_offsets"] = {1u << 30, (1u << 30) + 128};
    };
    auto overlap = [](nlohmann::json& header) {
        // The shape is copied with the offsets so that range and shape still agree and the shared
        // bytes are the fault that remains.
        header["model.norm.weight"]["data_offsets"] = header["model.embed_tokens.weight"]["data_offsets"];
        header["model.norm.weight"]["shape"] = header["model.embed_tokens.weight"]["shape"];
    };
    auto integerType = [](nlohmann::json& header) { header["model.norm.weight"]["dtype"] = "I16"; };
    // The options act while the source is written, and damage is run on the finished folder
    // afterwards. An empty damage means the options alone carry the fault. The reason is matched
    // as a part of the message, not the whole.
    struct Case {
        const char* name;
        TinySafetensorsOptions options;
        std::function<void(const fs::path& source)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"a missing tensor",
         with([&](TinySafetensorsOptions& o) { o.dropTensor = "model.layers.1.mlp.up_proj.weight"; }),
         {},
         "model.safetensors lacks the tensor model.layers.1.mlp.up_proj.weight"},
        {"a truncated file",
         {},
         [](const fs::path& source) {
             // Cutting the tail leaves the header whole, so it still parses and describes tensor
             // data that the file no longer has.
             fs::resize_file(source / "model.safetensors", fs::file_size(source / "model.safetensors") - 100);
         },
         "outside the file's"},
        {"a header longer than the file",
         {},
         [](const fs::path& source) { fs::resize_file(source / "model.safetensors", 200); },
         "longer than the file's"},
        {"a file too short for a header",
         {},
         [](const fs::path& source) { fs::resize_file(source / "model.safetensors", 5); },
         "too short for a safetensors header"},
        {"offsets that do not fit the shape",
         with([&](TinySafetensorsOptions& o) { o.alterHeader = lieAboutOffsets; }),
         {},
         "model.norm.weight takes 129 bytes but its shape needs 128"},
        {"offsets past the data",
         with([&](TinySafetensorsOptions& o) { o.alterHeader = pointPastTheEnd; }),
         {},
         "outside the file's"},
        {"two tensors on the same bytes",
         with([&](TinySafetensorsOptions& o) { o.alterHeader = overlap; }),
         {},
         "overlap"},
        {"a tensor of integers",
         with([&](TinySafetensorsOptions& o) { o.alterHeader = integerType; }),
         {},
         "model.norm.weight is of type I16, not BF16, F16 or F32"},
        {"more tokens than embedding rows",
         with([&](TinySafetensorsOptions& o) { o.extraTokens = 2; }),
         {},
         "tokenizer.json has 262 tokens but model.safetensors has 260 embedding rows"},
        {"an embedding model with more tokens than rows",
         with([&](TinySafetensorsOptions& o) {
             o.architecture = Architecture::bert;
             // One token more than the 34 rows gives the 35 in the message; the chat case above
             // adds two to 260 and gets 262.
             o.extraTokens = 1;
         }),
         {},
         "tokenizer.json has 35 tokens but model.safetensors has 34 embedding rows"},
        {"an architecture it does not convert",
         {},
         [](const fs::path& source) {
             // The temporary stream replaces the file's content and closes at the end of the
             // statement, so the new text is on disk before the conversion reads it.
             std::ofstream(source / "config.json") << R"({"model_type": "gpt_neox", "hidden_size": 8})";
         },
         "describes a model of type \"gpt_neox\""},
        {"a config without the width",
         {},
         [](const fs::path& source) {
             std::ofstream(source / "config.json") << R"({"model_type": "llama", "intermediate_size": 8})";
         },
         "config.json lacks a positive hidden_size"},
        {"a tokenizer that is not JSON",
         {},
         [](const fs::path& source) { std::ofstream(source / "tokenizer.json") << "{\"model\": "; },
         "tokenizer.json is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's files from satisfying or spoiling the checks
        // of the next.
        testing::TempFolder temp;
        const fs::path source = temp.path() / "source";
        ASSERT_TRUE(testing::writeTinySafetensorsModel(source, c.options));
        // Calling an empty std::function throws, so cases without damage have to be skipped here.
        if (c.damage) c.damage(source);
        const fs::path output = temp.path() / "model.gguf";
        auto converted = GgufModelConverter::convert(ModelSourceFiles::inFolder(source), output);
        ASSERT_FALSE(converted.ok());
        EXPECT_NE(converted.error().message.find(c.reason), std::string::npos) << converted.error().message;
        // A refusal must leave neither a finished model nor a partial one, whichever stage found
        // the fault.
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(temp.path() / "model.gguf.part"));
    }
}

// Converts a good source, then a bad one to the same path. The second call has to fail without
// touching the first result.
TEST(GgufModelConverter, AFailedRewriteKeepsTheFileAlreadyInPlace) {
    testing::TempFolder temp;
    ASSERT_TRUE(testing::writeTinySafetensorsModel(temp.path() / "good", {}));
    ASSERT_TRUE(testing::writeTinySafetensorsModel(
        temp.path() / "bad", with([&](TinySafetensorsOptions& o) { o.dropTensor = "model.norm.weight"; })));
    const fs::path output = temp.path() / "model.gguf";
    ASSERT_TRUE(GgufModelConverter::convert(ModelSourceFiles::inFolder(temp.path() / "good"), output).ok());
    // Taken between the two conversions, as the measure for the check after the failed one.
    // Loading the file at the end shows that it is still usable and not merely of the same length.
    const auto size = fs::file_size(output);
    EXPECT_FALSE(GgufModelConverter::convert(ModelSourceFiles::inFolder(temp.path() / "bad"), output).ok());
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(fs::file_size(output), size);
    EXPECT_NE(loadModel(output), nullptr);
}

}  // namespace
}  // namespace vorstel

#endif  // VORSTEL_HAVE_LLAMA
