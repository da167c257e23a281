#pragma once
// BillDraftWriter: what the bill batch import needs of the books: saving a draft bill and attaching
// a stored file to it. The accounting store implements it with its bill operations; tests use a
// list in memory.
//
// Thread-safety: main thread only, like the store.

#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/Bill.h"

#include <optional>
#include <string>

namespace vorstel {

class BillDraftWriter {
public:
    virtual ~BillDraftWriter() = default;

    // Saves `bill` as a draft (its lifecycle set to draft): a bill whose id the books do not hold
    // goes first in the list, one whose id they hold replaces it. Refused, changing nothing, when
    // the stored bill of that id is no longer a draft. On success the books are saved (debounced)
    // and the bill comes back as stored; a refusal gives the sentence that says why.
    virtual Result<Bill, std::string> saveBillDraft(const Bill& bill) = 0;

    // Appends `filename` (a name the receipt store returned) to the attachments of the bill with
    // that id and saves the books; does nothing when no bill has that id.
    virtual void attachToBill(const Uuid& billId, const std::string& filename) = 0;

    // A stored bill that `bill` may repeat (the same supplier and number, or the same supplier,
    // day and total, as a posted bill), or nothing.
    virtual std::optional<Bill> possibleDuplicate(const Bill& bill) const = 0;
};

}  // namespace vorstel
