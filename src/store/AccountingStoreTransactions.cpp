// Recording, editing and deleting money in and out, and the recurring items.
//
// The journal stays append-only: an add posts one entry, an edit posts a reversal of the posting
// entry and a new entry, a delete posts a reversal and marks the transaction deleted. Every entry
// is built and checked (JournalEntry::validate) before anything changes, so a change either
// happens whole or not at all.
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "model/AccountingLedger.h"
#include "store/BookInvariants.h"
#include "store/bills/BillOperations.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorstel {

namespace {

// Keeps the transaction list and the journal in step: a change is checked and its journal entries
// are built first, and only then are the two touched. Adds and edits write the journal themselves,
// then update the lists in memory, notify and save. Deletes gather the same steps in a BookChange
// and hand it to applyChange, except that a bill payment goes through BillOperations. A
// transaction's journalEntryId is the link between the two sides, since it names the entry that a
// later edit or delete must reverse. Recurring items share the read-only check and some limits but
// post nothing to the journal.
constexpr std::string_view kAccountingStoreTransactionsArea = "AccountingStore";

// The amount, once rounded to cents, is above 0 and within what the journal holds; the date can
// be written.
std::optional<StoreRefusal> checkAmountAndDate(const Transaction& t) {
    // Tested before the conversion to cents, so NaN or infinity is reported as notFinite and not
    // as outOfRange.
    if (!holdsOnlyFiniteNumbers(t)) return StoreRefusal::notFinite;
    auto cents = toCents(t.amount);
    if (!cents) return StoreRefusal::outOfRange;
    // Judged on the cents, not on the raw amount: 0.004 comes to 0 cents and is refused although
    // it is above zero.
    if (*cents <= 0) return StoreRefusal::notPositive;
    if (!std::isfinite(t.date.secondsSinceReference) || !LedgerIntegrity::unixMilliseconds(t.date))
        return StoreRefusal::outOfRange;
    return std::nullopt;
}

// Missing notes count as empty text. The temporary made by value_or lives until the whole
// expression ends, so the view of it is still valid inside anyTooLong.
bool hasTooLongText(const Transaction& t) {
    return AccountingStore::anyTooLong({t.title, t.category, t.notes.value_or("")});
}

// Compares whole cents, so 10.1 and 10.1000001 are the same money. An amount that has no value in
// cents equals nothing, not even itself, which makes updateTransaction treat it as changed.
bool sameMoney(double a, double b) {
    auto ca = toCents(a);
    auto cb = toCents(b);
    return ca && cb && *ca == *cb;
}

// Marks the transactions whose amount, date and type updateTransaction will not let change,
// because a bill or an invoice counts on them.
bool isPaymentPosting(const Transaction& t) {
    return t.source == TransactionSource::billPayment || t.source == TransactionSource::invoiceSettlement;
}

// Why a bill payment's reversal was refused, as the refusal of the delete that asked for it.
StoreRefusal refusalOf(const BillStoreError& error) {
    // Three kinds have a matching refusal; any other kind is reported as journalWriteFailed.
    switch (error.kind) {
        case BillStoreErrorKind::readOnly: return StoreRefusal::readOnly;
        case BillStoreErrorKind::periodLocked: return StoreRefusal::lockedPeriod;
        case BillStoreErrorKind::notFound: return StoreRefusal::unknownId;
        default: return StoreRefusal::journalWriteFailed;
    }
}

}  // namespace

// Looks among the entries in memory first and reads the database only when the id is not there. A
// failed read gives the same empty result as an entry that is not found.
std::optional<JournalEntry> AccountingStore::findJournalEntry(const Uuid& id) const {
    if (const auto slot = journalSlots_.find(id, journalEntries())) return journalEntries().stored(*slot);
    auto stored = services_.database->fetchJournalEntry(id, currencyCode());
    if (!stored) return std::nullopt;
    return stored.value();
}

// Calls journalEdited once for the whole batch, after all of its entries are in place.
void AccountingStore::prependJournalEntries(const std::vector<JournalEntry>& newestFirst) {
    journalPrepended(newestFirst);
    journalEdited();
}

// The list comes newest first but is walked from its end, because addNewest must receive the
// oldest entry first. Given {new posting, reversal}, the reversal is added first and the new
// posting ends up newest.
void AccountingStore::journalPrepended(const std::vector<JournalEntry>& newestFirst) {
    auto& journal = editable(journalEntries_);
    for (auto entry = newestFirst.rbegin(); entry != newestFirst.rend(); ++entry) {
        journal.addNewest(*entry);
        // Must follow addNewest: the newest entry is stored last, so size() - 1 is the slot of the
        // entry just added. With 5 entries already stored, the next one gets slot 5.
        journalSlots_.assign(entry->id, journal.size() - 1, journal);
        journalTotals_.addNewest(*entry);
        // An entry of a foreign transaction already kept apart: kept apart again on first use.
        if (foreignEntries_ && foreignEntries_->books(*entry)) foreignEntries_.reset();
    }
    // The cached index is extended with the new entries where it can be; if extend reports
    // failure, the cache is dropped so that an outdated index is never used.
    if (journalIndexCache_ && !journalIndexCache_->extend(journal)) journalIndexCache_.reset();
}

// Adds the read-only check to checkedTransactionEntry. Both addTransaction and addTransactions
// come through here, while transactionAddition calls the inner method directly and so does not
// make that check.
Result<JournalEntry, StoreRefusal> AccountingStore::newTransactionEntry(Transaction& copy,
                                                                        std::optional<JournalEntry> journalEntry) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    return checkedTransactionEntry(copy, std::move(journalEntry));
}

// Changes nothing in the store but does write to its argument: currency, usage mode and
// journalEntryId are filled in. After a refusal the argument may be partly filled, so callers pass
// a copy of their own and discard it.
Result<JournalEntry, StoreRefusal> AccountingStore::checkedTransactionEntry(
    Transaction& copy, std::optional<JournalEntry> journalEntry) const {
    if (auto refused = checkAmountAndDate(copy)) return makeFailure(*refused);
    if (auto refused = refuseRecordDate(copy.date)) return makeFailure(*refused);
    if (hasTooLongText(copy)) return makeFailure(StoreRefusal::textTooLong);
    if (isLocked(copy.date)) return makeFailure(StoreRefusal::lockedPeriod);

    // Filled in before the entry is built, because the entry takes its currency from the copy.
    if (copy.currencyCode.empty()) copy.currencyCode = currencyCode();
    if (!copy.usageMode) copy.usageMode = currentBusiness().usageMode;

    // An entry supplied by the caller is used once it passes the check; otherwise one is derived
    // from the transaction's fields, with a missing tax amount taken as 0.
    auto entry = journalEntry
                     ? AccountingLedger::checked(std::move(*journalEntry))
                     : AccountingLedger::tryMakeTransactionJournalEntry(
                           copy.id, copy.title, copy.amount, copy.type, copy.category, copy.date,
                           copy.taxAmount.value_or(0), copy.taxInclusive, copy.currencyCode, copy.paymentSource);
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    // Ties the transaction to its posting. Edits and deletes find the entry to reverse through
    // this id.
    copy.journalEntryId = entry->id;
    return std::move(*entry);
}

// A refusal returns before anything is written. Once the entry passes, the order is journal on
// disk, journal in memory, transaction list, notification, learning, and last the save, which then
// sees both lists complete.
StoreResult AccountingStore::addTransaction(const Transaction& transaction, std::optional<JournalEntry> journalEntry) {
    Transaction copy = transaction;
    auto entry = newTransactionEntry(copy, std::move(journalEntry));
    if (!entry) return makeFailure(entry.error());

    // A failed append stays in memory and is stored by the next snapshot write.
    if (auto stored = services_.database->saveJournalEntry(entry.value()); !stored)
        log::error(kAccountingStoreTransactionsArea, "SQLite journal persistence error: {}",
                   stored.error().description());

    prependJournalEntries({entry.value()});
    editable(transactions_).addNewest(copy);
    transactionPrepended(copy);
    notify(StoreProperty::transactions);

    if (services_.learning) services_.learning->learn(copy, std::nullopt);
    saveData();
    return {};
}

// Makes the same checks and entry as addTransaction but only describes the result as a BookChange.
// The store stays untouched, so the caller can put further edits into the same change before it is
// applied.
Result<BookChange, StoreRefusal> AccountingStore::transactionAddition(const Transaction& transaction,
                                                                      std::optional<JournalEntry> journalEntry) const {
    Transaction copy = transaction;
    auto entry = checkedTransactionEntry(copy, std::move(journalEntry));
    if (!entry) return makeFailure(entry.error());
    BookChange change;
    change.journal.push_back(std::move(entry).value());
    change.journalWrite = JournalWrite::nowOrKeep;
    change.transactions.putFirst.push_back(std::move(copy));
    return change;
}

// Gives one result per transaction, in the order given, and a refused one does not stop the rest.
// If the second of three is refused, the results are success, refusal, success, and two
// transactions are added.
std::vector<StoreResult> AccountingStore::addTransactions(const std::vector<Transaction>& transactions) {
    std::vector<StoreResult> results;
    results.reserve(transactions.size());
    std::vector<Transaction> added;  // in the order given
    std::vector<JournalEntry> entries;
    for (const Transaction& transaction : transactions) {
        Transaction copy = transaction;
        auto entry = newTransactionEntry(copy, std::nullopt);
        if (!entry) {
            results.push_back(makeFailure(entry.error()));
            continue;
        }
        results.push_back({});
        entries.push_back(std::move(entry).value());
        added.push_back(std::move(copy));
    }
    // With every transaction refused, or none given, nothing is written, notified or saved.
    if (added.empty()) return results;

    // Written in posting order, as one addTransaction after another would chain them.
    if (auto stored = services_.database->saveJournalEntries(entries); !stored)
        log::error(kAccountingStoreTransactionsArea, "SQLite journal persistence error: {}",
                   stored.error().description());
    // Entries are in posting order, so they are turned round for a method that expects the newest
    // first. Postings A, B are passed as B, A and still land in the journal as A, then B.
    prependJournalEntries(std::vector<JournalEntry>(entries.rbegin(), entries.rend()));
    auto& list = editable(transactions_);
    list.reserve(list.size() + added.size());
    for (const Transaction& transaction : added) {
        list.addNewest(transaction);
        transactionPrepended(transaction);
    }
    // One notification and one save cover the whole batch.
    notify(StoreProperty::transactions);

    if (services_.learning)
        for (const Transaction& transaction : added) services_.learning->learn(transaction, std::nullopt);
    saveData();
    return results;
}

// Takes one of two paths after the shared checks. A payment's transaction keeps its posting and
// may change only its other details; any other transaction has its posting reversed and made
// again, even when just the title changed.
StoreResult AccountingStore::updateTransaction(const Transaction& edited) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto slot = transactionSlot(edited.id);
    if (!slot) return makeFailure(StoreRefusal::unknownId);
    // Held by value, since the slot is overwritten further down and transactionReplaced still
    // needs the old transaction.
    const Transaction stored = transactions().stored(*slot);
    // A deleted transaction's posting is already reversed; reposting it would count it again.
    if (stored.isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    if (auto refused = checkAmountAndDate(edited)) return makeFailure(*refused);
    // An unchanged date is not checked again by refuseRecordDate, so a record whose date that rule
    // would now refuse can still have its other fields edited.
    if (edited.date != stored.date)
        if (auto refused = refuseRecordDate(edited.date)) return makeFailure(*refused);
    if (hasTooLongText(edited)) return makeFailure(StoreRefusal::textTooLong);
    // Both dates count: an edit may neither move a transaction into a locked period nor take one
    // out of it.
    if (isLocked(edited.date) || isLocked(stored.date)) return makeFailure(StoreRefusal::lockedPeriod);

    if (isPaymentPosting(stored)) {
        if (!sameMoney(edited.amount, stored.amount) || edited.date != stored.date || edited.type != stored.type)
            return makeFailure(StoreRefusal::paymentPosting);
        // Starts from the edited transaction and puts back what the posting rests on: its entry,
        // source, tax and payment source. Title, category and notes can change here without any
        // journal entry.
        Transaction kept = edited;
        kept.journalEntryId = stored.journalEntryId;
        kept.source = stored.source;
        kept.taxAmount = stored.taxAmount;
        kept.taxRate = stored.taxRate;
        kept.taxInclusive = stored.taxInclusive;  // with the tax, what the entry's amount holds
        kept.paymentSource = stored.paymentSource;
        kept.isDeleted = stored.isDeleted;
        editable(transactions_).stored(*slot) = std::move(kept);
        transactionReplaced(*slot, stored);
        notify(StoreProperty::transactions);
        saveData();
        return {};
    }

    Transaction copy = edited;
    // An empty currency falls back to the stored transaction's, and to the books' own only if that
    // is empty too.
    if (copy.currencyCode.empty())
        copy.currencyCode = stored.currencyCode.empty() ? currencyCode() : stored.currencyCode;
    // The usage mode in the edit is ignored: the stored one stays, or the business's current one
    // if none was stored.
    copy.usageMode = stored.usageMode ? stored.usageMode : std::optional<AppUsageMode>(currentBusiness().usageMode);
    copy.isDeleted = false;

    // Worked example: an amount of 10.00 edited to 12.00 leaves three entries, the first 10.00,
    // its reversal and the new 12.00, which together count as 12.00.
    std::vector<JournalEntry> toAppend;  // in posting order: reversal first
    if (stored.journalEntryId) {
        if (auto original = findJournalEntry(*stored.journalEntryId)) {
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Reversal for edited transaction '" + stored.title + "'", correctionDate());
            if (!reversal) return makeFailure(StoreRefusal::invalidEntry);
            toAppend.push_back(std::move(reversal).value());
        }
    }
    auto entry = AccountingLedger::tryMakeTransactionJournalEntry(
        copy.id, copy.title, copy.amount, copy.type, copy.category, copy.date, copy.taxAmount.value_or(0),
        copy.taxInclusive, copy.currencyCode, copy.paymentSource);
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    // From now on the transaction names the new entry, so a second edit reverses this posting and
    // not the one already reversed.
    copy.journalEntryId = entry->id;
    toAppend.push_back(std::move(entry).value());

    // Reversal and new posting go to the database in a single call. A failure is logged and the
    // edit goes on in memory.
    if (auto written = services_.database->saveJournalEntries(toAppend); !written)
        log::error(kAccountingStoreTransactionsArea, "SQLite append-only journal update error: {}",
                   written.error().description());

    // The newest entry first: the new posting, then the reversal.
    std::vector<JournalEntry> newestFirst(toAppend.rbegin(), toAppend.rend());
    prependJournalEntries(newestFirst);
    editable(transactions_).stored(*slot) = copy;
    transactionReplaced(*slot, stored);
    notify(StoreProperty::transactions);
    if (services_.learning) services_.learning->learn(copy, std::nullopt);
    saveData();
    return {};
}

// Chooses how to delete by the transaction's source. A payment with a live record on a bill or
// invoice is undone together with that record; everything else, including a payment whose record
// cannot be found, is voided alone.
StoreResult AccountingStore::deleteTransaction(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto slot = transactionSlot(id);
    if (!slot) return makeFailure(StoreRefusal::unknownId);
    const Transaction& transaction = transactions().stored(*slot);
    if (transaction.isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    if (isLocked(transaction.date)) return makeFailure(StoreRefusal::lockedPeriod);

    // A payment's transaction never goes alone: the record it paid would still say paid while the
    // journal says it is owed again.
    if (transaction.source == TransactionSource::billPayment) {
        // Finds the first payment that names this transaction and has not been reversed. Payments
        // already reversed are skipped, as they no longer make the bill paid.
        std::optional<std::pair<Uuid, Uuid>> paid;  // the bill and its payment
        for (const Bill& bill : bills())
            for (const BillPayment& payment : bill.payments)
                if (!paid && !payment.reversedAt && payment.transactionId == id) paid.emplace(bill.id, payment.id);
        if (paid) {
            // The bill operation takes over the whole deletion, so voidTransaction is not called
            // as well.
            auto reversed = BillOperations(*this).reverseBillPayment(paid->first, paid->second);
            return reversed ? StoreResult{} : makeFailure(refusalOf(reversed.error()));
        }
    } else if (transaction.source == TransactionSource::invoiceSettlement) {
        if (const auto paid = invoicePaymentRecordedBy(id)) {
            // One change: the invoice never says paid by a transaction the books no longer count.
            auto change = transactionDeletion(id);
            if (!change) return makeFailure(change.error());
            // The invoice without this payment joins the change that already holds the reversal
            // and the deleted mark.
            change->invoices.replaced.push_back(withoutInvoicePayment(paid->first, paid->second));
            return applyChange(std::move(change).value());
        }
    }
    return voidTransaction(id);
}

// Deletes without looking for a bill or invoice behind the transaction; deleteTransaction does
// that part before it comes here.
StoreResult AccountingStore::voidTransaction(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    auto change = transactionDeletion(id);
    if (!change) return makeFailure(change.error());
    return applyChange(std::move(change).value());
}

// Only describes the deletion, leaving the store as it is until applyChange. It repeats the checks
// of deleteTransaction except the read-only one, which is left to its callers.
Result<BookChange, StoreRefusal> AccountingStore::transactionDeletion(const Uuid& id) const {
    const auto slot = transactionSlot(id);
    if (!slot) return makeFailure(StoreRefusal::unknownId);
    Transaction transaction = transactions().stored(*slot);
    if (transaction.isDeleted) return makeFailure(StoreRefusal::alreadyDeleted);
    if (isLocked(transaction.date)) return makeFailure(StoreRefusal::lockedPeriod);

    BookChange change;
    // Without its reversal stored, a deleted transaction would still count in the journal.
    change.journalWrite = JournalWrite::nowOrRefuse;
    if (transaction.journalEntryId) {
        if (auto original = findJournalEntry(*transaction.journalEntryId)) {
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Reversal for deleted transaction '" + transaction.title + "'", correctionDate());
            if (!reversal) return makeFailure(StoreRefusal::invalidEntry);
            // The transaction keeps its journalEntryId and gains the id of the reversal, so both
            // entries can be traced from it.
            transaction.reversalJournalEntryId = reversal->id;
            change.journal.push_back(std::move(reversal).value());
        }
    }
    transaction.isDeleted = true;
    change.transactions.replaced.push_back(std::move(transaction));
    // Statement lines matched to it go back to unmatched.
    for (const auto& line : reconciliationItems()) {
        // A line with no match holds an empty optional, which never equals an id, so it is skipped
        // too.
        if (line.matchedTransactionId != id) continue;
        ReconciliationItem freed = line;
        freed.matchedTransactionId.reset();
        freed.state = ReconciliationState::unmatched;
        freed.matchExplanation = std::string(kUnlinkedExplanation);
        change.reconciliationItems.replaced.push_back(std::move(freed));
    }
    return change;
}

// Positions refer to the active list, newest first, and are turned into ids before anything is
// deleted. Deleting position 0 first would move the item at 1 to 0, and the next position would
// then hit the wrong transaction.
void AccountingStore::deleteTransactions(const std::vector<std::size_t>& activePositions) {
    std::vector<Uuid> ids;
    {
        // Let go before the deletes: a view still held would make each of them change a copy.
        const NewestFirstView<Transaction> active = activeTransactions();
        // The set drops repeated positions, and those beyond the end of the list are ignored.
        std::set<std::size_t> positions(activePositions.begin(), activePositions.end());
        for (std::size_t position : positions)
            if (position < active.size()) ids.push_back(active[position].id);
    }
    // Each delete stands alone: a refusal, for example for a locked period, is not reported and
    // the remaining ids are still tried.
    for (const auto& id : ids) (void)deleteTransaction(id);
}

// Checks everything before the list is touched, then puts the item at the end. No journal entry is
// posted for it.
StoreResult AccountingStore::addRecurring(const RecurringItem& item) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (!std::isfinite(item.amount)) return makeFailure(StoreRefusal::notFinite);
    if (!(item.amount > 0)) return makeFailure(StoreRefusal::notPositive);
    if (!toCents(item.amount)) return makeFailure(StoreRefusal::outOfRange);
    // Out of 1…31 the schedule would quietly fall on another day than the person set.
    if (item.dayOfMonth < 1 || item.dayOfMonth > 31) return makeFailure(StoreRefusal::dayOfMonthOutOfRange);
    if (item.dueDate)
        if (auto refused = refuseRecordDate(*item.dueDate)) return makeFailure(*refused);
    if (anyTooLong({item.name, item.category, item.frequency})) return makeFailure(StoreRefusal::textTooLong);
    editable(recurringItems_).push_back(item);
    notify(StoreProperty::recurringItems);
    saveData();
    return {};
}

// An unknown id removes nothing and still counts as success, with the notification and the save
// made as usual.
StoreResult AccountingStore::deleteRecurring(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    std::erase_if(editable(recurringItems_), [&](const RecurringItem& item) { return item.id == id; });
    notify(StoreProperty::recurringItems);
    saveData();
    return {};
}

// Builds a new list from the items whose position was not named, so no position shifts during the
// work. Positions {2, 0} of A, B, C leave B; repeated or too large positions have no effect.
StoreResult AccountingStore::deleteRecurring(const std::vector<std::size_t>& positions) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const std::set<std::size_t> doomed(positions.begin(), positions.end());
    std::vector<RecurringItem> kept;
    for (std::size_t i = 0; i < recurringItems().size(); ++i)
        if (!doomed.contains(i)) kept.push_back(recurringItems()[i]);
    setRecurringItems(std::move(kept));
    saveData();
    return {};
}

}  // namespace vorstel
