// The rules across records, checked over the books as a change would leave them. Only what the
// change touches is looked at, so the cost follows the change, not the size of the books.
#include "store/BookInvariants.h"

#include "kit/Money.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoicePaymentRecords.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorstel {

namespace {

bool finiteOrNone(const std::optional<double>& value) { return !value || std::isfinite(*value); }

bool holdsOnlyFiniteNumbers(const Invoice& invoice) {
    if (!std::isfinite(invoice.total) || !std::isfinite(invoice.paidAmount) || !std::isfinite(invoice.creditedAmount) ||
        !finiteOrNone(invoice.taxRate))
        return false;
    for (const auto& line : invoice.lineItems)
        if (!std::isfinite(line.quantity) || !std::isfinite(line.unitPrice)) return false;
    for (const auto& payment : invoice.payments)
        if (!std::isfinite(payment.amount)) return false;
    return true;
}

bool holdsOnlyFiniteNumbers(const Bill& bill) {
    if (!finiteOrNone(bill.postingRate)) return false;
    for (const auto& line : bill.lines)
        if (!std::isfinite(line.quantity) || !std::isfinite(line.unitPrice) || !std::isfinite(line.discount))
            return false;
    for (const auto& payment : bill.payments)
        if (!std::isfinite(payment.amount)) return false;
    return true;
}

bool holdsOnlyFiniteNumbers(const StockItem& item) {
    return std::isfinite(item.salesPrice) && std::isfinite(item.purchaseCost) && std::isfinite(item.quantityOnHand) &&
           std::isfinite(item.reorderPoint) && std::isfinite(item.targetStockLevel);
}

bool holdsOnlyFiniteNumbers(const StockMovement& movement) {
    return std::isfinite(movement.quantityDelta) && std::isfinite(movement.unitCost);
}

bool holdsOnlyFiniteNumbers(const PurchaseOrder& order) {
    for (const auto& line : order.lineItems)
        if (!std::isfinite(line.quantityOrdered) || !std::isfinite(line.quantityReceived) ||
            !std::isfinite(line.unitCost))
            return false;
    return true;
}

bool holdsOnlyFiniteNumbers(const StocktakeRecord& record) {
    for (const auto& line : record.items)
        if (!std::isfinite(line.expectedQuantity) || !std::isfinite(line.countedQuantity) ||
            !std::isfinite(line.unitCost))
            return false;
    return std::isfinite(record.totalVarianceValue);
}

bool holdsOnlyFiniteNumbers(const Appointment& appointment) { return std::isfinite(appointment.price); }

template <class Record>
bool allFinite(const RecordEdits<Record>& edits) {
    auto finite = [](const Record& record) { return holdsOnlyFiniteNumbers(record); };
    return std::all_of(edits.putFirst.begin(), edits.putFirst.end(), finite) &&
           std::all_of(edits.putLast.begin(), edits.putLast.end(), finite) &&
           std::all_of(edits.replaced.begin(), edits.replaced.end(), finite);
}

// Calls `visit` with every record the change adds or replaces.
template <class Record, class Visit>
void eachWritten(const RecordEdits<Record>& edits, Visit visit) {
    for (const auto& record : edits.putFirst) visit(record);
    for (const auto& record : edits.putLast) visit(record);
    for (const auto& record : edits.replaced) visit(record);
}

template <class Record>
bool replacesOnlyStored(const RecordEdits<Record>& edits, const std::vector<Record>& stored) {
    return std::all_of(edits.replaced.begin(), edits.replaced.end(), [&](const Record& record) {
        return std::any_of(stored.begin(), stored.end(), [&](const Record& kept) { return kept.id == record.id; });
    });
}

// Whether a transaction, as the change leaves it, is deleted.
bool deletedAfter(const AccountingStore& books, const BookChange& change, const Uuid& id) {
    if (const Transaction* changed = change.transactions.find(id)) return changed->isDeleted;
    const auto& transactions = books.transactions();
    if (const auto slot = books.transactionSlot(id)) return transactions.stored(*slot).isDeleted;
    // A payment whose transaction is gone altogether (books from an earlier version) is left to
    // the records that show it.
    return false;
}

// The payments a record counts, as transaction ids: an invoice's payments, a bill's unreversed ones.
template <class Visit>
void eachCountedPayment(const Invoice& invoice, Visit visit) {
    for (const auto& payment : invoice.payments)
        if (payment.transactionId) visit(*payment.transactionId);
}

template <class Visit>
void eachCountedPayment(const Bill& bill, Visit visit) {
    for (const auto& payment : bill.payments)
        if (!payment.reversedAt && payment.transactionId) visit(*payment.transactionId);
}

}  // namespace

bool holdsOnlyFiniteNumbers(const Transaction& t) {
    if (!std::isfinite(t.amount) || !finiteOrNone(t.taxAmount) || !finiteOrNone(t.taxRate) ||
        !finiteOrNone(t.previousAmount()) || !finiteOrNone(t.originalAmount()))
        return false;
    if (t.editHistory())
        for (const auto& edit : *t.editHistory())
            if (!std::isfinite(edit.previousAmount) || !std::isfinite(edit.newAmount)) return false;
    if (t.splitMembers())
        for (const auto& member : *t.splitMembers())
            if (!std::isfinite(member.shareAmount)) return false;
    return true;
}

std::optional<StoreRefusal> refuseChange(const AccountingStore& books, const BookChange& change) {
    // Amounts first: nothing below may compute with a number that is not one.
    if (!allFinite(change.transactions) || !allFinite(change.invoices) || !allFinite(change.bills) ||
        !allFinite(change.stockItems) || !allFinite(change.stockMovements) || !allFinite(change.purchaseOrders) ||
        !allFinite(change.stocktakeRecords) || !allFinite(change.appointments))
        return StoreRefusal::notFinite;

    // A record replaced is one the books hold.
    for (const auto& transaction : change.transactions.replaced)
        if (!books.transactionSlot(transaction.id)) return StoreRefusal::unknownId;
    if (!change.transactions.putLast.empty() || !change.transactions.removed.empty()) return StoreRefusal::unknownId;
    if (!replacesOnlyStored(change.invoices, books.invoices()) || !replacesOnlyStored(change.bills, books.bills()) ||
        !replacesOnlyStored(change.people, books.people()) ||
        !replacesOnlyStored(change.reconciliationItems, books.reconciliationItems()) ||
        !replacesOnlyStored(change.stockItems, books.stockItems()) ||
        !replacesOnlyStored(change.stockMovements, books.stockMovements()) ||
        !replacesOnlyStored(change.purchaseOrders, books.purchaseOrders()) ||
        !replacesOnlyStored(change.stocktakeRecords, books.stocktakeRecords()) ||
        !replacesOnlyStored(change.appointments, books.appointments()) ||
        !replacesOnlyStored(change.recurringItems, books.recurringItems()))
        return StoreRefusal::unknownId;

    // Each entry balances, and nothing is posted into the closed period (as the change leaves it).
    const std::optional<Date> lockedThrough =
        change.extras ? change.extras->lockedThrough : books.extras().lockedThrough;
    for (const auto& entry : change.journal) {
        if (!entry.validate()) return StoreRefusal::invalidEntry;
        if (isLocked(books, entry.date, lockedThrough)) return StoreRefusal::lockedPeriod;
    }

    // A journal link names an entry of the journal or of the change (a statement's rows bring
    // thousands of entries at once, so they are looked up, not walked per record).
    std::set<Uuid> posted;
    for (const auto& entry : change.journal) posted.insert(entry.id);
    auto linked = [&](const std::optional<Uuid>& id) {
        return !id || posted.contains(*id) || books.findJournalEntry(*id).has_value();
    };
    // A transaction keeping the links it was stored with is not the change's doing either.
    auto keepsItsLinks = [&](const Transaction& t) {
        const auto slot = books.transactionSlot(t.id);
        if (!slot) return false;
        const Transaction& kept = books.transactions().stored(*slot);
        return kept.journalEntryId == t.journalEntryId && kept.reversalJournalEntryId() == t.reversalJournalEntryId();
    };
    bool linksHold = true;
    eachWritten(change.transactions, [&](const Transaction& t) {
        linksHold = linksHold && ((linked(t.journalEntryId) && linked(t.reversalJournalEntryId())) || keepsItsLinks(t));
    });
    // An invoice keeping the link it was stored with is not the change's doing (books from before
    // links were checked may hold a draft linked to nothing; archiving it must still work).
    auto keepsItsLink = [&](const Invoice& invoice) {
        return std::any_of(books.invoices().begin(), books.invoices().end(), [&](const Invoice& kept) {
            return kept.id == invoice.id && kept.journalEntryId == invoice.journalEntryId;
        });
    };
    eachWritten(change.invoices, [&](const Invoice& invoice) {
        linksHold = linksHold && (linked(invoice.journalEntryId) || keepsItsLink(invoice));
    });
    eachWritten(change.bills, [&](const Bill& bill) { linksHold = linksHold && linked(bill.journalEntryId); });
    if (!linksHold) return StoreRefusal::recordsDisagree;

    // Payments: an invoice is paid what its records add up to, and no counted payment points at a
    // deleted transaction, whether the record or the transaction is what changes.
    bool paymentsHold = true;
    auto countsLive = [&](const Uuid& transactionId) {
        paymentsHold = paymentsHold && !deletedAfter(books, change, transactionId);
    };
    eachWritten(change.invoices, [&](const Invoice& invoice) {
        paymentsHold = paymentsHold && paidAsRecorded(invoice);
        eachCountedPayment(invoice, countsLive);
    });
    eachWritten(change.bills, [&](const Bill& bill) { eachCountedPayment(bill, countsLive); });
    if (!paymentsHold) return StoreRefusal::recordsDisagree;
    for (const auto& transaction : change.transactions.replaced) {
        if (!transaction.isDeleted) continue;
        auto pointsHere = [&](const Uuid& id) { paymentsHold = paymentsHold && id != transaction.id; };
        for (const auto& invoice : books.invoices())
            eachCountedPayment(change.invoices.find(invoice.id) ? *change.invoices.find(invoice.id) : invoice,
                               pointsHere);
        for (const auto& bill : books.bills())
            eachCountedPayment(change.bills.find(bill.id) ? *change.bills.find(bill.id) : bill, pointsHere);
        if (!paymentsHold) return StoreRefusal::recordsDisagree;
    }
    return std::nullopt;
}

namespace {

// Unix seconds at midnight UTC on 1 January of a (proleptic Gregorian) year.
constexpr double unixSecondsAtStartOf(int year) {
    const int y = year - 1;
    const long long days = 365LL * (year - 1970) + (y / 4 - y / 100 + y / 400) - (1969 / 4 - 1969 / 100 + 1969 / 400);
    return static_cast<double>(days) * 86400.0;
}
static_assert(unixSecondsAtStartOf(1970) == 0.0);
static_assert(unixSecondsAtStartOf(2000) == 946684800.0);

// Moments this far inside the years the books hold are inside them in every time zone (no zone is
// a day from UTC): the calendar is asked only about the days at either end.
constexpr double kDayEitherSide = 2 * 86400.0;
constexpr double kSurelyHeldFrom = unixSecondsAtStartOf(AccountingStore::kEarliestYear) + kDayEitherSide;
constexpr double kSurelyHeldUntil = unixSecondsAtStartOf(AccountingStore::kLatestYear + 1) - kDayEitherSide;

}  // namespace

std::optional<StoreRefusal> refuseRecordDate(const AccountingStore& books, Date date) {
    if (!std::isfinite(date.secondsSinceReference) || !LedgerIntegrity::unixMilliseconds(date))
        return StoreRefusal::outOfRange;
    if (const double unix = date.unixSeconds(); unix >= kSurelyHeldFrom && unix < kSurelyHeldUntil) return std::nullopt;
    const int year = books.calendar().components(date).year;
    if (year < AccountingStore::kEarliestYear || year > AccountingStore::kLatestYear) return StoreRefusal::outOfRange;
    return std::nullopt;
}

}  // namespace vorstel
