/*
 * Maps each amount role to its argument name and back; the reverse lookup searches through the
 * forward mapping, so the two cannot disagree.
 */
#include "finance/AmountClaim.h"

namespace vorstel {

std::string_view argumentKey(AmountRole role) {
    switch (role) {
        case AmountRole::purchasePrice: return "hypotheticalExpense";
        case AmountRole::availableFunds: return "availableFunds";
        case AmountRole::buffer: return "bufferOverride";
        case AmountRole::income: return "hypotheticalIncome";
    }
    // Reached only by a value outside the enumeration, giving an empty key.
    return {};
}

std::optional<AmountRole> roleForArgument(std::string_view argument) {
    for (const auto& c : EnumRaw<AmountRole>::cases)
        if (argumentKey(c.value) == argument) return c.value;
    return std::nullopt;
}

}  // namespace vorstel
