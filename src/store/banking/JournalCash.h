#pragma once
// JournalCash: the journal's Cash & Bank (account 1010) in the book's own currency, and the entry
// that keeps it at the cash the person's accounts hold.
//
// Once the books have an account, their cash is what the accounts hold (AccountBalances). Most of
// what moves an account posts the same movement to Cash & Bank: money in and out, bill and invoice
// payments, deletions and edits. What does not is brought in by one balancing entry against
// Owner's Equity: an account's starting balance, a balance changed by hand, an account archived
// (its money no longer counts) or restored, a transfer into or out of an account kept in another
// currency, and an edit of an entry that sits in no account in use (one recorded before the books
// had accounts, whose money the accounts' starting balances already hold). Books stored before the
// journal carried the accounts' balances get theirs when they are opened. So the balance sheet's
// Cash & Bank, the cash flow's closing balance and every screen's cash are one figure.
//
// Read-only over the store; on the main thread, as the store's const operations.

#include "model/FinancialAccount.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorstel {

class AccountingStore;

class JournalCash {
public:
    explicit JournalCash(const AccountingStore& books) : books_(books) {}

    // The memo of the balancing entries.
    static constexpr std::string_view kAccountBalancesMemo = "Account balances";

    // Debits less credits on Cash & Bank over the entries in the book's currency, in cents; none
    // when the journal's sums are not exact (a posting of a part of a cent).
    std::optional<std::int64_t> cents() const;
    // The entry that brings Cash & Bank to what the accounts hold; none while the books have no
    // account, when the two agree, or when the journal's sums are not exact. The first such entry
    // brings in the accounts' starting balances: it is dated at the start of the books' first day
    // (the earliest of the day the business was set up, its journal's entries and its
    // transactions), so a balance sheet as at any earlier day still holds them. Every later one is
    // a change made now. Either is moved to the first open day when its date is in the closed
    // period (balancingDate). Books whose starting balances were brought in on the day they were
    // made keep that entry as it is: the journal is never rewritten.
    std::optional<JournalEntry> balancingEntry() const;
    // For an entry posted by hand: the account money goes into when an entry names none
    // (AccountBalances::defaultAccount) with the entry's movement of Cash & Bank added to its
    // balance, so the accounts' cash moves as the journal's does; none when the entry leaves Cash &
    // Bank as it was or no account is in use.
    std::optional<FinancialAccount> accountMovedBy(const JournalEntry& entry) const;

private:
    Date balancingDate() const;

    const AccountingStore& books_;
};

}  // namespace vorstel
