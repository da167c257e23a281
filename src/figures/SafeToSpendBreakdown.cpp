#include "figures/SafeToSpendBreakdown.h"

#include <fmt/format.h>

namespace vorstel {

std::string safeToSpendExplanation(std::string_view symbol, double safe, double cash, double reserveRate,
                                   double taxReserve, std::int64_t horizonDays, double bills, double buffer) {
    // Whole numbers with no grouping, whatever the user's locale; the dashes are U+2212.
    return fmt::format(
        "Safe to Spend ({0}{1:.0f}) = Available Cash ({0}{2:.0f}) \u2212 Estimated Tax Reserve ({3:.0f}% = {0}{4:.0f}) "
        "\u2212 Upcoming Bills next {5}d ({0}{6:.0f}) \u2212 Safety Buffer ({0}{7:.0f})",
        symbol, safe, cash, reserveRate * 100, taxReserve, horizonDays, bills, buffer);
}

}  // namespace vorstel
