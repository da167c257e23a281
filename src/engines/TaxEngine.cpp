#include "engines/TaxEngine.h"

#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "model/Business.h"

#include <cmath>
#include <optional>

namespace vorstel {
namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

CountryTaxSystem TaxEngine::currentSystem(std::string_view country) {
    const std::string c = text::lowercased(text::trimmed(country));
    // The order matters: "Australia" must win over anything else it contains, and "uk" is a plain
    // substring test that also catches "Ukraine".
    if (contains(c, "australia") || c == "au" || c == "aus") return CountryTaxSystem::australia;
    if (contains(c, "nepal") || c == "np") return CountryTaxSystem::nepal;
    if (contains(c, "kingdom") || contains(c, "uk") || contains(c, "britain") || c == "gb")
        return CountryTaxSystem::unitedKingdom;
    if (contains(c, "states") || c == "us" || c == "usa" || contains(c, "america"))
        return CountryTaxSystem::unitedStates;
    return CountryTaxSystem::australia;
}

TaxCalculationResult TaxEngine::calculateTax(double amount, double rate, bool isTaxInclusive, CountryTaxSystem system) {
    const double a = roundMoney(amount);
    if (!(rate > 0)) return {a, 0.0, a, 0.0, isTaxInclusive, system};
    if (isTaxInclusive) {
        const double subtotal = roundMoney(a / (1.0 + rate));
        return {subtotal, roundMoney(a - subtotal), a, rate, true, system};
    }
    // The tax on a whole-cent amount is the exact decimal product, its half cent rounded up.
    if (const auto amountCents = toCents(a))
        if (const auto taxCents = taxOnCents(*amountCents, rate))
            return {a, fromCents(*taxCents), fromCents(*amountCents + *taxCents), rate, false, system};
    const double tax = roundMoney(rate * a);  // beyond whole cents: the plain money rule
    return {a, tax, roundMoney(a + tax), rate, false, system};
}

double TaxEngine::taxRateForTransaction(const Business& business, Date transactionDate) {
    // The latest entry dated on or before the date; among entries of the same date the one listed
    // first, so a strictly-later test keeps the earlier-listed. Its rate stands even when it is 0.
    const TaxRateHistoryEntry* inForce = nullptr;
    for (const auto& entry : business.taxRateHistory) {
        if (!(entry.effectiveDate <= transactionDate)) continue;
        if (!inForce || entry.effectiveDate > inForce->effectiveDate) inForce = &entry;
    }
    if (inForce) return inForce->rate;
    if (business.customTaxRate && *business.customTaxRate > 0) return *business.customTaxRate;
    return defaultTaxRate(currentSystem(business.country));
}

std::string_view TaxEngine::displaySign(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "$";
        case CountryTaxSystem::nepal: return "Rs. ";
        case CountryTaxSystem::unitedKingdom: return "£";
        case CountryTaxSystem::unitedStates: return "$";
    }
    return "$";
}

std::string TaxEngine::ratePercent(double rate, const std::string& localeId) {
    return formatDecimal(std::round(rate * 10000) / 100, localeId, 0, 2, false);
}

std::string TaxEngine::formatCurrency(double amount, CountryTaxSystem system, const std::string& localeId) {
    return moneytext::grouped(amount, localeId, displaySign(system));
}

}  // namespace vorstel
