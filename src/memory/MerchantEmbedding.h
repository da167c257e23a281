#pragma once
// MerchantEmbedding: the measures behind the merchant memory: a merchant text as a vector, how
// alike two vectors are, and how alike two merchant names are when typos are allowed.
//
// Vector of a text (generateVector): the text lower-cased and trimmed; nothing left gives 32 zeros.
// Otherwise, in order of preference: the English sentence embedding of the whole text, normalised;
// the normalised sum of the English word embedding's vectors of its words (words split at every
// character that is not a letter, mark or number; words without a vector, or whose vector has
// another length than the first, are skipped); the hashed character-pair vector of length 32.
// Each embedding is looked up once, on first use, and the answer (unavailability included) kept
// until forgetLookups (the installed sentence-embedding model was loaded or removed).
//
// Hashed character-pair vector (generateHashedNgramVector), over user-perceived characters:
//   none       a vector of zeros
//   one        its ASCII code (0 when not ASCII; a CR LF pair counts as LF) modulo the length
//              selects the one element set to 1.0, not normalised: "a" sets element 1 of 32
//   two+       every pair of neighbouring characters, written one after the other, is hashed over
//              its UTF-8 bytes: h = 5381, then h = h * 33 + byte, wrapping in 64 bits. Read as a
//              signed number, a negative hash counts by its magnitude; that magnitude modulo the
//              length selects the element that grows by 1; the vector is then normalised. "ab" and
//              "ba" both land in element 8 of 32. The one hash with no signed magnitude, the most
//              negative value (2^63 as unsigned), counts as 2^63, which selects element 0 of 32.
//
// Cosine similarity: 0 when the first vector is empty, the lengths differ or the product of the
// two Euclidean lengths is at most 0.000001; otherwise the cosine, at most 1, negatives as 0.
//
// Typo similarity (stringSimilarity) of two names, each normalised first: lower-cased; split into
// words at every character that is neither a letter nor a number; in each word "0" → "o",
// "1" → "i", "3" → "e", "4" → "a", "5" → "s", "7" → "t"; the words "inc", "llc", "ltd", "pty",
// "corp" and "co" dropped; joined with single spaces ("McDonald's" → "mcdonald s", "Cafe 7" →
// "cafe t"). Equal forms give 1 (also both empty), one empty form 0, otherwise 1 − the optimal
// string alignment distance over user-perceived characters ÷ the longer length, not below 0.
//
// Thread-safety: an instance belongs to one thread; the static measures may run anywhere.

#include "memory/TextEmbedding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class MerchantEmbedding {
public:
    static constexpr std::size_t fallbackDimension = 32;

    // A name normalised for the typo measure, as its user-perceived characters (each packed into
    // one number, so comparing two characters is one comparison), with how many of them fall in
    // each of 64 groups, for a quick lower bound on the distance between two names.
    struct TypoForm {
        std::vector<std::uint64_t> characters;
        std::array<std::uint8_t, 64> groups{};  // counts stop at 255
        std::size_t groupTotal = 0;             // the sum of `groups`
        bool operator==(const TypoForm& other) const { return characters == other.characters; }
    };

    explicit MerchantEmbedding(EnglishEmbeddings& embeddings) : embeddings_(embeddings) {}

    std::vector<double> generateVector(std::string_view text) const;
    // The next vector looks the embeddings up again.
    void forgetLookups() {
        sentence_.reset();
        word_.reset();
    }

    static double cosineSimilarity(const std::vector<double>& a, const std::vector<double>& b);
    static double stringSimilarity(std::string_view a, std::string_view b);

    static std::vector<double> normalize(std::vector<double> vector);
    static std::vector<double> generateHashedNgramVector(std::string_view text, std::size_t dimension);
    // The element a character pair's hash selects (the magnitude of the hash read as a signed
    // number, 2^63 for the most negative one, modulo the dimension).
    static std::size_t hashBucket(std::uint64_t hash, std::size_t dimension);

    // The parts of the two measures, for comparing one query with many stored merchants.
    static double euclideanLength(const std::vector<double>& vector);
    // The cosine of two vectors whose Euclidean lengths are known, the second given by its first
    // element and size; the same result as cosineSimilarity.
    static double cosineWithLengths(const std::vector<double>& a, double lengthA, const double* b, std::size_t sizeB,
                                    double lengthB);
    static std::string typoNormalized(std::string_view text);
    static TypoForm typoForm(std::string_view text);
    static double typoSimilarity(const TypoForm& a, const TypoForm& b);
    // The optimal string alignment distance, or nothing as soon as it is sure to exceed `limit`.
    static std::optional<std::size_t> alignmentDistance(const TypoForm& a, const TypoForm& b, std::size_t limit);
    // A distance the alignment distance never falls below: the characters of one name that the
    // other cannot match, counted by group (an edit changes each side's count by at most one, and a
    // swap changes neither).
    static std::size_t distanceAtLeast(const TypoForm& a, const TypoForm& b);

private:
    EnglishEmbeddings& embeddings_;
    // Looked up on first use: nothing yet, then the embedding or null when unavailable.
    mutable std::optional<std::shared_ptr<const TextEmbedding>> sentence_;
    mutable std::optional<std::shared_ptr<const TextEmbedding>> word_;
};

}  // namespace vorstel
