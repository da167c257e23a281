// Money in and out, and the recurring items: recording, editing and deleting.

#include "store/transactions/TransactionOperations.h"

#include "kit/Money.h"
#include "model/AccountingLedger.h"
#include "store/BookInvariants.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankLines.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/EntryTax.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorstel {

namespace {

// The amount, once rounded to cents, is above 0 and within what the journal holds; the date can
// be written.
std::optional<StoreRefusal> checkAmountAndDate(const Transaction& t) {
    if (!holdsOnlyFiniteNumbers(t)) return StoreRefusal::notFinite;
    auto cents = toCents(t.amount);
    if (!cents) return StoreRefusal::outOfRange;
    if (*cents <= 0) return StoreRefusal::notPositive;
    if (!std::isfinite(t.date.secondsSinceReference) || !LedgerIntegrity::unixMilliseconds(t.date))
        return StoreRefusal::outOfRange;
    return std::nullopt;
}

bool hasTooLongText(const Transaction& t) {
    return AccountingStore::anyTooLong({t.title, t.category, t.notes.value_or("")});
}

bool sameMoney(double a, double b) {
    auto ca = toCents(a);
    auto cb = toCents(b);
    return ca && cb && *ca == *cb;
}

bool isPaymentPosting(const Transaction& t) {
    return t.source == TransactionSource::billPayment || t.source == TransactionSource::invoiceSettlement ||
           t.source == TransactionSource::taxPayment;
}

// Whether the account is one of the books' accounts in use.
bool isOpenAccount(const AccountingStore& books, const Uuid& id) {
    for (const FinancialAccount& account : books.financialAccounts())
        if (account.id == id) return !account.archivedAt;
    return false;
}

// Money recorded while the books have an account in use moves one: the account the entry names,
// which must be one of the books' accounts in use, or the default account (AccountBalances). Money
// from the owner's personal funds never passed through the business's accounts.
std::optional<StoreRefusal> placeInAccount(const AccountingStore& books, Transaction& copy) {
    if (copy.paymentSource == PaymentSource::personal) {
        copy.setFinancialAccountId(std::nullopt);
        return std::nullopt;
    }
    if (const auto& named = copy.financialAccountId())
        return isOpenAccount(books, *named) ? std::nullopt : std::optional(StoreRefusal::unknownAccount);
    copy.setFinancialAccountId(AccountBalances(books).defaultAccount());
    return std::nullopt;
}

// An edited entry names one of the books' accounts in use, or the account it sat in already (which
// may have been archived since); one naming none stays in none, since an entry of books stored
// before entries named their account is counted in that account's opening balance. Money from the
// owner's personal funds leaves the account it named.
std::optional<StoreRefusal> keepInAccount(const AccountingStore& books, const Transaction& stored, Transaction& copy) {
    if (copy.paymentSource == PaymentSource::personal) {
        copy.setFinancialAccountId(std::nullopt);
        return std::nullopt;
    }
    const auto& named = copy.financialAccountId();
    if (!named || named == stored.financialAccountId()) return std::nullopt;
    return isOpenAccount(books, *named) ? std::nullopt : std::optional(StoreRefusal::unknownAccount);
}

// The checks of a new transaction and its journal entry (the prepared one, when given), but the
// read-only one; `copy` gets the book's currency and usage mode where it has none, and the entry's
// id.
Result<JournalEntry, StoreRefusal> checkedTransactionEntry(const AccountingStore& books, Transaction& copy,
                                                           std::optional<JournalEntry> journalEntry) {
    if (auto refused = checkAmountAndDate(copy)) return makeFailure(*refused);
    if (auto refused = refuseRecordDate(books, copy.date)) return makeFailure(*refused);
    if (hasTooLongText(copy)) return makeFailure(StoreRefusal::textTooLong);
    if (books.isLocked(copy.date)) return makeFailure(StoreRefusal::lockedPeriod);

    if (copy.currencyCode.empty()) copy.currencyCode = books.currencyCode();
    if (!copy.usageMode) copy.usageMode = books.currentBusiness().usageMode;
    if (auto refused = placeInAccount(books, copy)) return makeFailure(*refused);

    auto entry = journalEntry ? AccountingLedger::checked(std::move(*journalEntry))
                              : AccountingLedger::tryMakeTransactionJournalEntry(
                                    copy.id, copy.title.str(), copy.amount, copy.type, copy.category.str(), copy.date,
                                    copy.taxAmount.value_or(0), copy.taxInclusive, copy.currencyCode.str(),
                                    copy.paymentSource, EntryTax(books).reclaimsPurchaseTax());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    copy.journalEntryId = entry->id;
    return std::move(*entry);
}

// The change that reposts an ordinary transaction: the reversal of its posting entry (when the
// journal has it), then the new entry.
Result<BookChange, StoreRefusal> reposting(const AccountingStore& books, const Transaction& stored,
                                           const Transaction& edited) {
    Transaction copy = edited;
    if (copy.currencyCode.empty())
        copy.currencyCode = stored.currencyCode.empty() ? InternedText(books.currencyCode()) : stored.currencyCode;
    copy.usageMode =
        stored.usageMode ? stored.usageMode : std::optional<AppUsageMode>(books.currentBusiness().usageMode);
    copy.isDeleted = false;
    if (auto refused = keepInAccount(books, stored, copy)) return makeFailure(*refused);

    BookChange change;
    change.journalWrite = JournalWrite::nowOrKeep;
    change.learnReplaced = true;
    if (stored.journalEntryId) {
        if (auto original = books.findJournalEntry(*stored.journalEntryId)) {
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Reversal for edited transaction '" + stored.title.str() + "'", correctionDate(books));
            if (!reversal) return makeFailure(StoreRefusal::invalidEntry);
            change.journal.push_back(std::move(reversal).value());
        }
    }
    auto entry = AccountingLedger::tryMakeTransactionJournalEntry(
        copy.id, copy.title.str(), copy.amount, copy.type, copy.category.str(), copy.date, copy.taxAmount.value_or(0),
        copy.taxInclusive, copy.currencyCode.str(), copy.paymentSource, EntryTax(books).reclaimsPurchaseTax());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    copy.journalEntryId = entry->id;
    change.journal.push_back(std::move(entry).value());
    change.transactions.replaced.push_back(std::move(copy));
    return change;
}

// The payment's transaction takes only edits that leave its figures and its posting alone.
Transaction keptPosting(const Transaction& stored, const Transaction& edited) {
    Transaction kept = edited;
    kept.journalEntryId = stored.journalEntryId;
    kept.source = stored.source;
    kept.taxAmount = stored.taxAmount;
    kept.taxRate = stored.taxRate;
    kept.taxInclusive = stored.taxInclusive;  // with the tax, what the entry's amount holds
    kept.paymentSource = stored.paymentSource;
    kept.isDeleted = stored.isDeleted;
    return kept;
}

// Why the recurring item cannot be kept: an amount that is not a positive number of cents, a day
// outside 1…31 (the schedule would quietly fall on another day than the person set), a due date
// the journal cannot hold, or too long a text.
std::optional<StoreRefusal> recurringRefusal(const AccountingStore& books, const RecurringItem& item) {
    if (!std::isfinite(item.amount)) return StoreRefusal::notFinite;
    if (!(item.amount > 0)) return StoreRefusal::notPositive;
    if (!toCents(item.amount)) return StoreRefusal::outOfRange;
    if (item.dayOfMonth < 1 || item.dayOfMonth > 31) return StoreRefusal::dayOfMonthOutOfRange;
    if (item.dueDate)
        if (auto refused = refuseRecordDate(books, *item.dueDate)) return refused;
    if (AccountingStore::anyTooLong({item.name, item.category, item.frequency})) return StoreRefusal::textTooLong;
    return std::nullopt;
}

}  // namespace

Result<BookChange, StoreRefusal> transactionAddition(const AccountingStore& books, const Transaction& transaction,
                                                     std::optional<JournalEntry> journalEntry) {
    Transaction copy = transaction;
    auto entry = checkedTransactionEntry(books, copy, std::move(journalEntry));
    if (!entry) return makeFailure(entry.error());
    BookChange change;
    change.journal.push_back(std::move(entry).value());
    change.journalWrite = JournalWrite::nowOrKeep;
    change.transactions.putFirst.push_back(std::move(copy));
    return change;
}

Result<BookChange, StoreRefusal> transactionDeletion(const AccountingStore& books, const Uuid& id) {
    const auto slot = books.transactionSlot(id);
    if (!slot) return makeFailure(StoreRefusal::unknownId);
    Transaction transaction = books.transactions().stored(*slot);
    if (transaction.isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    if (books.isLocked(transaction.date)) return makeFailure(StoreRefusal::lockedPeriod);

    BookChange change;
    // Without its reversal stored, a deleted transaction would still count in the journal.
    change.journalWrite = JournalWrite::nowOrRefuse;
    if (transaction.journalEntryId) {
        if (auto original = books.findJournalEntry(*transaction.journalEntryId)) {
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Reversal for deleted transaction '" + transaction.title.str() + "'", correctionDate(books));
            if (!reversal) return makeFailure(StoreRefusal::invalidEntry);
            transaction.setReversalJournalEntryId(reversal->id);
            change.journal.push_back(std::move(reversal).value());
        }
    }
    transaction.isDeleted = true;
    change.transactions.replaced.push_back(std::move(transaction));
    // Statement lines matched to it go back to unmatched.
    change.reconciliationItems.replaced = BankLines(books).freedByDeleting({id});
    return change;
}

StoreResult TransactionOperations::addTransaction(const Transaction& transaction,
                                                  std::optional<JournalEntry> journalEntry) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    auto change = transactionAddition(store_, transaction, std::move(journalEntry));
    if (!change) return makeFailure(change.error());
    return store_.applyChange(std::move(change).value());
}

std::vector<StoreResult> TransactionOperations::addTransactions(const std::vector<Transaction>& transactions) {
    std::vector<StoreResult> results;
    results.reserve(transactions.size());
    if (auto refused = store_.refuseWhileReadOnly()) {
        results.assign(transactions.size(), makeFailure(*refused));
        return results;
    }
    BookChange change;
    change.journalWrite = JournalWrite::nowOrKeep;  // in posting order, as one add after another chains them
    change.journal.reserve(transactions.size());
    change.transactions.putFirst.reserve(transactions.size());
    for (const Transaction& transaction : transactions) {
        Transaction copy = transaction;
        auto entry = checkedTransactionEntry(store_, copy, std::nullopt);
        if (!entry) {
            results.push_back(makeFailure(entry.error()));
            continue;
        }
        results.push_back({});
        change.journal.push_back(std::move(entry).value());
        change.transactions.putFirst.push_back(std::move(copy));
    }
    if (change.transactions.empty()) return results;
    // The rows checked one by one go in together or not at all.
    if (auto applied = store_.applyChange(std::move(change)); !applied)
        for (StoreResult& result : results)
            if (result) result = makeFailure(applied.error());
    return results;
}

StoreResult TransactionOperations::addRepeating(const Transaction& transaction, const RecurringItem& repeat) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    auto change = transactionAddition(store_, transaction, std::nullopt);
    if (!change) return makeFailure(change.error());
    if (auto refused = recurringRefusal(store_, repeat)) return makeFailure(*refused);
    change->recurringItems.putLast.push_back(repeat);
    return store_.applyChange(std::move(change).value());
}

StoreResult TransactionOperations::updateTransaction(const Transaction& edited) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const auto slot = store_.transactionSlot(edited.id);
    if (!slot) return makeFailure(StoreRefusal::unknownId);
    const Transaction stored = store_.transactions().stored(*slot);
    // A deleted transaction's posting is already reversed; reposting it would count it again.
    if (stored.isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    if (auto refused = checkAmountAndDate(edited)) return makeFailure(*refused);
    if (edited.date != stored.date)
        if (auto refused = refuseRecordDate(store_, edited.date)) return makeFailure(*refused);
    if (hasTooLongText(edited)) return makeFailure(StoreRefusal::textTooLong);
    if (store_.isLocked(edited.date) || store_.isLocked(stored.date)) return makeFailure(StoreRefusal::lockedPeriod);

    if (isPaymentPosting(stored)) {
        if (!sameMoney(edited.amount, stored.amount) || edited.date != stored.date || edited.type != stored.type)
            return makeFailure(StoreRefusal::paymentPosting);
        Transaction kept = keptPosting(stored, edited);
        if (auto refused = keepInAccount(store_, stored, kept)) return makeFailure(*refused);
        BookChange change;
        change.transactions.replaced.push_back(std::move(kept));
        return store_.applyChange(std::move(change));
    }
    auto change = reposting(store_, stored, edited);
    if (!change) return makeFailure(change.error());
    return store_.applyChange(std::move(change).value());
}

StoreResult TransactionOperations::deleteTransaction(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const auto slot = store_.transactionSlot(id);
    if (!slot) return makeFailure(StoreRefusal::unknownId);
    const Transaction& transaction = store_.transactions().stored(*slot);
    if (transaction.isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    if (store_.isLocked(transaction.date)) return makeFailure(StoreRefusal::lockedPeriod);

    // A payment's transaction never goes alone: the record it paid would still say paid while the
    // journal says it is owed again.
    if (transaction.source == TransactionSource::billPayment) {
        std::optional<std::pair<Uuid, Uuid>> paid;  // the bill and its payment
        for (const Bill& bill : store_.bills())
            for (const BillPayment& payment : bill.payments)
                if (!paid && !payment.reversedAt && payment.transactionId == id) paid.emplace(bill.id, payment.id);
        if (paid) {
            auto reversed = BillOperations(store_).reverseBillPayment(paid->first, paid->second);
            return reversed ? StoreResult{} : makeFailure(storeRefusal(reversed.error()));
        }
    }
    auto change = transactionDeletion(store_, id);
    if (!change) return makeFailure(change.error());
    if (transaction.source == TransactionSource::invoiceSettlement)
        // One change: the invoice never says paid by a transaction the books no longer count.
        if (auto unpaid = invoiceWithoutPaymentBy(store_, id)) change->invoices.replaced.push_back(std::move(*unpaid));
    return store_.applyChange(std::move(change).value());
}

void TransactionOperations::deleteTransactions(const std::vector<std::size_t>& activePositions) {
    std::vector<Uuid> ids;
    {
        // Let go before the deletes: a view still held would make each of them change a copy.
        const NewestFirstView<Transaction> active = store_.activeTransactions();
        std::set<std::size_t> positions(activePositions.begin(), activePositions.end());
        for (std::size_t position : positions)
            if (position < active.size()) ids.push_back(active[position].id);
    }
    for (const auto& id : ids) (void)deleteTransaction(id);
}

StoreResult TransactionOperations::addRecurring(const RecurringItem& item) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = recurringRefusal(store_, item)) return makeFailure(*refused);
    BookChange change;
    change.recurringItems.putLast.push_back(item);
    return store_.applyChange(std::move(change));
}

StoreResult TransactionOperations::deleteRecurring(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    BookChange change;
    change.recurringItems.removed.push_back(id);
    return store_.applyChange(std::move(change));
}

StoreResult TransactionOperations::deleteRecurring(const std::vector<std::size_t>& positions) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    BookChange change;
    const auto& items = store_.recurringItems();
    for (std::size_t position : std::set<std::size_t>(positions.begin(), positions.end()))
        if (position < items.size()) change.recurringItems.removed.push_back(items[position].id);
    return store_.applyChange(std::move(change));
}

}  // namespace vorstel
