#pragma once
// ConfirmedFact: a figure an earlier answer established in a conversation ("Safe to spend" is
// "$1,240", from the records). The conversation context keeps them, so their JSON form is stored
// with every saved conversation. A fact has no identity of its own: two facts are equal when all
// five fields are.
//
// JSON form (a stored format, inside the saved conversation context), keys in this order:
//   "label" text, "value" text, "source" FigureSource raw text, "ledgerEntryCount" integer,
//   "recordedAt" a date in the document's date form.
// Every key is required; a source text outside FigureSource fails the fact.
//
// Thread-safety: plain values.

#include "finance/CalculationLine.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vorstel {

struct ConfirmedFact {
    static constexpr std::string_view codingName = "ConfirmedFact";

    std::string label;
    std::string value;  // the figure as shown
    FigureSource source = FigureSource::recorded;
    std::int64_t ledgerEntryCount = 0;  // the books' revision when it was recorded
    Date recordedAt;

    ConfirmedFact() = default;
    ConfirmedFact(std::string label, std::string value, FigureSource source, std::int64_t ledgerEntryCount,
                  Date recordedAt)
        : label(std::move(label)),
          value(std::move(value)),
          source(source),
          ledgerEntryCount(ledgerEntryCount),
          recordedAt(recordedAt) {}

    // True when the books' revision moved since it was recorded.
    bool isStale(std::int64_t againstLedgerCount) const { return ledgerEntryCount != againstLedgerCount; }

    template <class Fields>
    void coding(Fields& f) {
        f.required("label", label);
        f.required("value", value);
        f.required("source", source);
        f.required("ledgerEntryCount", ledgerEntryCount);
        f.required("recordedAt", recordedAt);
    }

    bool operator==(const ConfirmedFact&) const = default;
};

}  // namespace vorstel
