#pragma once
// A tiny sentence-embedding model file for tests: a GGUF of the bert architecture with random
// weights (mean pooling, not causal), written through the runtime's own gguf_* functions, so the
// real library loads it and gives 32-long vectors in a millisecond. Random weights carry no
// meaning: tests of meaning use the real model (VORSTEL_TEST_MODELS); this one carries the plumbing.
//
// Its vocabulary is word-piece, as the real model's: [PAD] [UNK] [CLS] [SEP] [MASK], then every
// word of kTinyEmbeddingWords and every lower-case letter as a word start ("▁who") and every
// lower-case letter as a continuation ("o"), so any lower-case ASCII word tokenizes.
//
// Thread-safety: writing touches only the file and local memory.

#include <cstdint>
#include <filesystem>

namespace vorstel::testing {

struct TinyEmbeddingModelOptions {
    int embedding = 32;
    int layers = 2;
    int heads = 4;
    int feedForward = 64;
    std::uint32_t seed = 20261230;
};

// Writes the model file; false when it cannot be written.
bool writeTinyEmbeddingModel(const std::filesystem::path& file, const TinyEmbeddingModelOptions& options = {});

}  // namespace vorstel::testing
