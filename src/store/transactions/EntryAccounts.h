#pragma once
// EntryAccounts: the two sides of a money-in or money-out entry as the person reads them on a card
// before it is recorded: where the money moved (the person's own account the entry will sit in, by
// its name; while the books have no account, the account of the chart the money side posts to, or
// the owner's equity for money from personal funds) and the account of the chart its category
// books to, by name ("Everyday" and "Meals & Entertainment"). Both come from the change the store
// would make of the entry (transactionAddition): the account it is placed in and the journal entry
// it posts, so a card names what the commit posts.
//
// A read-only view like the figures. Thread-safety: as the store's const operations.

#include "model/Transaction.h"

#include <string>

namespace vorstel {

class AccountingStore;

class EntryAccounts {
public:
    // Nothing (both texts empty) for an entry the store would refuse.
    static EntryAccounts of(const AccountingStore& books, const Transaction& entry);

    std::string money;     // where the money moved
    std::string category;  // what it was for (money out) or from (money in)
    // "Everyday → Meals & Entertainment" for money out, "Everyday ← Sales" for money in; empty
    // when the store would refuse the entry.
    std::string line(TransactionType type) const;
};

}  // namespace vorstel
