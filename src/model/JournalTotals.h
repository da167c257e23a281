#pragma once
// JournalTotals: each account's debits and credits over the whole journal, in whole cents, kept
// as the journal grows so that figures over every entry (the trial balance, the tax accounts of
// the balance sheet, whether the books balance) read a few numbers per account instead of
// walking every posting.
//
// Built in one pass over a journal and extended entry by entry as entries are added as the
// newest; the store holds one beside its journal. Whole cents add up exactly in any order; a
// posting's amount is whole cents by construction (the entry builders round it), so the sums are
// the figures the amounts give. A journal that holds an amount that is not a whole number of
// cents (possible only in a hand-made document) or whose sums leave the exact range makes the
// totals inexact: figures then walk the journal as they always could.
//
// A value: safe to read from any thread while nobody extends it.

#include "kit/NewestFirst.h"
#include "model/JournalAccounts.h"
#include "model/JournalEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct AccountTotals {
    std::int64_t debitCents = 0;
    std::int64_t creditCents = 0;
    // The name a reader of the journal newest first meets last: the account's last posting in
    // the oldest entry that names it. Empty until a posting names the account.
    std::string accountName;
    bool posted = false;            // some posting names the account
    std::int64_t postings = 0;      // how many postings name it
    std::uint32_t namingEntry = 0;  // where the entry that names it is kept (NewestFirst::stored)

    bool operator==(const AccountTotals&) const = default;
};

class JournalTotals {
public:
    JournalTotals() = default;
    static JournalTotals of(const NewestFirst<JournalEntry>& journal);

    // Counts an entry that has just become the journal's newest.
    void addNewest(const JournalEntry& entry) { addNewest(entry, entryCount_); }
    // The same for an entry kept at `stored` in its journal, past every entry counted so far: for
    // totals over some of a journal's entries.
    void addNewest(const JournalEntry& entry, std::uint32_t stored);

    // False once a posting's amount was not a finite whole number of cents or a sum left the
    // exact range: the figures below are then not to be used.
    bool exact() const { return exact_; }
    // Every debit and every credit of the journal.
    std::int64_t debitCents() const { return debitCents_; }
    std::int64_t creditCents() const { return creditCents_; }

    const JournalAccounts& accounts() const { return accounts_; }
    // By account number (JournalAccounts); accounts no posting names have `posted` false.
    const std::vector<AccountTotals>& byAccount() const { return byAccount_; }
    // The account's totals, or nullptr when no posting names it.
    const AccountTotals* find(std::string_view accountId) const;

private:
    // Adds the totals of entries kept after every entry these count.
    void addLater(JournalTotals later);

    JournalAccounts accounts_;
    std::vector<AccountTotals> byAccount_;
    std::int64_t debitCents_ = 0;
    std::int64_t creditCents_ = 0;
    bool exact_ = true;
    std::uint32_t entryCount_ = 0;           // where the next entry is kept, unless told
    std::vector<std::uint32_t> newInEntry_;  // scratch of addNewest: accounts first named by its entry
};

}  // namespace vorstel
