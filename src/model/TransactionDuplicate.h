#pragma once
// The one rule for recording an entry again ("Duplicate" on the transactions page, in its drawer
// and in the activity list's detail sheet).

#include "kit/Date.h"
#include "model/Transaction.h"

namespace vorstel {

// A fresh entry made from `original` for the person to record again: a new id, dated `now`, with
// the same title, amount, type, category, tax figures, notes, source, payment source, usage mode and
// currency. What belonged to the original alone stays behind: its journal and reversal links, the
// deleted mark, the receipt file, the review mark, every correction (the previous and original
// amounts, the edit history, the corrected-from link and flag) and the friends' shares of a split.
Transaction duplicateOf(const Transaction& original, Date now);

}  // namespace vorstel
