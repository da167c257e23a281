#pragma once
// TextEmbedding: where the merchant memory could take meaning-based vectors of English text from.
//
// A platform may offer an English sentence embedding (a vector for a whole text) and an English
// word embedding (a vector per word). Either may be missing; an embedding gives nothing for a text
// or word it does not cover, and all vectors of one embedding have one length, whatever that is.
// This system has no word embedding. Its sentence embedding is the model file offered in Settings →
// Assistant model (llm/LlamaSentenceEmbedding); InstalledEnglishEmbeddings gives it while it is
// loaded and nothing otherwise, and UnavailableEnglishEmbeddings never gives one. Without it every
// merchant vector is the hashed character-pair vector of MerchantEmbedding. Tests plug in fakes.
//
// Thread-safety: looked up and used on the main thread.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

class TextEmbedding {
public:
    virtual ~TextEmbedding() = default;
    // The vector of `text`, or nothing when the embedding does not cover it.
    virtual std::optional<std::vector<double>> vector(std::string_view text) const = 0;
};

class EnglishEmbeddings {
public:
    virtual ~EnglishEmbeddings() = default;
    // Each gives the embedding, or null when this machine has none. Asked once per memory.
    virtual std::shared_ptr<const TextEmbedding> sentenceEmbedding() = 0;
    virtual std::shared_ptr<const TextEmbedding> wordEmbedding() = 0;
};

class UnavailableEnglishEmbeddings final : public EnglishEmbeddings {
public:
    std::shared_ptr<const TextEmbedding> sentenceEmbedding() override { return nullptr; }
    std::shared_ptr<const TextEmbedding> wordEmbedding() override { return nullptr; }
};

// The sentence embedding of the installed model file, once it is loaded; set on the main thread.
class InstalledEnglishEmbeddings final : public EnglishEmbeddings {
public:
    void setSentenceEmbedding(std::shared_ptr<const TextEmbedding> embedding) { sentence_ = std::move(embedding); }
    std::shared_ptr<const TextEmbedding> sentenceEmbedding() override { return sentence_; }
    std::shared_ptr<const TextEmbedding> wordEmbedding() override { return nullptr; }

private:
    std::shared_ptr<const TextEmbedding> sentence_;
};

}  // namespace vorstel
