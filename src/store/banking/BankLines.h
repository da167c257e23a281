#pragma once
// BankLines: the statement lines of one entry, the free lines that could be its line, and the
// existing entry to propose for a statement row. Recording, removing and linking lines are
// BankingOperations.
//
// A read-only view like the figures: it holds a reference to the store and keeps nothing between
// calls. Thread-safety: as the store's const operations.

#include "model/FinancialAccount.h"
#include "model/Transaction.h"

#include <optional>
#include <set>
#include <vector>

namespace vorstel {

class AccountingStore;

// Two amounts match when they differ by less than one cent. Judged in hundredths of a cent as
// whole numbers so that 0.009 apart matches and 0.01 apart does not, whatever binary rounding does
// to the difference of the doubles.
bool withinOneCent(double a, double b);

class BankLines {
public:
    explicit BankLines(const AccountingStore& books) : books_(books) {}

    // The statement line linked to the transaction, whatever its state.
    std::optional<ReconciliationItem> bankLine(const Uuid& transactionId) const;
    // Unmatched lines of the same direction whose amount is within 0.01 (strictly) of `amount`.
    std::vector<ReconciliationItem> unmatchedBankLines(TransactionType type, double amount) const;
    // The lines matched to any of these transactions as they become once those are deleted:
    // unmatched again, explained by AccountingStore::kUnlinkedExplanation.
    std::vector<ReconciliationItem> freedByDeleting(const std::vector<Uuid>& transactionIds) const;
    // An existing entry to propose for a statement row: the first active transaction, in list
    // order, of that type, within a cent of `amount`, not itself imported from a statement, not
    // linked to any line nor in `excluding`, and at most 3 whole days (elapsed, not calendar days)
    // from `date`. Nothing when none qualifies. Looked up by direction, amount and date in an index
    // the store keeps until the next change of what it indexes, so asking for every row of a long
    // statement does not walk the transactions per row.
    std::optional<Transaction> bankMatchCandidate(Date date, double amount, TransactionType type,
                                                  const std::set<Uuid>& excluding) const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
