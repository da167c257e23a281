#pragma once
// SentenceEmbedding: a vector for the meaning of an English sentence, and how far apart two
// sentences lie. The intent vectors read questions through it.
//
// The one this system installs is a sentence-embedding model run on the local model runtime
// (llm/LlamaSentenceEmbedding), offered in Settings → Assistant model; while it is not installed
// there is none, the intent vectors never decide and the keyword rules read every question. The
// hashed character-pair vectors of the merchant memory are no substitute: they measure spelling,
// not meaning, and would place nearly every question close to some example phrase.
//
// Thread-safety: an implementation states its own; the intent vectors use it on the main thread.

#include "memory/TextEmbedding.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vorstel {

class SentenceEmbedding : public TextEmbedding {
public:
    // The cosine distance of the two texts' vectors: 1 minus their cosine, so 0 for the same
    // direction and up to 2 for opposite ones. Nothing when either text has no vector, the vectors
    // differ in length or either has no length.
    virtual std::optional<double> distance(std::string_view a, std::string_view b) const;

    // The same measure for two vectors already worked out.
    static std::optional<double> cosineDistance(const std::vector<double>& a, const std::vector<double>& b);
};

}  // namespace vorstel
