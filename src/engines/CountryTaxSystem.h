#pragma once
// CountryTaxSystem: the four tax systems the books support, stored as the country name. Each
// system's currency, tax name, default rate and business-number label are fixed per case. Which
// system a free country text means is TaxEngine::currentSystem's job.

#include "kit/EnumRaw.h"

#include <array>
#include <string_view>

namespace vorstel {

enum class CountryTaxSystem { australia, nepal, unitedKingdom, unitedStates };

template <>
struct EnumRaw<CountryTaxSystem> {
    static constexpr std::array<EnumCase<CountryTaxSystem>, 4> cases{{
        {CountryTaxSystem::australia, "Australia"},
        {CountryTaxSystem::nepal, "Nepal"},
        {CountryTaxSystem::unitedKingdom, "United Kingdom"},
        {CountryTaxSystem::unitedStates, "United States"},
    }};
};

constexpr std::string_view currencyCode(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "AUD";
        case CountryTaxSystem::nepal: return "NPR";
        case CountryTaxSystem::unitedKingdom: return "GBP";
        case CountryTaxSystem::unitedStates: return "USD";
    }
    return {};
}

// The symbol shown beside a currency in lists and settings. Amounts written by
// TaxEngine::formatCurrency use signs of their own ("$" for Australia, "Rs. " for Nepal).
constexpr std::string_view currencySymbol(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "A$";
        case CountryTaxSystem::nepal: return "Rs.";
        case CountryTaxSystem::unitedKingdom: return "£";
        case CountryTaxSystem::unitedStates: return "$";
    }
    return {};
}

constexpr std::string_view taxName(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "GST";
        case CountryTaxSystem::nepal: return "VAT";
        case CountryTaxSystem::unitedKingdom: return "VAT";
        case CountryTaxSystem::unitedStates: return "Sales Tax";
    }
    return {};
}

// A fraction: 0.10 is ten per cent. The United States has no national rate, so 0.
constexpr double defaultTaxRate(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return 0.10;
        case CountryTaxSystem::nepal: return 0.13;
        case CountryTaxSystem::unitedKingdom: return 0.20;
        case CountryTaxSystem::unitedStates: return 0.0;
    }
    return 0.0;
}

constexpr std::string_view businessIdentifierLabel(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "ABN";
        case CountryTaxSystem::nepal: return "PAN / VAT No.";
        case CountryTaxSystem::unitedKingdom: return "CRN / VAT";
        case CountryTaxSystem::unitedStates: return "EIN";
    }
    return {};
}

// The tax in a sentence ("GST", "VAT", "sales tax"); `taxName` is its title-case form.
constexpr std::string_view taxWord(CountryTaxSystem system) {
    return system == CountryTaxSystem::unitedStates ? "sales tax" : taxName(system);
}

// The page and sidebar entry of the tax return.
constexpr std::string_view taxPageTitle(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "GST & Tax";
        case CountryTaxSystem::nepal: return "VAT & Tax";
        case CountryTaxSystem::unitedKingdom: return "VAT & Tax";
        case CountryTaxSystem::unitedStates: return "Sales Tax";
    }
    return {};
}

// The return a quarter's figures are lodged on, and who receives it ("" where it depends on the
// state: the United States has no national sales tax).
constexpr std::string_view taxReturnName(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "BAS";
        case CountryTaxSystem::nepal: return "VAT return";
        case CountryTaxSystem::unitedKingdom: return "VAT return";
        case CountryTaxSystem::unitedStates: return "sales tax return";
    }
    return {};
}

constexpr std::string_view taxAuthority(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::australia: return "ATO";
        case CountryTaxSystem::nepal: return "IRD";
        case CountryTaxSystem::unitedKingdom: return "HMRC";
        case CountryTaxSystem::unitedStates: return "";
    }
    return {};
}

// Where a quarter's return has no due date of the books' own (GSTPeriod::dueDate gives none), who
// sets it, to follow "Due date ": Nepal's VAT falls due by the filing period the tax office gives
// the business, the United States' sales tax by each state's calendar. Empty where the books know
// the date.
constexpr std::string_view dueDateUnknownNote(CountryTaxSystem system) {
    switch (system) {
        case CountryTaxSystem::nepal: return "set by the IRD for your VAT filing period";
        case CountryTaxSystem::unitedStates: return "set by your state";
        case CountryTaxSystem::australia:
        case CountryTaxSystem::unitedKingdom: return "";
    }
    return {};
}

// Whether tax paid on purchases is credited against tax collected on sales. A sales tax paid on
// purchases is part of their cost: the United States credits none of it.
constexpr bool creditsTaxOnPurchases(CountryTaxSystem system) { return system != CountryTaxSystem::unitedStates; }

// True where the user must supply the rate themselves (the system whose default is 0).
constexpr bool requiresCustomRate(CountryTaxSystem system) { return system == CountryTaxSystem::unitedStates; }

}  // namespace vorstel
