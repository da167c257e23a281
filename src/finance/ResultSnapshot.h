#pragma once
// ResultSnapshot: one whole calculated answer (tool, headline, shown rows), kept with the
// conversation so a later turn can show or explain it again. It is stale once the books' revision
// (AccountingStore::booksRevision) differs from the one it was calculated at; the stored key keeps
// its old name, "ledgerEntryCount".
//
// JSON form (a stored format, inside saved conversations), keys in this order:
//   "id" UUID text, "tool" the tool's raw text, "subject" text (left out when absent; missing or
//   null reads as absent), "headline" text, "lines" array of CalculationLine, "calculatedAt" a date
//   in the document's date form, "ledgerEntryCount" integer.
// Every key but "subject" is required.
//
// Thread-safety: plain values.

#include "finance/CalculationLine.h"
#include "finance/ToolName.h"
#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

struct ResultSnapshot {
    static constexpr std::string_view codingName = "ResultSnapshot";

    Uuid id;
    ToolName tool = ToolName::getSafeToSpend;
    std::optional<std::string> subject;
    std::string headline;
    std::vector<CalculationLine> lines;
    Date calculatedAt;
    std::int64_t ledgerEntryCount = 0;

    ResultSnapshot() = default;
    ResultSnapshot(Uuid id, ToolName tool, std::optional<std::string> subject, std::string headline,
                   std::vector<CalculationLine> lines, Date calculatedAt, std::int64_t ledgerEntryCount)
        : id(id),
          tool(tool),
          subject(std::move(subject)),
          headline(std::move(headline)),
          lines(std::move(lines)),
          calculatedAt(calculatedAt),
          ledgerEntryCount(ledgerEntryCount) {}

    // True when the books' revision moved since the calculation.
    bool isStale(std::int64_t currentLedgerCount) const { return ledgerEntryCount != currentLedgerCount; }

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("tool", tool);
        f.optional("subject", subject);
        f.required("headline", headline);
        f.required("lines", lines);
        f.required("calculatedAt", calculatedAt);
        f.required("ledgerEntryCount", ledgerEntryCount);
    }

    bool operator==(const ResultSnapshot&) const = default;
};

}  // namespace vorstel
