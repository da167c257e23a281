/*
 * Turns merchant text into vectors and into packed typo forms, and measures how alike two of
 * either are. generateVector goes from the sentence embedding to summed word vectors to hashed
 * character pairs and stops at the first step that yields a vector. typoForm normalises and packs
 * a name once; after that distanceAtLeast gives a cheap bound on the edits between two names and
 * alignmentDistance the exact count. The embedding lookups are mutable members filled in by a
 * const method, so even const use of an instance changes shared state.
 */
#include "memory/MerchantEmbedding.h"

#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>

namespace vorstel {
namespace {

// Serves two tests: a vector this short is left unscaled, and a product of two lengths this small
// gives a cosine of 0.
constexpr double kTinyLength = 0.000001;

// The first code point of a character; negative for ill-formed bytes.
UChar32 firstCodePoint(std::string_view character) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(character.size(), 4));
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    return c;
}

// Only the first code point decides, so a letter followed by combining marks is still a letter,
// while ill-formed bytes are neither letter nor number.
bool isLetterOrNumber(std::string_view character) {
    const UChar32 c = firstCodePoint(character);
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// One character as one number: up to seven bytes packed with their count in the top byte, longer
// ones (some emoji sequences) as a hash with the top bit set.
std::uint64_t packCharacter(std::string_view character) {
    if (character.size() <= 7) {
        // The count keeps characters of different byte lengths apart: "a" packs to
        // 0x0100000000000061.
        std::uint64_t packed = static_cast<std::uint64_t>(character.size()) << 56;
        for (std::size_t i = 0; i < character.size(); ++i)
            packed |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(character[i])) << (8 * i);
        return packed;
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (char byte : character) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 1099511628211ull;
    }
    // A packed count is at most 7 and leaves the top bit clear, so a hashed character never equals
    // a packed one. Two long characters with the same hash would compare equal.
    return hash | (1ull << 63);
}

constexpr std::array<std::string_view, 6> kDroppedWords{"inc", "llc", "ltd", "pty", "corp", "co"};

char letterForDigit(char c) {
    switch (c) {
        case '0': return 'o';
        case '1': return 'i';
        case '3': return 'e';
        case '4': return 'a';
        case '5': return 's';
        case '7': return 't';
        default: return c;
    }
}

}  // namespace

std::vector<double> MerchantEmbedding::generateVector(std::string_view text) const {
    const std::string key = text::trimmed(text::lowercased(text));
    if (key.empty()) return std::vector<double>(fallbackDimension, 0.0);

    // The outer optional says whether the lookup was made, the pointer inside whether it found
    // anything. A null answer is kept too, so an unavailable embedding is not asked for again on
    // each call.
    if (!sentence_) sentence_ = embeddings_.sentenceEmbedding();
    if (*sentence_) {
        // An embedding that has no vector for this text falls through to the words.
        if (auto vector = (*sentence_)->vector(key)) return normalize(std::move(*vector));
    }

    if (!word_) word_ = embeddings_.wordEmbedding();
    if (*word_) {
        std::vector<double> sum;
        std::size_t count = 0;
        for (std::string_view word : text::wordRuns(key)) {
            auto vector = (*word_)->vector(word);
            if (!vector) continue;
            if (sum.empty()) sum.assign(vector->size(), 0.0);
            if (vector->size() != sum.size()) continue;
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += (*vector)[i];
            ++count;
        }
        // The sum points the same way as the mean, so normalising it makes a division by the count
        // unnecessary.
        if (count > 0) return normalize(std::move(sum));
    }

    return generateHashedNgramVector(key, fallbackDimension);
}

double MerchantEmbedding::euclideanLength(const std::vector<double>& vector) {
    double squares = 0;
    for (double x : vector) squares += x * x;
    return std::sqrt(squares);
}

std::vector<double> MerchantEmbedding::normalize(std::vector<double> vector) {
    const double length = euclideanLength(vector);
    // The negated comparison also catches a NaN length. Otherwise {3, 4} with length 5 becomes
    // {0.6, 0.8}.
    if (!(length > kTinyLength)) return vector;
    for (double& x : vector) x /= length;
    return vector;
}

std::vector<double> MerchantEmbedding::generateHashedNgramVector(std::string_view text, std::size_t dimension) {
    std::vector<double> vector(dimension, 0.0);
    if (dimension == 0) return vector;
    const auto characters = text::graphemes(text);
    if (characters.empty()) return vector;
    if (characters.size() == 1) {
        const std::string_view c = characters.front();
        std::size_t code = 0;
        if (c.size() == 1 && static_cast<unsigned char>(c[0]) < 0x80) code = static_cast<unsigned char>(c[0]);
        else if (c == "\r\n") code = '\n';
        vector[code % dimension] = 1.0;
        return vector;
    }
    for (std::size_t i = 0; i + 1 < characters.size(); ++i) {
        std::uint64_t hash = 5381;
        // For "ab" the hash goes 5381, 177670, 5863208, and 5863208 modulo 32 is 8.
        for (std::string_view part : {characters[i], characters[i + 1]}) {
            for (char byte : part) hash = hash * 33 + static_cast<std::uint8_t>(byte);
        }
        vector[hashBucket(hash, dimension)] += 1.0;
    }
    return normalize(std::move(vector));
}

std::size_t MerchantEmbedding::hashBucket(std::uint64_t hash, std::size_t dimension) {
    // Unsigned negation gives the magnitude of every negative value, and 2^63 for the most
    // negative one, which has no signed magnitude.
    const std::uint64_t magnitude = (hash >> 63) != 0 ? 0 - hash : hash;
    // The dimension must not be 0 here; generateHashedNgramVector returns earlier for that case.
    return static_cast<std::size_t>(magnitude % dimension);
}

double MerchantEmbedding::cosineWithLengths(const std::vector<double>& a, double lengthA, const double* b,
                                            std::size_t sizeB, double lengthB) {
    // The sizes are compared before b is read, so a vector of another length is never run past its
    // end.
    if (a.empty() || a.size() != sizeB) return 0;
    const double product = lengthA * lengthB;
    if (!(product > kTinyLength)) return 0;
    double dot = 0;
    for (std::size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
    // Rounding can lift the quotient just above 1. The quotient has to be the first argument:
    // std::min then hands a NaN on, and the comparison below turns it into 0.
    const double cosine = std::min(dot / product, 1.0);
    return cosine > 0 ? cosine : 0;
}

double MerchantEmbedding::cosineSimilarity(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    return cosineWithLengths(a, euclideanLength(a), b.data(), b.size(), euclideanLength(b));
}

std::string MerchantEmbedding::typoNormalized(std::string_view text) {
    // Composed, so a character typed as a letter and an accent compares equal to its one-code-point
    // spelling.
    const std::string lower = text::composed(text::lowercased(text));
    // Starts with one empty word so that back() is valid. A separator opens a new word only after
    // a non-empty one, so runs of separators leave at most one empty word, at the end.
    std::vector<std::string> words(1);
    for (std::string_view character : text::graphemes(lower)) {
        if (isLetterOrNumber(character)) {
            words.back().append(character);
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    std::string joined;
    for (std::string& word : words) {
        if (word.empty()) continue;
        // Digits are replaced before the dropped words are looked for, so "c0" becomes "co" and
        // goes too. "Acme Inc. 24/7" ends as "acme 2a t". Bytes of non-ASCII characters never
        // equal a digit and stay as they are.
        std::transform(word.begin(), word.end(), word.begin(), letterForDigit);
        if (std::find(kDroppedWords.begin(), kDroppedWords.end(), word) != kDroppedWords.end()) continue;
        if (!joined.empty()) joined += ' ';
        joined += word;
    }
    return joined;
}

MerchantEmbedding::TypoForm MerchantEmbedding::typoForm(std::string_view text) {
    const std::string normalized = typoNormalized(text);
    TypoForm form;
    for (std::string_view character : text::graphemes(normalized)) {
        const std::uint64_t packed = packCharacter(character);
        form.characters.push_back(packed);
        // The shift leaves six bits, an index from 0 to 63. Equal characters land in the same
        // group in both names, which the bound in distanceAtLeast rests on.
        auto& count = form.groups[(packed * 0x9E3779B97F4A7C15ull) >> 58];
        // A full counter stops the total as well, so groupTotal stays the sum of the groups.
        // Capping can only lower the bound, never lift it above the real distance.
        if (count < 255) {
            ++count;
            ++form.groupTotal;
        }
    }
    return form;
}

std::optional<std::size_t> MerchantEmbedding::alignmentDistance(const TypoForm& a, const TypoForm& b,
                                                                std::size_t limit) {
    const auto& x = a.characters;
    const auto& y = b.characters;
    const std::size_t n = x.size();
    const std::size_t m = y.size();
    // Each edit changes the length by at most one, so the difference in length is already a lower
    // bound.
    if ((n > m ? n - m : m - n) > limit) return std::nullopt;
    // Three rows of the table: two back (for swaps), the previous one and the current one; kept
    // between calls, since one search compares a query with every stored name.
    thread_local std::vector<std::size_t> twoBack, previous, current;
    twoBack.assign(m + 1, 0);
    previous.resize(m + 1);
    current.resize(m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
    // The minimum of the row before is kept as well because a swap reads two rows back: after a
    // single row past the limit, a later cell could still come in under it.
    std::size_t previousMinimum = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = i;
        std::size_t minimum = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
            // The three candidates are a deletion, an insertion, and a match or replacement. The
            // swap below makes "ab" against "ba" cost 1 instead of 2.
            std::size_t best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                best = std::min(best, twoBack[j - 2] + 1);
            current[j] = best;
            minimum = std::min(minimum, best);
        }
        // Two rows past the limit: every later row is past it too.
        if (minimum > limit && previousMinimum > limit) return std::nullopt;
        previousMinimum = minimum;
        // After both swaps previous holds row i and twoBack row i - 1, while current is an old
        // buffer to overwrite. That is why the answer is read from previous, also when n is 0 and
        // the loop never ran.
        std::swap(twoBack, previous);
        std::swap(previous, current);
    }
    if (previous[m] > limit) return std::nullopt;
    return previous[m];
}

std::size_t MerchantEmbedding::distanceAtLeast(const TypoForm& a, const TypoForm& b) {
    // The two one-sided counts differ by the difference of the totals and add up to the sum of
    // absolute differences, so the larger is half of their sum.
    std::size_t absolute = 0;
#if defined(__SSE2__)
    for (std::size_t i = 0; i < a.groups.size(); i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.groups.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.groups.data() + i));
        // Gives two sums, one for each eight bytes, in 16-bit words 0 and 4. Each is at most 8 *
        // 255 = 2040, so nothing overflows.
        const __m128i sums = _mm_sad_epu8(x, y);
        absolute +=
            static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#else
    for (std::size_t i = 0; i < a.groups.size(); ++i)
        absolute += a.groups[i] > b.groups[i] ? a.groups[i] - b.groups[i] : b.groups[i] - a.groups[i];
#endif
    // One replaced character whose groups differ gives an absolute sum of 2 and equal totals,
    // hence (2 + 0) / 2 = 1. The sum is always even, so the halving loses nothing.
    const std::size_t totals = a.groupTotal > b.groupTotal ? a.groupTotal - b.groupTotal : b.groupTotal - a.groupTotal;
    return (absolute + totals) / 2;
}

double MerchantEmbedding::typoSimilarity(const TypoForm& a, const TypoForm& b) {
    if (a == b) return 1;
    if (a.characters.empty() || b.characters.empty()) return 0;
    const std::size_t longer = std::max(a.characters.size(), b.characters.size());
    // The distance never exceeds the longer length, so with that as the limit there is always a
    // value to dereference. "starbuks" against "starbucks" is 1 edit over 9 characters, about
    // 0.89.
    const std::size_t distance = *alignmentDistance(a, b, longer);
    return std::max(0.0, 1.0 - static_cast<double>(distance) / static_cast<double>(longer));
}

double MerchantEmbedding::stringSimilarity(std::string_view a, std::string_view b) {
    return typoSimilarity(typoForm(a), typoForm(b));
}

}  // namespace vorstel
