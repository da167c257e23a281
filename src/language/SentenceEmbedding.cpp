/*
 * Measures how far apart two texts lie by embedding both and comparing the directions of their
 * vectors; scale plays no part, so {3, 4} and {6, 8} give 50 / (5 * 10) = 1 and a distance of 0.
 */
#include "language/SentenceEmbedding.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace vorstel {

std::optional<double> SentenceEmbedding::distance(std::string_view a, std::string_view b) const {
    const auto first = vector(a);
    const auto second = vector(b);
    if (!first || !second) return std::nullopt;
    return cosineDistance(*first, *second);
}

std::optional<double> SentenceEmbedding::cosineDistance(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || a.size() != b.size()) return std::nullopt;
    double dot = 0;
    double firstLength = 0;
    double secondLength = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        firstLength += a[i] * a[i];
        secondLength += b[i] * b[i];
    }
    // Written as negated comparisons so that a NaN sum is refused along with zero, before the
    // division.
    if (!(firstLength > 0) || !(secondLength > 0)) return std::nullopt;
    const double cosine = dot / (std::sqrt(firstLength) * std::sqrt(secondLength));
    if (!std::isfinite(cosine)) return std::nullopt;
    // Rounding can push the cosine slightly past 1; the clamp keeps the distance within 0 to 2.
    return 1 - std::fmax(-1.0, std::fmin(1.0, cosine));
}

}  // namespace vorstel
