#include "language/SentenceEmbedding.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace vorstel {

std::optional<double> SentenceEmbedding::distance(std::string_view a, std::string_view b) const {
    const auto first = vector(a);
    const auto second = vector(b);
    if (!first || !second || first->size() != second->size()) return std::nullopt;
    double dot = 0;
    double firstLength = 0;
    double secondLength = 0;
    for (std::size_t i = 0; i < first->size(); ++i) {
        dot += (*first)[i] * (*second)[i];
        firstLength += (*first)[i] * (*first)[i];
        secondLength += (*second)[i] * (*second)[i];
    }
    if (!(firstLength > 0) || !(secondLength > 0)) return std::nullopt;
    const double cosine = dot / (std::sqrt(firstLength) * std::sqrt(secondLength));
    if (!std::isfinite(cosine)) return std::nullopt;
    return 1 - std::fmax(-1.0, std::fmin(1.0, cosine));
}

}  // namespace vorstel
