#pragma once
// CategorySuggester: what the statement reader asks of the assistant's category memory. The
// language service answers it in the application; tests answer it from a table.
//
// An answer is always a category name. Callers rely on three exact names: "Other" (money out that
// matched nothing), "Sales" (money in that matched nothing) and "Refund".
//
// Thread-safety: called on the thread that runs the parse, one call at a time. An implementation
// bound to the main thread must be given to the parser from that thread only.

#include "kit/NewestFirstView.h"
#include "language/CategorySuggestion.h"
#include "model/Transaction.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class CategorySuggester {
public:
    virtual ~CategorySuggester() = default;
    // The category for a merchant or payer name as money of `type`, given the books' earlier entries.
    virtual CategorySuggestion suggestCategory(std::string_view text, TransactionType type,
                                               const NewestFirstView<Transaction>& history) = 0;
};

// Answers as the memory answers a merchant it has never seen: "Other" (deductible) for money out,
// "Sales" for money in. For readings that are only judged, never shown.
class UnknownMerchantCategories final : public CategorySuggester {
public:
    CategorySuggestion suggestCategory(std::string_view, TransactionType type,
                                       const NewestFirstView<Transaction>&) override {
        return type == TransactionType::expense ? CategorySuggestion{"Other", true, false}
                                                : CategorySuggestion{"Sales", false, false};
    }
};

}  // namespace vorstel
