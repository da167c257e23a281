#pragma once
// TaxEngine: the one place that knows the four tax systems: which system a country text means,
// how tax is split out of or added to an amount, which rate applied on a date, and how an amount
// is written with the system's currency sign. Stateless; every operation is static, takes values
// and never fails. Thread-safe.

#include "engines/CountryTaxSystem.h"
#include "kit/Date.h"

#include <string>
#include <string_view>

namespace vorstel {

struct Business;

struct TaxCalculationResult {
    double subtotal = 0;   // the amount without tax, rounded to cents
    double taxAmount = 0;  // rounded to cents
    double total = 0;      // the amount with tax, rounded to cents
    double taxRate = 0;    // the rate applied; 0 when no tax applied
    bool isTaxInclusive = false;
    CountryTaxSystem system = CountryTaxSystem::australia;

    bool operator==(const TaxCalculationResult&) const = default;
};

class TaxEngine {
public:
    TaxEngine() = delete;

    // The system a free country text names ("UK", "Nepal ", "usa"); Australia when nothing matches.
    // Matching is by substring on the trimmed, lower-cased text, so "Ukraine" reads as the United
    // Kingdom: the order of the tests decides between overlapping names.
    static CountryTaxSystem currentSystem(std::string_view country);

    // Splits tax out of (inclusive) or adds it to (exclusive) an amount. A rate that is not above 0
    // (including not-a-number) applies no tax. `system` is carried into the result only.
    // A non-finite amount comes back as non-finite figures: this never fails.
    static TaxCalculationResult calculateTax(double amount, double rate, bool isTaxInclusive, CountryTaxSystem system);

    // The rate in force for the business on a date: the latest rate-history entry dated on or
    // before it (the earlier-listed entry among equal dates, rate 0 included), else a custom rate
    // above 0, else the country's default rate.
    static double taxRateForTransaction(const Business& business, Date transactionDate);

    // The amount as shown on screen, the screens' money form (moneytext::grouped) with the system's
    // sign: "-" for an amount below 0 that does not round to nothing, the sign, then the absolute
    // amount rounded to cents and grouped in the user's locale `localeId` ("en_AU"), always with
    // its two decimals: "$2,500.00", "-Rs. 1,234.50", "$0.00" for -0.004. The process locale is
    // never consulted.
    static std::string formatCurrency(double amount, CountryTaxSystem system, const std::string& localeId);

    // A rate (a fraction) as the percentage people write, without the "%": to the hundredth of a
    // per cent, trailing zeros dropped, in the locale's digits: 0.0825 gives "8.25", 0.1 "10",
    // 0.125 "12.5".
    static std::string ratePercent(double rate, const std::string& localeId);

    // The sign formatCurrency writes before the number: "$", "Rs. ", "£", "$".
    static std::string_view displaySign(CountryTaxSystem system);
};

}  // namespace vorstel
