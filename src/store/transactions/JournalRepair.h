#pragma once
// What opening the books puts right when a crash came between a journal append and the state
// write (JournalRepair.cpp says how each case is read): decided over the read-only view, for the
// store to make once the books are known to be writable.

#include "kit/Uuid.h"
#include "store/BookChange.h"

#include <vector>

namespace vorstel {

class AccountingStore;

struct JournalRepair {
    // Transactions, invoices and bills whose records contradict their own journal entries: the
    // books were changed outside Vorstel, nothing is put right, and they open read-only.
    std::vector<Uuid> contradicting;
    // Otherwise what is put right: the reversals of left-over entries (stored at once, or nothing
    // changes), the transactions restored, taking a newer entry or marked deleted, and the
    // statement lines a deleted one frees. Empty when the books agree with the journal.
    BookChange change;
};

JournalRepair journalRepair(const AccountingStore& books);

}  // namespace vorstel
