#pragma once
// NeedsReviewItem: one captured entry a person should look at before it reaches the books: what
// was read (title, amount, date), the category proposed for it, how sure capture was and why it
// needs a look. Only `isResolved` changes after the item is made.
//
// JSON form (one object of the queue's stored array; key order carries no meaning):
//   {"id": UUID text, "source": ReviewItemSource text, "title": text, "amount": number,
//    "date": seconds since 2001-01-01 UTC, "suggestedCategory": text, "confidenceScore": number,
//    "reason": text, "rawData": text (left out when absent), "isResolved": bool}
// Every key but "rawData" is required; a source text that is none of the five fails the item.
//
// Thread-safety: a plain value.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// Where a queued item came from.
enum class ReviewItemSource { ocr, bankImport, voice, reconciliation, categoryInference };

template <>
struct EnumRaw<ReviewItemSource> {
    static constexpr std::array<EnumCase<ReviewItemSource>, 5> cases{{
        {ReviewItemSource::ocr, "Receipt Scan"},
        {ReviewItemSource::bankImport, "Bank CSV Import"},
        {ReviewItemSource::voice, "Voice Entry"},
        {ReviewItemSource::reconciliation, "Bank Reconciliation"},
        {ReviewItemSource::categoryInference, "Category Suggestion"},
    }};
};

struct NeedsReviewItem {
    static constexpr std::string_view codingName = "NeedsReviewItem";

    Uuid id;
    ReviewItemSource source = ReviewItemSource::ocr;
    std::string title;
    double amount = 0;  // currency units, as read
    Date date;
    std::string suggestedCategory;
    double confidenceScore = 0;
    std::string reason;
    std::optional<std::string> rawData;  // the captured text, when there is one
    bool isResolved = false;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("source", source);
        f.required("title", title);
        f.required("amount", amount);
        f.required("date", date);
        f.required("suggestedCategory", suggestedCategory);
        f.required("confidenceScore", confidenceScore);
        f.required("reason", reason);
        f.optional("rawData", rawData);
        f.required("isResolved", isResolved);
    }

    bool operator==(const NeedsReviewItem&) const = default;
};

}  // namespace vorstel
