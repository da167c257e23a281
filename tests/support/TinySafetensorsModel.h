#pragma once
// Tiny models in their publisher's form, for the model converter's tests: a folder with
// config.json, tokenizer.json and model.safetensors, small enough to write in a millisecond.
//
// - llama: width 64, 4 query heads and 2 key/value heads (so the key rows are reordered per
//   key/value head), feed-forward 96, 2 layers, tied embeddings. A byte-level vocabulary of the 256
//   byte tokens, one merged token "Ġt" and the three chat markers <|endoftext|> <|im_start|>
//   <|im_end|> as added special tokens (260 tokens). Row r of every query matrix holds the value
//   r + 1 throughout, so a reordering of rows shows in any one column.
// - bert: width 32, 2 heads, feed-forward 64, 1 layer, 16 positions, 2 token types; a WordPiece
//   vocabulary of [PAD] [UNK] [CLS] [SEP] [MASK], "hello", "world", "##s" and the letters a–z.
//
// The weights are random but fixed; norms are ones and biases zeros. `alterHeader` edits the
// safetensors header just before it is written (to make it lie), `dropTensor` leaves one tensor
// out, `extraTokens` adds tokens to tokenizer.json that the embeddings have no rows for.
//
// Thread-safety: writing touches only the folder and local memory.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace vorstel::testing {

struct TinySafetensorsOptions {
    enum class Architecture { llama, bert };
    Architecture architecture = Architecture::llama;
    std::string dtype = "BF16";  // BF16, F16 or F32
    std::string dropTensor;
    int extraTokens = 0;
    std::function<void(nlohmann::json& header)> alterHeader;
};

inline constexpr int kTinyLlamaWidth = 64;
inline constexpr int kTinyLlamaHeads = 4;
inline constexpr int kTinyLlamaKeyValueHeads = 2;
inline constexpr int kTinyLlamaVocabulary = 260;

// Writes the three files into the folder (made when missing); false when they cannot be written.
bool writeTinySafetensorsModel(const std::filesystem::path& folder, const TinySafetensorsOptions& options = {});

}  // namespace vorstel::testing
