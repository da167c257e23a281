#pragma once
// AccountBalances: what each of the person's accounts holds, the one figure the accounts page, the
// cash position (and through it safe to spend, the widget and the balance sheet) all show.
//
// An account's balance is its own stored `balance` (what it held when it was added, moved since by
// transfers between accounts) plus every entry recorded into it less every entry paid from it:
// money in and out, statement rows imported into it, bill and invoice payments. Deleted entries
// count in none; an entry in another currency than the account's counts in none either. Books
// stored before entries named their account keep their balances as they were: those balances are
// the accounts' opening balances.
//
// A read-only view like the figures: it keeps nothing between calls. The entries' sums come from
// the store's AccountEntrySums, kept up to date as entries are recorded, edited and deleted, so a
// balance costs a look-up per account, not a walk over the book. Thread-safety: as the store's
// const operations.

#include "kit/Uuid.h"
#include "model/FinancialAccount.h"

#include <map>
#include <optional>

namespace vorstel {

class AccountingStore;

class AccountBalances {
public:
    explicit AccountBalances(const AccountingStore& books) : books_(books) {}

    // Each stored account's balance, rounded to cents, by id (archived accounts included).
    std::map<Uuid, double> all() const;
    // One account's balance; nothing for an id the books have no account with.
    std::optional<double> of(const Uuid& accountId) const;
    // The account an entry goes into when it names none: the primary account when it is in use,
    // else the first account in use; nothing while the books have no account in use.
    std::optional<Uuid> defaultAccount() const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
