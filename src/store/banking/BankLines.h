#pragma once
// BankLines: the statement lines of one entry, and the free lines that could be its line.
// Recording, removing and linking lines are BankingOperations; proposing an existing entry for a
// statement row is AccountingStore::bankMatchCandidate.
//
// A read-only view like the figures: it holds a reference to the store and keeps nothing between
// calls. Thread-safety: as the store's const operations.

#include "model/FinancialAccount.h"
#include "model/Transaction.h"

#include <optional>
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

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
