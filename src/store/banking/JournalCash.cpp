/*
 * Keeps the accounts' cash and the journal's Cash & Bank in step from either side. balancingEntry
 * takes the gap between the two, in whole cents, and turns it into an entry dated by
 * balancingDate; accountMovedBy works the other way, carrying an entry's cash movement over to an
 * account. Both only return what should change, so nothing moves until the caller applies it to
 * the books.
 */
#include "store/banking/JournalCash.h"

#include "kit/DateSpan.h"
#include "kit/Money.h"
#include "model/ChartOfAccounts.h"
#include "model/OwnerEquityEntry.h"
#include "store/AccountingStore.h"
#include "store/banking/AccountBalances.h"
#include "store/closing/PeriodCloseOperations.h"

#include <string>
#include <vector>

namespace vorstel {

std::optional<std::int64_t> JournalCash::cents() const {
    const JournalTotals& totals = books_.journalTotals();
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    if (!totals.exact() || !foreign.totals().exact()) return std::nullopt;
    const std::string_view cash = CanonicalCOA::cash().id;
    const AccountTotals* all = totals.find(cash);
    // No posting on the account is a known 0, not an unknown sum, so balancingEntry can still
    // bring in all the accounts' cash.
    if (all == nullptr) return 0;
    const AccountTotals counted = foreign.counted(*all, cash);
    return counted.debitCents - counted.creditCents;
}

std::optional<JournalEntry> JournalCash::balancingEntry() const {
    if (books_.financialAccounts().empty()) return std::nullopt;
    const auto journal = cents();
    if (!journal) return std::nullopt;
    // What the journal lacks: accounts at 1500.00 against a journal at 1200.00 give 30000, the
    // reverse -30000.
    const std::int64_t moved = AccountBalances(books_).cashCents() - *journal;
    if (moved == 0) return std::nullopt;

    return makeOwnerEquityEntry(CanonicalCOA::cash(), moved, balancingDate(), kAccountBalancesMemo,
                                books_.currencyCode());
}

Date JournalCash::balancingDate() const {
    // A later balancing entry (a balance changed by hand, an account archived) is a change of the
    // day it is made.
    Date start = books_.currentBusiness().createdAt;
    for (const JournalEntry& entry : books_.journalEntries()) {
        // The memo alone tells a first balancing entry from a later one, so with different text
        // the next entry would be dated back to the first day again.
        if (entry.memo.view() == kAccountBalancesMemo) return correctionDate(books_);
        if (entry.date < start) start = entry.date;
    }
    if (const auto earliest = books_.activeRecords().earliestIn(DateSpan{Date{-1e12}, Date{1e12}, true}))
        if (*earliest < start) start = *earliest;
    const Calendar& calendar = books_.calendar();
    const Date now = books_.clock().now();
    const Date day = calendar.startOfDay(start);
    // The books' starting balances: at the start of their first day, so the balance sheet as at any
    // day since holds them; a closed period takes nothing more, so then the first open day.
    if (day > now) return correctionDate(books_);
    if (!books_.isLocked(day)) return day;
    // Closed through 31 March gives 1 April, unless that is still to come.
    const Date open = calendar.addingDays(calendar.startOfDay(*books_.extras().lockedThrough), 1);
    return open > now ? correctionDate(books_) : open;
}

std::optional<FinancialAccount> JournalCash::accountMovedBy(const JournalEntry& entry) const {
    const std::string_view cash = CanonicalCOA::cash().id;
    std::int64_t moved = 0;
    for (const JournalPosting& posting : entry.postings) {
        if (posting.accountId() != cash) continue;
        const std::int64_t cents = toCents(posting.amount).valueOr(0);
        moved += posting.direction == BalanceDirection::debit ? cents : -cents;
    }
    if (moved == 0) return std::nullopt;
    const auto into = AccountBalances(books_).defaultAccount();
    if (!into) return std::nullopt;
    for (const FinancialAccount& account : books_.financialAccounts()) {
        if (account.id != *into) continue;
        FinancialAccount changed = account;
        // Added in cents: a 50.00 debit and a 20.00 credit turn a balance of 100.00 into 130.00.
        changed.balance = fromCents(toCents(account.balance).valueOr(0) + moved);
        return changed;
    }
    return std::nullopt;
}

}  // namespace vorstel
