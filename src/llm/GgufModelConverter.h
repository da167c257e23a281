#pragma once
// GgufModelConverter: turns a model as its publisher ships it (config.json, tokenizer.json and
// model.safetensors) into one GGUF model file the runtime loads. Two architectures:
//
// - llama (a chat model such as SmolLM2): the hyperparameters from config.json; the byte-level BPE
//   vocabulary, its merges and its added tokens from tokenizer.json, the added special tokens (the
//   chat markers <|im_start|> and <|im_end|>) as control tokens and <|im_end|> as the end of
//   generation; the embeddings tied to the output unless the file has its own lm_head. The query
//   and key rows are reordered from the publisher's rotary layout (each head's first half, then its
//   second) into the runtime's (the halves interleaved). Weights in BF16, F16 or F32 are widened to
//   F32; matrices whose rows are a multiple of 32 long are stored as Q8_0, the norms as F32.
// - bert (a sentence-embedding model such as all-MiniLM-L6-v2): the WordPiece vocabulary in the
//   runtime's form (a word's first piece marked with U+2581, a "##" continuation without its mark,
//   the special tokens as they are), two token types, absolute position embeddings, the layer norms
//   and every bias; mean pooling over the tokens, non-causal attention. Matrices as F16, the rest F32.
//
// Everything is checked before a byte is written: the architecture, each hyperparameter, each
// tensor's presence and shape, and that the vocabulary has one token per embedding row. The file is
// written beside the output as "<name>.part" and renamed into place only when complete, so a
// refused or failed conversion leaves nothing behind and never a partial file under the name.
//
// Thread-safety: touches only its files and local memory; any thread. Memory: one source tensor at
// a time as F32 (the largest, a chat model's embeddings, is vocabulary × width × 4 bytes).

#include "kit/Result.h"
#include "llm/ModelConversionError.h"

#include <filesystem>

namespace vorstel {

struct ModelSourceFiles {
    std::filesystem::path config;     // config.json
    std::filesystem::path tokenizer;  // tokenizer.json
    std::filesystem::path weights;    // model.safetensors

    // The three under their usual names in one folder.
    static ModelSourceFiles inFolder(const std::filesystem::path& folder);
};

class GgufModelConverter {
public:
    static Result<void, ModelConversionError> convert(const ModelSourceFiles& source,
                                                      const std::filesystem::path& output);
};

}  // namespace vorstel
