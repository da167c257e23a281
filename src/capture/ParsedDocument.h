#pragma once
// ParsedDocument: what the text of a receipt, supplier bill or payment document yields: who the
// money went to or came from, the total, the date, a suggested category with its deductible flag,
// the GST printed on it and how surely the total was found.
//
// Plain value. JSON: OCRConfidence is coded as its raw value.

#include "kit/Date.h"
#include "kit/EnumRaw.h"

#include <array>
#include <optional>
#include <string>

namespace vorstel {

// How the amount was found: a keyword total (high), the largest dollar or plain figure (medium),
// or not at all (low).
enum class OCRConfidence { high, medium, low };

template <>
struct EnumRaw<OCRConfidence> {
    static constexpr std::array<EnumCase<OCRConfidence>, 3> cases{{
        {OCRConfidence::high, "high"},
        {OCRConfidence::medium, "medium"},
        {OCRConfidence::low, "low"},
    }};
};

struct ParsedDocument {
    std::optional<std::string> merchantOrPayer;  // the supplier (money out) or payer (money in)
    std::optional<double> amount;                // the document total, to the cent
    std::optional<Date> date;                    // local midnight of the document's day
    std::optional<std::string> category;         // absent only when the text had no lines
    bool isTaxDeductible = false;
    std::optional<double> gstAmount;  // the GST, tax or VAT printed; money out only
    std::optional<double> netAmount;  // a subtotal or total without GST printed beside the total
    OCRConfidence confidence = OCRConfidence::low;
    std::string rawText;  // the text as given

    const std::optional<std::string>& merchant() const { return merchantOrPayer; }

    bool operator==(const ParsedDocument&) const = default;
};

}  // namespace vorstel
