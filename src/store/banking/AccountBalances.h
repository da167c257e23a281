#pragma once
// AccountBalances: what each of the person's accounts holds, the one figure the accounts page, the
// cash position (and through it safe to spend, the widget and the balance sheet) all show.
//
// An account's balance is its own stored `balance` (what it held when it was added, moved since by
// transfers between accounts) plus every entry recorded into it less every entry paid from it:
// money in and out, statement rows imported into it, bill and invoice payments. Deleted entries
// count in none; an entry in another currency than the account's (an account naming none holds
// the book's) counts in none either. Books stored before entries named their account keep their
// balances as they were: those balances are the accounts' opening balances.
//
// The books' cash is what the accounts in use hold in the book's own currency: an archived
// account and one kept in another currency count in none (no rate turns the latter into the
// book's money). The journal's Cash & Bank is kept at this same figure (JournalCash).
//
// A read-only view like the figures: it keeps nothing between calls. The entries' sums come from
// the store's AccountEntrySums, kept up to date as entries are recorded, edited and deleted, so a
// balance costs a look-up per account, not a walk over the book. Thread-safety: as the store's
// const operations.

#include "kit/Uuid.h"
#include "model/FinancialAccount.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace vorstel {

class AccountingStore;

class AccountBalances {
public:
    explicit AccountBalances(const AccountingStore& books) : books_(books) {}

    // Each stored account's balance, rounded to cents, by id (archived accounts included).
    std::map<Uuid, double> all() const;
    // One account's balance; nothing for an id the books have no account with.
    std::optional<double> of(const Uuid& accountId) const;
    // What the accounts that count in the books' cash hold together, in cents.
    std::int64_t cashCents() const;
    // Whether the account counts in the books' cash: in use, and in the book's currency.
    static bool countsInCash(const FinancialAccount& account, std::string_view bookCurrency);
    // The account an entry goes into when it names none: the primary account when it is in use,
    // else the first account in use; nothing while the books have no account in use.
    std::optional<Uuid> defaultAccount() const;

private:
    std::int64_t centsOf(const FinancialAccount& account) const;

    const AccountingStore& books_;
};

}  // namespace vorstel
