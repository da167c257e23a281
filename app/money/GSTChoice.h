#pragma once
// GSTChoice: how the entry form treats GST on a typed amount, and the pricing that turns the
// typed amount into what is stored (the gross amount, its tax and the rate). The raw value is
// also the label the form shows; the cases are offered in declaration order.
//
// Thread-safe: plain values and functions.

#include "kit/EnumRaw.h"
#include "kit/Money.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

enum class GSTChoice {
    notSet,  // no tax information is recorded
    none,    // the entry carries no tax (tax 0)
    rate,    // the typed amount includes tax at the book's rate
    plus,    // tax at the book's rate is added to the typed amount
};

template <>
struct EnumRaw<GSTChoice> {
    static constexpr std::array<EnumCase<GSTChoice>, 4> cases{{
        {GSTChoice::notSet, "Choose"},
        {GSTChoice::none, "No GST"},
        {GSTChoice::rate, "Includes GST"},
        {GSTChoice::plus, "Plus GST"},
    }};
};

// The choice as a form offers it in the book's own word for its tax (taxWord: "GST", "VAT",
// "sales tax"): "No VAT", "Includes sales tax". The raw value is the Australian wording.
inline std::string gstChoiceLabel(GSTChoice choice, std::string_view tax) {
    std::string label(rawValue(choice));
    if (const std::size_t at = label.find("GST"); at != std::string::npos) label.replace(at, 3, tax);
    return label;
}

// A choice from its label in the book's word, or from its raw value; nothing for any other text.
inline std::optional<GSTChoice> gstChoiceFromLabel(std::string_view label, std::string_view tax) {
    for (const auto& c : allCases<GSTChoice>())
        if (label == c.raw || label == gstChoiceLabel(c.value, tax)) return c.value;
    return std::nullopt;
}

// What one typed amount becomes: `total` is the gross amount stored (tax included).
struct PricedAmount {
    double total = 0;
    std::optional<double> tax;
    std::optional<double> rate;  // a fraction: 0.1 is 10 %
};

// Prices `typed` under `choice` at the book's `taxRate` (a fraction). "Includes GST" keeps the
// typed amount as the total and takes the tax out of the amount rounded to cents; "Plus GST"
// adds the tax on the amount rounded to cents, its exact half cent rounded up (taxOnCents).
inline PricedAmount priced(double typed, GSTChoice choice, double taxRate) {
    switch (choice) {
        case GSTChoice::notSet: return {typed, std::nullopt, std::nullopt};
        case GSTChoice::none: return {typed, 0.0, std::nullopt};
        case GSTChoice::rate: {
            double tax = 0;
            if (taxRate > 0) {
                const double gross = roundMoney(typed);
                tax = roundMoney(gross - roundMoney(gross / (1 + taxRate)));
            }
            return {typed, tax, taxRate};
        }
        case GSTChoice::plus: {
            if (const auto cents = toCents(typed))
                if (const auto taxCents = taxOnCents(*cents, taxRate))
                    return {fromCents(*cents + *taxCents), fromCents(*taxCents), taxRate};
            const double tax = roundMoney(typed * taxRate);
            return {roundMoney(typed + tax), tax, taxRate};
        }
    }
    return {typed, std::nullopt, std::nullopt};
}

}  // namespace vorstel
