#pragma once
// SentenceEmbedding: a vector for the meaning of an English sentence, and how far apart two
// sentences lie. The intent vectors read questions through it.
//
// No sentence embedding exists on this platform and the application installs none, so the intent
// vectors never decide and the keyword rules read every question. The hashed character-pair vectors
// of the merchant memory are no substitute: they measure spelling, not meaning, and would place
// nearly every question close to some example phrase.
//
// Thread-safety: an implementation states its own; the intent vectors use it on the main thread.

#include "memory/TextEmbedding.h"

#include <optional>
#include <string_view>

namespace vorstel {

class SentenceEmbedding : public TextEmbedding {
public:
    // The cosine distance of the two texts' vectors: 1 minus their cosine, so 0 for the same
    // direction and up to 2 for opposite ones. Nothing when either text has no vector, the vectors
    // differ in length or either has no length.
    virtual std::optional<double> distance(std::string_view a, std::string_view b) const;
};

}  // namespace vorstel
