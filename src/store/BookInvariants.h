#pragma once
// The rules that hold across the records of the books, checked on every change before it is made
// (AccountingStore::applyChange): each journal entry balances; a record's journal link names an
// entry of the journal; an invoice's paid amount is the sum of its payments, and no payment a
// record counts points at a deleted transaction; nothing posted is dated in the closed period;
// every amount is a finite number.

#include "store/AccountingStore.h"
#include "store/BookChange.h"

#include <optional>

namespace vorstel {

// Why the books would break a rule once `change` is made; nothing when they would not.
std::optional<StoreRefusal> refuseChange(const AccountingStore& books, const BookChange& change);

// Why `date` cannot go on a new record: not a moment the journal can hold, or outside the
// calendar years kEarliestYear…kLatestYear. Nothing when it can.
std::optional<StoreRefusal> refuseRecordDate(const AccountingStore& books, Date date);

// Every number of the transaction can be written to the books (a NaN anywhere would make every
// later snapshot write fail).
bool holdsOnlyFiniteNumbers(const Transaction& transaction);

}  // namespace vorstel
