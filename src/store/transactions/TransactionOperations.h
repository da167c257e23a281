#pragma once
// Money in and out, and the recurring items: recording, editing and deleting. Each operation either
// changes nothing and returns the refusal, or makes its change in one change of the books and
// saves once. While the books are read-only every one is refused with readOnly before any other
// check.
//
// The journal stays append-only: an add posts one entry, an edit posts a reversal of the posting
// entry and a new entry, a delete posts a reversal and marks the transaction deleted. Every entry
// is built and checked (JournalEntry::validate) before anything changes.

#include "store/AccountingStore.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class TransactionOperations {
public:
    explicit TransactionOperations(AccountingStore& store) : store_(store) {}

    // Posts one journal entry (the prepared one, when given) and puts the transaction first.
    StoreResult addTransaction(const Transaction& transaction, std::optional<JournalEntry> journalEntry = std::nullopt);
    // addTransaction for many new transactions at once (a statement's rows): each is checked and
    // posted as addTransaction would, in the order given, so the last comes first in the list, but
    // the journal is written in one database transaction and the lists, their watchers and the save
    // are touched once. One result a transaction, in the order given.
    std::vector<StoreResult> addTransactions(const std::vector<Transaction>& transactions);
    // A new transaction and the recurring item that repeats it, in one change: both go in, or
    // neither does and the refusal of either is returned.
    StoreResult addRepeating(const Transaction& transaction, const RecurringItem& repeat);
    // Reposts an ordinary transaction (reversal dated now, then the new entry); a bill payment or
    // invoice settlement takes only changes that leave its amount, date and type alone.
    StoreResult updateTransaction(const Transaction& edited);
    // Posts the reversal, marks the transaction deleted and frees matched bank lines. The
    // transaction of a bill or invoice payment takes its payment with it, as reversing the payment
    // does: the bill's payment is reversed (reverseBillPayment), the invoice's payment is taken off
    // and its paid amount and status follow, so the record owes that money again.
    StoreResult deleteTransaction(const Uuid& id);
    // Deletes the transactions at these positions of activeTransactions() as they stand now.
    void deleteTransactions(const std::vector<std::size_t>& activePositions);
    StoreResult addRecurring(const RecurringItem& item);
    StoreResult deleteRecurring(const Uuid& id);
    StoreResult deleteRecurring(const std::vector<std::size_t>& positions);

    // Bookkeeping about an entry, not money (TransactionBookkeeping.cpp): review marks and receipt
    // links change the transaction alone, with no journal entry, no edit history and no
    // closed-period test.

    // Sets (now) or clears the reviewed mark of each listed transaction; unknown ids are skipped.
    // Saves once afterwards, also for an empty list.
    StoreResult setReviewed(bool reviewed, const std::vector<Uuid>& ids);
    // Stores or clears the receipt file name of a transaction and deletes the old file when no
    // transaction or bill refers to it any more. An unknown id changes nothing.
    StoreResult setReceipt(std::optional<std::string> fileName, const Uuid& transactionId);
    // Renames an expense category (the new name trimmed of spaces and tabs) through updateTransaction
    // for every expense in it that is not deleted, and moves its budget unless the new name has one.
    // Entries the update refuses (a closed period) keep the old name: the result is how many did,
    // for the screens to say so. Refused for a blank new name; the same name changes nothing (0).
    Result<std::size_t, StoreRefusal> renameCategory(const std::string& oldName, const std::string& newName);
    // One more use of a category the person typed in, for the learning memory (when there is one).
    // Not a change of the books: nothing is refused, checked or saved.
    void recordCategoryUsage(std::string_view category, TransactionType type);

private:
    AccountingStore& store_;
};

// The change addTransaction makes, for an operation that records a transaction among other
// changes: its checks but the read-only one, then its journal entry (the prepared one, when given)
// written at once (JournalWrite::nowOrKeep) and the transaction put first.
Result<BookChange, StoreRefusal> transactionAddition(const AccountingStore& books, const Transaction& transaction,
                                                     std::optional<JournalEntry> journalEntry);
// The change that deletes a transaction without looking for a payment, as an operation that
// deletes one among other changes needs it: its checks but the read-only one (unknownId,
// alreadyDeleted, lockedPeriod, invalidEntry), the reversal written at once or the change refused
// (JournalWrite::nowOrRefuse), the deleted mark and the statement lines it frees.
Result<BookChange, StoreRefusal> transactionDeletion(const AccountingStore& books, const Uuid& id);

}  // namespace vorstel
