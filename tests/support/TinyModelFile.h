#pragma once
// A tiny language-model file for tests and benchmarks: a GGUF of the llama architecture with random
// weights, written through the runtime's own gguf_* functions, so the real library loads it, reads
// prompts and writes replies in milliseconds. Random weights say nothing sensible; tests force the
// exact output with a grammar.
//
// Its vocabulary is byte-level, like the real model's: one token per byte (bytes shown as
// printable characters the usual byte-level way), so a text of n bytes reads as n tokens, plus the
// chat markers as single tokens:
//   <|endoftext|> <|im_start|> <|im_end|>   control tokens; <|im_end|> ends generation
//   <think> </think>                        written as text, read as one token each
//   80 × "~"                                one ordinary token whose text is longer than 64 bytes;
//                                           "~" has no byte token of its own, so a grammar that
//                                           asks for "~" can only be met by this token
// and, when asked for, filler tokens ("f1", "f2", ...) up to a given vocabulary size.
//
// Thread-safety: writing touches only the file and local memory.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vorstel::testing {

struct TinyModelOptions {
    // The number of tokens; the built-in ones when smaller than their count.
    int vocabularySize = 0;
    int embedding = 64;
    int layers = 2;
    int heads = 4;
    int feedForward = 128;
    std::uint32_t seed = 20240611;
};

// The text of the one token longer than 64 bytes.
inline const std::string kTinyModelLongPiece(80, '~');

// The texts of the 256 byte tokens of a byte-level vocabulary, by byte: printable bytes as
// themselves, the others as the code points from U+0100 on.
std::vector<std::string> byteLevelTokenTexts();

// Writes the model file; false when it cannot be written.
bool writeTinyModel(const std::filesystem::path& file, const TinyModelOptions& options = {});

}  // namespace vorstel::testing
