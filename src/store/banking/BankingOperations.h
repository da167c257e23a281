#pragma once
// The person's own money accounts, transfers between them, and the statement lines of those
// accounts: recording and removing lines, and linking and unlinking them to entries. Each operation
// either changes nothing and returns the refusal (and saves nothing), or makes all its changes in one
// change of the books and saves once. While the books are read-only every one is refused with
// readOnly before any other check. Only a transfer posts to the journal or consults the closed
// period.

#include "store/AccountingStore.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class BankingOperations {
public:
    explicit BankingOperations(AccountingStore& store) : store_(store) {}

    // Appends the account. Refused: a balance that is not a number (notFinite) or beyond whole
    // cents (outOfRange); a balance may be below 0 (an overdrawn or card account).
    StoreResult addFinancialAccount(const FinancialAccount& account);
    // Replaces the account with the same id (unknownId without one); the balance as for adding.
    StoreResult updateFinancialAccount(const FinancialAccount& account);
    // Moves the amount, rounded to cents, between two of the user's own accounts and posts the
    // transfer entry: its two postings are both on Cash & Bank (1010), named after the accounts, so
    // no chart total changes. The entry is put first in the journal; the next save stores it.
    // Succeeds exactly when it was recorded.
    StoreResult recordInternalTransfer(const Uuid& fromAccountId, const Uuid& toAccountId, double amount, Date date);
    // Sets a statement line's state and its matched transaction (cleared when none is given).
    StoreResult reconcileItem(const Uuid& itemId, ReconciliationState state, std::optional<Uuid> matchedTxId);
    // Links an unmatched line to a transaction that has no line yet (confirmed by the person).
    StoreResult matchBankLine(const Uuid& lineId, const Uuid& transactionId);
    // Returns the line the person linked to the transaction to unmatched.
    StoreResult unmatchBankLine(const Uuid& transactionId);
    // Appends a line for a statement row linked to `linkedTo` (confirmed by the person when
    // `existing`, else made from the row), amount rounded to cents. The line belongs to the
    // statement's account; without one, to the first bank account, or the all-zero id when the book
    // has none. An account id that names no account of the book is refused (unknownId), an amount
    // that is not a number (notFinite), beyond whole cents (outOfRange) or below 0 (notPositive).
    Result<Uuid, StoreRefusal> recordBankLine(Date date, std::string text, double amount, TransactionType type,
                                              const Uuid& linkedTo, bool existing,
                                              std::optional<Uuid> statementAccount = std::nullopt);
    // Appends a line for a statement row that moved money between the person's own accounts: no
    // entry stands for it, and its state is `transfer`. Refused as recordBankLine refuses.
    Result<Uuid, StoreRefusal> recordTransferLine(Date date, std::string text, double amount, TransactionType type,
                                                  std::optional<Uuid> statementAccount = std::nullopt);
    // Removes the lines with these ids, keeping the order of the rest; saves unless `ids` is empty.
    StoreResult removeBankLines(const std::vector<Uuid>& ids);

private:
    // A line of a statement row in `state`, matched to `linkedTo` when given.
    Result<Uuid, StoreRefusal> recordLine(Date date, std::string text, double amount, TransactionType type,
                                          ReconciliationState state, std::optional<Uuid> linkedTo,
                                          std::string_view explanation, std::optional<Uuid> statementAccount);

    AccountingStore& store_;
};

}  // namespace vorstel
