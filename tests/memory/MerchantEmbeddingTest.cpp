/*
 * Checks the arithmetic behind merchant matching: how a text becomes a vector, and how two vectors
 * or two names are compared. A text takes its vector from the sentence embedding, else from the
 * sum of its word vectors, else from hashed character pairs counted into 32 elements, so the
 * length depends on the source. Names are compared by edit distance after normalising, with a
 * limit and a lower bound that let a caller stop early. The embedding object keeps what it looked
 * up, while the comparisons are static and share no state.
 */
#include "MemoryFixture.h"

#include "memory/MerchantEmbedding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// The index is not checked, so `element` must stay below 32.
std::vector<double> oneHot(std::size_t element, double value = 1.0) {
    std::vector<double> v(32, 0.0);
    v[element] = value;
    return v;
}

TEST(MerchantEmbeddingTest, HashedVectorsPutCharacterPairsInTheirElements) {
    UnavailableEnglishEmbeddings none;
    MerchantEmbedding embedding(none);
    struct Case {
        const char* text;
        std::vector<double> vector;
    };
    // Two of the three pairs fall into element 28 and one into element 12. The counts 1 and 2 have
    // length sqrt(1 + 4), which is what each is divided by.
    std::vector<double> uber(32, 0.0);
    uber[12] = 1 / std::sqrt(5.0);
    uber[28] = 2 / std::sqrt(5.0);
    const std::vector<Case> cases = {
        {"a", oneHot(1)},        // code 97, not normalised
        {"  A ", oneHot(1)},     // lower-cased and trimmed first
        {"é", oneHot(0)},        // not ASCII
        {"e\u0301", oneHot(0)},  // the same character, decomposed
        {"ab", oneHot(8)},
        {"ba", oneHot(8)},  // a hash 32 apart
        {"uber", uber},     // pairs ub, be, er
        {"", std::vector<double>(32, 0.0)},
        {"   ", std::vector<double>(32, 0.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto vector = embedding.generateVector(c.text);
        ASSERT_EQ(vector.size(), 32u);
        for (std::size_t i = 0; i < 32; ++i) EXPECT_NEAR(vector[i], c.vector[i], 1e-12) << "element " << i;
    }
    // An empty text has no pairs and so length 0; it must stay all zeros instead of being divided
    // by that length. A dimension of 0 must be caught before the hash is taken modulo it.
    EXPECT_EQ(MerchantEmbedding::generateHashedNgramVector("", 32), std::vector<double>(32, 0.0));
    EXPECT_TRUE(MerchantEmbedding::generateHashedNgramVector("ab", 0).empty());
}

TEST(MerchantEmbeddingTest, NegativeHashesCountByTheirMagnitude) {
    // Unsigned subtraction wraps to 2^64 − 5, the bit pattern of a signed −5.
    const std::uint64_t minusFive = 0 - std::uint64_t{5};
    EXPECT_EQ(MerchantEmbedding::hashBucket(5, 32), 5u);
    EXPECT_EQ(MerchantEmbedding::hashBucket(minusFive, 32), 5u);
    // The magnitude 37 leaves 5 modulo 32, where the unsigned value itself would leave 27.
    EXPECT_EQ(MerchantEmbedding::hashBucket(0 - std::uint64_t{37}, 32), 5u);
    EXPECT_EQ(MerchantEmbedding::hashBucket(std::uint64_t{std::numeric_limits<std::int64_t>::max()}, 32), 31u);
    // The most negative value has no signed magnitude; it counts as 2^63, element 0 of 32.
    EXPECT_EQ(MerchantEmbedding::hashBucket(std::uint64_t{1} << 63, 32), 0u);
    // 2^63 leaves 2 when divided by 3, while 2^63 − 1 leaves 1, so clamping to the largest signed
    // value would show here.
    EXPECT_EQ(MerchantEmbedding::hashBucket(std::uint64_t{1} << 63, 3), (std::uint64_t{1} << 63) % 3);

    // Long characters make hashes that wrap; every pair still lands in the vector, normalised.
    const std::string longCharacter = "e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309";
    // Three characters make two pairs. Whether or not they share an element, the normalised length
    // is 1.
    const auto vector = MerchantEmbedding::generateHashedNgramVector(longCharacter + "x" + longCharacter, 32);
    EXPECT_NEAR(MerchantEmbedding::euclideanLength(vector), 1.0, 1e-12);
}

TEST(MerchantEmbeddingTest, CosineIsBetweenZeroAndOne) {
    const std::vector<double> v{0.3, -0.4, 1.2};
    EXPECT_NEAR(MerchantEmbedding::cosineSimilarity(v, v), 1.0, 1e-12);
    // Vectors of different lengths are not comparable. Multiplying the 32 elements they share
    // would give a positive score instead of 0.
    EXPECT_EQ(MerchantEmbedding::cosineSimilarity(oneHot(3), std::vector<double>(33, 1.0)), 0.0);
    EXPECT_EQ(MerchantEmbedding::cosineSimilarity({1, 2}, {-1, -2}), 0.0);  // opposite: 0, not -1
    EXPECT_EQ(MerchantEmbedding::cosineSimilarity({}, {}), 0.0);
    // Lengths whose product is at most 0.000001 count as nothing.
    EXPECT_EQ(MerchantEmbedding::cosineSimilarity({0.0009, 0}, {0.0009, 0}), 0.0);
    // 0.0011 squared is 0.00000121, just above the cut-off, where 0.0009 squared is 0.00000081 and
    // falls below it.
    EXPECT_NEAR(MerchantEmbedding::cosineSimilarity({0.0011, 0}, {0.0011, 0}), 1.0, 1e-12);
    EXPECT_NEAR(MerchantEmbedding::cosineSimilarity({1, 0}, {1, 1}), 1 / std::sqrt(2.0), 1e-12);
}

TEST(MerchantEmbeddingTest, TypoSimilarityOfMerchantNames) {
    struct Case {
        const char* a;
        const char* b;
        double similarity;
    };
    // The similarity is 1 − distance / length of the longer normalised name: "ubr" is one edit
    // from "uber", so 1 − 1/4. For "ca" and "abc" the distance is 3, because alignment never edits
    // a swapped pair again; allowing that would give 2.
    const std::vector<Case> cases = {
        {"Uber", "Ubr", 0.75},       {"Acme Pty Ltd", "ACME", 1.0},
        {"Sh3ll", "shell", 1.0},     {"abcd", "abdc", 0.75},  // one swap of neighbours
        {"Inc", "LLC", 1.0},                                  // both normalise to nothing
        {"Inc", "Uber", 0.0},        {"uber", "uber", 1.0},
        {"ca", "abc", 1 - 3.0 / 3},  {"kitten", "sitting", 1 - 3.0 / 7},
        {"café", "cafe\u0301", 1.0},  // one character either way
        {"e\u0301x", "ex", 0.5},      // characters, not code points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_NEAR(MerchantEmbedding::stringSimilarity(c.a, c.b), c.similarity, 1e-12);
        // Swapping the arguments must not change the result, as callers may pass query and learnt
        // name either way round.
        EXPECT_NEAR(MerchantEmbedding::stringSimilarity(c.b, c.a), c.similarity, 1e-12);
    }
    EXPECT_EQ(MerchantEmbedding::typoNormalized("McDonald's"), "mcdonald s");
    // Digits are read as the letters they resemble, here 7 as t, even when they stand alone as a
    // number.
    EXPECT_EQ(MerchantEmbedding::typoNormalized("Cafe 7"), "cafe t");
    EXPECT_EQ(MerchantEmbedding::typoNormalized("  Co.  Br0wn & Sons, INC"), "brown sons");
    EXPECT_EQ(MerchantEmbedding::typoNormalized("Pty Ltd"), "");
}

TEST(MerchantEmbeddingTest, AlignmentDistanceStopsOnceItPassesTheLimit) {
    const auto a = MerchantEmbedding::typoForm("abcdefgh");
    const auto b = MerchantEmbedding::typoForm("hgfedcba");
    const auto full = MerchantEmbedding::alignmentDistance(a, b, 100);
    ASSERT_TRUE(full.has_value());
    // The limit is inclusive: a distance equal to it is still returned, and one less gives
    // nothing.
    EXPECT_EQ(MerchantEmbedding::alignmentDistance(a, b, *full), full);
    EXPECT_FALSE(MerchantEmbedding::alignmentDistance(a, b, *full - 1).has_value());
    EXPECT_FALSE(MerchantEmbedding::alignmentDistance(a, MerchantEmbedding::typoForm("ab"), 5).has_value());

    // The quick bound never passes the distance.
    std::mt19937 random(11);
    const std::string letters = "abcdeé ";
    for (int i = 0; i < 500; ++i) {
        std::string x, y;
        for (int n = static_cast<int>(random() % 12); n > 0; --n) x += letters[random() % letters.size()];
        for (int n = static_cast<int>(random() % 12); n > 0; --n) y += letters[random() % letters.size()];
        const auto fx = MerchantEmbedding::typoForm(x);
        const auto fy = MerchantEmbedding::typoForm(y);
        // Strings of at most eleven bytes stay far below the limit of 100, so the optional is
        // filled. A bound above the true distance would make a caller pass over a name that
        // matches.
        EXPECT_LE(MerchantEmbedding::distanceAtLeast(fx, fy), *MerchantEmbedding::alignmentDistance(fx, fy, 100))
            << x << " / " << y;
    }
}

TEST(MerchantEmbeddingTest, EmbeddingsArePreferredInOrderAndLookedUpOnce) {
    FakeEnglishEmbeddings fakes;
    fakes.sentence = std::make_shared<TableEmbedding>(
        std::map<std::string, std::vector<double>, std::less<>>{{"uber eats", {3, 4}}});
    fakes.word =
        std::make_shared<TableEmbedding>(std::map<std::string, std::vector<double>, std::less<>>{{"coffee", {1, 0}},
                                                                                                 {"shop", {0, 2}},
                                                                                                 {"odd", {1, 1, 1}}});
    // The fakes are filled before the first vector is asked for, because a looked-up embedding is
    // kept.
    MerchantEmbedding embedding(fakes);

    // The sentence embedding of the whole (lower-cased, trimmed) text, normalised.
    EXPECT_EQ(embedding.generateVector(" Uber Eats "), (std::vector<double>{0.6, 0.8}));
    // Otherwise the normalised sum of the word vectors; a word of another length is skipped.
    const auto words = embedding.generateVector("coffee-shop odd unknown");
    // "coffee" and "shop" add up to {1, 2}, of length sqrt(5). "odd" has three elements and cannot
    // be added to two, and "unknown" has no vector.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_NEAR(words[0], 1 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(words[1], 2 / std::sqrt(5.0), 1e-12);
    // Otherwise the hashed vector.
    EXPECT_EQ(embedding.generateVector("ab"), oneHot(8));

    // Three texts were embedded above, the last two falling through to the word embedding, yet
    // each kind was fetched once.
    EXPECT_EQ(fakes.sentenceLookups, 1);
    EXPECT_EQ(fakes.wordLookups, 1);
}

}  // namespace
}  // namespace vorstel::testing
