#pragma once
// The business profile: the one record that describes a set of books (name, country, kind of
// business, usage mode, registration numbers, contact details, feature switches, the rates the tax
// and safe-to-spend figures start from, dated tax rates, monthly category budgets and saved report
// definitions).
//
// Reading is forgiving about age and strict about content: every key an older file may lack has a
// fixed value to fall back on (see `coding`), while a key that is present but unreadable fails the
// whole profile. Decoding a profile without `createdAt` needs CodingOptions::now, the moment of
// reading, so the same old profile read twice gets two creation times until it is written back.

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/AppUsageMode.h"
#include "model/SavedReport.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// One dated rate: in force from `effectiveDate` on, until a later entry takes over.
struct TaxRateHistoryEntry {
    static constexpr std::string_view codingName = "TaxRateHistoryEntry";

    Uuid id{};
    Date effectiveDate{};
    double rate = 0;  // a fraction: 0.1 is 10 %
    std::string note{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("effectiveDate", effectiveDate);
        f.required("rate", rate);
        f.required("note", note);
    }

    bool operator==(const TaxRateHistoryEntry&) const = default;
};

// Built with all 26 fields in order (aggregate initialisation); `id` and `createdAt` are not meant
// to change once the record exists.
struct Business {
    static constexpr std::string_view codingName = "Business";

    static constexpr std::string_view kDefaultCountry = "Australia";
    static constexpr std::string_view kDefaultBusinessType = "Cafe / Restaurant";
    // The share of profit set aside for income tax in business use when no rate above 0 is set.
    static constexpr double kDefaultBusinessIncomeTaxReserveRate = 0.2;

    Uuid id{};
    std::string name{};
    std::string country = std::string(kDefaultCountry);
    std::string businessType = std::string(kDefaultBusinessType);
    AppUsageMode usageMode = AppUsageMode::business;
    std::optional<std::string> tradingName{};
    std::optional<std::string> abn{};
    std::optional<std::string> pan{};
    std::optional<std::string> vat{};
    std::optional<std::string> email{};
    std::optional<std::string> phone{};
    std::optional<std::string> address{};
    std::optional<std::string> offerings{};
    std::optional<std::string> commonCosts{};
    bool hasStockEnabled = true;
    bool hasInvoicesEnabled = true;
    bool hasBillsEnabled = true;
    bool hasBankingEnabled = true;
    std::optional<double> customTaxRate{};         // absent or not above 0: the country's default rate
    std::optional<double> incomeTaxReserveRate{};  // absent or not above 0: see effectiveIncomeTaxReserveRate
    std::optional<double> safetyBuffer{};          // absent: 0
    std::optional<double> openingBalance{};        // only a value above 0 counts as confirmed
    std::vector<TaxRateHistoryEntry> taxRateHistory{};
    // Category name in lower case → monthly budget in cents-rounded currency units, above 0 only.
    std::map<std::string, double> categoryBudgets{};
    std::vector<SavedReport> savedReports{};
    Date createdAt{};

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("name", name);
        f.fallback("country", country, std::string(kDefaultCountry));
        f.fallback("businessType", businessType, std::string(kDefaultBusinessType));
        f.fallback("usageMode", usageMode, AppUsageMode::business);
        f.optional("tradingName", tradingName);
        f.optional("abn", abn);
        f.optional("pan", pan);
        f.optional("vat", vat);
        f.optional("email", email);
        f.optional("phone", phone);
        f.optional("address", address);
        f.optional("offerings", offerings);
        f.optional("commonCosts", commonCosts);
        f.fallback("hasStockEnabled", hasStockEnabled, true);
        f.fallback("hasInvoicesEnabled", hasInvoicesEnabled, true);
        f.fallback("hasBillsEnabled", hasBillsEnabled, true);
        f.fallback("hasBankingEnabled", hasBankingEnabled, true);
        f.optional("customTaxRate", customTaxRate);
        f.optional("incomeTaxReserveRate", incomeTaxReserveRate);
        f.optional("safetyBuffer", safetyBuffer);
        f.optional("openingBalance", openingBalance);
        f.fallback("taxRateHistory", taxRateHistory, std::vector<TaxRateHistoryEntry>{});
        f.fallback("categoryBudgets", categoryBudgets, std::map<std::string, double>{});
        f.fallback("savedReports", savedReports, std::vector<SavedReport>{});
        f.fallback("createdAt", createdAt, [&] { return f.now(); });
    }

    bool operator==(const Business&) const = default;

    // The income-tax reserve share: the stored rate when above 0, else 0.2 in business use and 0
    // in personal use.
    double effectiveIncomeTaxReserveRate() const;

    // The safety buffer, 0 when none is set.
    double effectiveSafetyBuffer() const;

    // True when the owner confirmed a starting cash amount (a stored value above 0).
    bool hasConfirmedOpeningBalance() const;

    // The monthly budget of a category, looked up by its lower-case name.
    std::optional<double> categoryBudget(std::string_view category) const;
    // Sets or removes a category's monthly budget. The key is the category name in lower case; the
    // amount is rounded to cents; none, 0 or less (and a value that is not a number) removes the key.
    void setCategoryBudget(std::string_view category, std::optional<double> amount);
};

}  // namespace vorstel
