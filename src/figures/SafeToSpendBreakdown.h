#pragma once
// SafeToSpendBreakdown: the headline "safe to spend" figure with every number it was made from,
// where the cash figure came from and the one-line explanation shown under it. Made by
// AccountingStore::safeToSpendBreakdown; a plain value, safe to hand to other threads.
//
// JSON form: one object keyed by the field names below, in this order. Every key is required
// except "provenanceNotice", which is left out when absent (a null reads as absent), and
// "salesTaxOwedAmount", which documents written before it existed do not hold (read as 0).
// "cashProvenance" is the raw text of CashProvenanceSource; "upcomingBillsHorizonDays" an integer;
// "calculatedAt" takes the date form of the document that carries it.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// Where the cash figure of a breakdown came from. Read back only on an exact raw text.
enum class CashProvenanceSource {
    reconciledBankAccounts,
    importedBankFeed,  // coded like the others; the store never produces it
    userConfirmedOpeningBalance,
    calculatedFromLedger,
};

template <>
struct EnumRaw<CashProvenanceSource> {
    static constexpr std::array<EnumCase<CashProvenanceSource>, 4> cases{{
        {CashProvenanceSource::reconciledBankAccounts, "Reconciled Business Bank Accounts"},
        {CashProvenanceSource::importedBankFeed, "Imported Bank Statement Feed"},
        {CashProvenanceSource::userConfirmedOpeningBalance, "User-Confirmed Business Cash Balance"},
        {CashProvenanceSource::calculatedFromLedger, "Calculated from Recorded Business Transactions"},
    }};
};

struct SafeToSpendBreakdown {
    static constexpr std::string_view codingName = "SafeToSpendBreakdown";

    double businessCashAvailable = 0;
    CashProvenanceSource cashProvenance = CashProvenanceSource::calculatedFromLedger;
    double taxReserveAmount = 0;
    double taxRateUsed = 0;  // the income-tax reserve share (0.2 for 20 %), not the sales-tax rate
    std::string taxSystem;   // raw value of the book's country tax system
    // The GST/VAT owed to the tax office (BookFigures::salesTaxOwed) that the cash still holds;
    // never below 0 here: a refund due is not cash until it arrives.
    double salesTaxOwedAmount = 0;
    double upcomingBillsAmount = 0;
    std::int64_t upcomingBillsHorizonDays = 0;  // as the caller asked, even when 0 or negative
    double safetyBufferAmount = 0;
    double estimatedSafeToSpend = 0;  // never below 0
    bool isReconciled = false;
    bool isEstimated = false;
    double ownerContributions = 0;  // shown beside the figure; not part of the formula
    double ownerDraws = 0;
    std::optional<std::string> provenanceNotice;  // only when the cash figure is estimated
    Date calculatedAt;
    std::string explanation;

    // The book's name of the sales tax ("GST", "VAT", "Sales Tax"), from taxSystem ("GST" for a
    // text that names no system).
    std::string taxName() const;

    template <class Fields>
    void coding(Fields& f) {
        f.required("businessCashAvailable", businessCashAvailable);
        f.required("cashProvenance", cashProvenance);
        f.required("taxReserveAmount", taxReserveAmount);
        f.required("taxRateUsed", taxRateUsed);
        f.required("taxSystem", taxSystem);
        f.fallback("salesTaxOwedAmount", salesTaxOwedAmount, 0.0);
        f.required("upcomingBillsAmount", upcomingBillsAmount);
        f.required("upcomingBillsHorizonDays", upcomingBillsHorizonDays);
        f.required("safetyBufferAmount", safetyBufferAmount);
        f.required("estimatedSafeToSpend", estimatedSafeToSpend);
        f.required("isReconciled", isReconciled);
        f.required("isEstimated", isEstimated);
        f.required("ownerContributions", ownerContributions);
        f.required("ownerDraws", ownerDraws);
        f.optional("provenanceNotice", provenanceNotice);
        f.required("calculatedAt", calculatedAt);
        f.required("explanation", explanation);
    }
    bool operator==(const SafeToSpendBreakdown&) const = default;
};

// Where the business's cash stands now and how far that figure can be trusted.
struct CashPosition {
    double cash = 0;
    CashProvenanceSource provenance = CashProvenanceSource::calculatedFromLedger;
    bool isReconciled = false;
    bool isEstimated = false;
    bool operator==(const CashPosition&) const = default;
};

// Texts of the breakdown, exactly as the overview shows them.
struct SafeToSpendTexts {
    static constexpr std::string_view kEstimatedCashNote =
        "\n\u26A0\uFE0F Note: Starting cash is estimated from ledger activity.";
    static constexpr std::string_view kEstimatedNotice =
        "Estimated from recorded transactions. Set an opening cash balance or link a business account for exact "
        "bank reconciliation.";
    static constexpr std::string_view kBusinessCashLabel = "Available Business Cash";
    static constexpr std::string_view kPersonalCashLabel = "Available Cash";
};

// Safe to spend from its parts: what `cash` leaves once the tax reserve, the GST/VAT owed, the
// bills due and the buffer are held back, rounded to cents; 0 when nothing is left (or the parts
// are not numbers). The headline figure and every what-if scenario are made by it.
double safeToSpendOf(double cash, double taxReserve, double salesTaxOwed, double bills, double buffer);

// The one-line formula with the figures filled in, each in the sentence form of money with
// `symbol` (moneytext::whole: "$1200", a negative cash figure as "-$150"). The reserve rate is a
// fraction and is written as a whole percentage. With GST/VAT owed above 0, a term
// " − `taxName` Owed ($…)" follows the reserve, in the book's name of the tax ("GST", "VAT").
std::string safeToSpendExplanation(std::string_view symbol, double safe, double cash, double reserveRate,
                                   double taxReserve, std::int64_t horizonDays, double bills, double buffer,
                                   std::string_view taxName = {}, double salesTaxOwed = 0);

}  // namespace vorstel
