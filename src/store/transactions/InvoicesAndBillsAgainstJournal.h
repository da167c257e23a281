#pragma once
// Invoices and bills held against the journal entries that post them, as opening holds the
// transactions (JournalRepair.cpp): what an invoice charges and its tax against its issue entry,
// what a posted bill owes and its tax against its posting entry, and each payment they count
// against the transaction that records its money. A record that says otherwise was changed
// outside Vorstel.

#include "kit/Uuid.h"
#include "model/JournalEntry.h"

#include <unordered_map>
#include <vector>

namespace vorstel {

class AccountingStore;

// The invoices and bills of `books` that contradict the journal, invoices first, each list in the
// records' order. `reversalOf` maps an entry's id to a reversal of it: an entry reversed is not
// held against (a crash between an amendment's or a void's entries and the records leaves the
// records one step behind, which is no contradiction). Reads only; safe beside other readers.
std::vector<Uuid> invoicesAndBillsContradictingJournal(const AccountingStore& books,
                                                       const std::unordered_map<Uuid, const JournalEntry*>& reversalOf);

}  // namespace vorstel
