/*
 * Compares two texts byte for byte first, composing both only when they differ.
 */
#include "finance/FinancialToolResults.h"

#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return text::composed(a) == text::composed(b);
}

}  // namespace vorstel
