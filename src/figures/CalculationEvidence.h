#pragma once
// CalculationEvidence: the records behind one figure the assistant shows (the evidence sheet),
// with how the figure was worked out. EvidenceItem is one of those records. Plain values made
// whole and compared field by field; the evidence lives in memory only and has no JSON form.
//
// An item's JSON form: {"id", "title", "subtitle", "amount", "date", "category", "source",
// "referenceNumber"}; "referenceNumber" is left out when absent and a missing key or null reads as
// absent; every other key is required. Dates take the date form of the enclosing document.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct EvidenceItem {
    static constexpr std::string_view codingName = "EvidenceItem";

    Uuid id;
    std::string title;
    std::string subtitle;
    double amount = 0;
    Date date;
    std::string category;
    std::string source;  // the kind of record, as its builder names it ("Manual", "Invoice", ...)
    std::optional<std::string> referenceNumber;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("title", title);
        f.required("subtitle", subtitle);
        f.required("amount", amount);
        f.required("date", date);
        f.required("category", category);
        f.required("source", source);
        f.optional("referenceNumber", referenceNumber);
    }

    bool operator==(const EvidenceItem&) const = default;
};

struct CalculationEvidence {
    Uuid id;
    std::string metricName;
    double summaryValue = 0;
    std::string formattedValue;
    std::string formulaExplanation;
    std::vector<EvidenceItem> items;  // in the order of the list they came from

    bool operator==(const CalculationEvidence&) const = default;
};

}  // namespace vorstel
