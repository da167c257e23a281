#include "figures/SafeToSpendBreakdown.h"

#include "engines/CountryTaxSystem.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"

#include <fmt/format.h>

namespace vorstel {

std::string SafeToSpendBreakdown::taxName() const {
    const auto system = enumFromRaw<CountryTaxSystem>(taxSystem);
    return std::string(vorstel::taxName(system.value_or(CountryTaxSystem::australia)));
}

double safeToSpendOf(double cash, double taxReserve, double salesTaxOwed, double bills, double buffer) {
    const double raw = cash - taxReserve - salesTaxOwed - bills - buffer;
    return raw > 0 ? roundMoney(raw) : 0.0;
}

std::string safeToSpendExplanation(std::string_view symbol, double safe, double cash, double reserveRate,
                                   double taxReserve, std::int64_t horizonDays, double bills, double buffer,
                                   std::string_view taxName, double salesTaxOwed) {
    // The sentence form of money (whole units, no grouping, whatever the user's locale); the
    // dashes are U+2212.
    const auto money = [symbol](double amount) { return moneytext::whole(amount, symbol); };
    // The tax owed is named only when there is some to hold back.
    const std::string owed =
        salesTaxOwed > 0 ? fmt::format(" \u2212 {} Owed ({})", taxName, money(salesTaxOwed)) : std::string();
    return fmt::format(
        "Safe to Spend ({0}) = Available Cash ({1}) \u2212 Estimated Tax Reserve ({2:.0f}% = {3}){7} "
        "\u2212 Upcoming Bills next {4}d ({5}) \u2212 Safety Buffer ({6})",
        money(safe), money(cash), reserveRate * 100, money(taxReserve), horizonDays, money(bills), money(buffer), owed);
}

}  // namespace vorstel
