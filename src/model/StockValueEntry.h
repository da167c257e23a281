#pragma once
// makeStockValueEntry: the journal entry that brings Inventory Asset (1040) to the value the stock
// list gives after a change of stock the other entries do not book: an item's opening quantity at
// its cost (against Owner's Equity, 3010: stock the owner brought in), and a stocktake's
// difference, a quantity or cost edited by hand, an item taken off the list or the cents a
// weighted average cost rounds away (against Cost of Goods Sold, 5010, as the stock adjustment).
//
// Thread-safe: a plain function.

#include "kit/Date.h"
#include "model/AccountingLedger.h"

#include <string>

namespace vorstel {

enum class StockValueSource { openingStock, adjustment };

// `change` is the value Inventory moves by (above 0 raises it); the memo names what moved it.
// Refused (as JournalEntry::validate refuses) for a change that rounds to 0 cents or is not a
// number.
AccountingLedger::CheckedEntry makeStockValueEntry(double change, StockValueSource source, const std::string& memo,
                                                   Date date, const std::string& currencyCode);

}  // namespace vorstel
