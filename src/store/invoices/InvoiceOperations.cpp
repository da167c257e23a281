// Sales invoices: issuing, editing, voiding, archiving, removal and customer payments.
#include "store/invoices/InvoiceOperations.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "model/AccountingLedger.h"
#include "store/BookInvariants.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoiceIssue.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vorstel {

namespace {

// The figures of an invoice that its journal entry and balance follow.
bool sameFigures(const Invoice& a, const Invoice& b) {
    // The figures are compared exactly, not to the cent. Client name, number and notes are not
    // among them, so an edit of those alone skips updateInvoice's locked-period check and posts
    // nothing.
    return a.total == b.total && a.isTaxIncluded == b.isTaxIncluded && a.taxRate == b.taxRate &&
           a.issueDate == b.issueDate && a.lineItems == b.lineItems && a.paidAmount == b.paidAmount &&
           a.creditedAmount == b.creditedAmount && a.payments == b.payments;
}

// Whether money has been taken against the invoice (an unreadable figure counts as money).
bool holdsMoney(double amount) {
    // The test is against zero and not above it, so a negative amount counts as money too.
    auto cents = toCents(amount);
    return !cents || *cents != 0;
}

// The pointer leads into the store's own list. Do not use it after a change has been applied; copy
// the invoice first or look it up again, as deleteInvoice does.
const Invoice* storedInvoice(const AccountingStore& books, const Uuid& id) {
    for (const auto& invoice : books.invoices())
        if (invoice.id == id) return &invoice;
    return nullptr;
}

// A change replacing one invoice.
BookChange replacing(Invoice invoice) {
    BookChange change;
    change.invoices.replaced.push_back(std::move(invoice));
    return change;
}

}  // namespace

// The change is local until applyChange, so a refusal from issueInvoice simply drops it and the
// books stay as they were.
StoreResult InvoiceOperations::addInvoice(const Invoice& invoice) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    BookChange change;
    if (auto refused = issueInvoice(change, store_, invoice)) return makeFailure(*refused);
    return store_.applyChange(std::move(change));
}

// The figures are checked on every edit, but the period and date checks run only when sameFigures
// finds a difference, and the journal is touched only when the gross or tax of a posted invoice
// moves.
StoreResult InvoiceOperations::updateInvoice(const Invoice& invoice) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Invoice* found = storedInvoice(store_, invoice.id);
    if (!found) return makeFailure(StoreRefusal::unknownId);
    if (auto refused = refuseInvoiceFigures(invoice)) return makeFailure(*refused);
    const Invoice stored = *found;
    // Books from before numbers were checked may hold a repeated number; only a change clashes.
    const bool renumbered = text::trimmed(stored.number) != text::trimmed(invoice.number);
    // Going from "inv-1" to "INV-1" counts as renumbering, because that comparison heeds case, but
    // it passes here since the invoice's own id is left out of the search.
    if (renumbered && invoiceNumberTaken(store_.invoices(), invoice.number, invoice.id))
        return makeFailure(StoreRefusal::duplicateInvoiceNumber);

    Invoice updated = invoice;
    BookChange change;
    if (!sameFigures(stored, invoice)) {
        // A closed period keeps its figures: an invoice can be neither changed in one nor moved into one.
        if (store_.isLocked(stored.issueDate) || store_.isLocked(invoice.issueDate))
            return makeFailure(StoreRefusal::lockedPeriod);
        if (auto refused = refuseRecordDate(store_, invoice.issueDate)) return makeFailure(*refused);
        if (auto refused = refuseRecordDate(store_, invoice.dueDate)) return makeFailure(*refused);
        // Rounded before the gross and tax are worked out, so the comparison below is made on the
        // total that will be stored.
        updated.total = roundMoney(invoice.total);
        // Compared in whole cents, so a difference too small to change the cents does not post the
        // invoice again. Tax is compared separately because it can move while the gross stands
        // still, as when the rate changes on a total that already includes tax.
        const auto oldGross = toCents(stored.grossTotal());
        const auto newGross = toCents(updated.grossTotal());
        const auto oldTax = toCents(stored.calculatedTaxAmount());
        const auto newTax = toCents(updated.calculatedTaxAmount());
        if (!newGross || !oldGross || !oldTax || !newTax) return makeFailure(StoreRefusal::outOfRange);
        // A posted invoice's receivable and its tax follow its figures: its issue entry is
        // reversed and the invoice posted again, so the journal moves by the difference (a void
        // later reverses the entry posted last).
        if (stored.journalEntryId && stored.status != InvoiceStatus::voided &&
            (*oldGross != *newGross || *oldTax != *newTax)) {
            // Tested only here, where a new issue entry is needed; issueInvoice likewise refuses
            // to post a total that is not above zero.
            if (*newGross <= 0) return makeFailure(StoreRefusal::notPositive);
            auto original = store_.findJournalEntry(*stored.journalEntryId);
            if (!original) return makeFailure(StoreRefusal::invalidEntry);
            // The reversal carries the original entry's date, so the two cancel on the same day.
            // For an untaxed total raised from 100 to 120, the journal gains a reversal of 100 and
            // an entry of 120, and the receivable rises by 20.
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Amended invoice " + stored.number, original->date);
            auto entry = AccountingLedger::tryMakeInvoiceIssuedJournalEntry(
                updated.id, updated.number, updated.clientName, updated.grossTotal(), updated.calculatedTaxAmount(),
                updated.issueDate, store_.currencyCode());
            if (!reversal || !entry) return makeFailure(StoreRefusal::invalidEntry);
            // The link moves to the new entry before that entry is moved away. Left on the old
            // one, the next amendment or void would reverse an entry that is already reversed.
            updated.journalEntryId = entry->id;
            change.journal = {std::move(reversal).value(), std::move(entry).value()};
            // With this mode the amendment is refused if the journal cannot be written at once.
            // The original goes along in storedAfter so that it is on file ahead of its reversal.
            change.journalWrite = JournalWrite::nowOrRefuse;
            change.storedAfter = std::move(original);
            change.journalFailureLog = "invoice amendment";
        }
    }
    // Reached by every accepted edit, with or without journal entries.
    change.invoices.replaced.push_back(std::move(updated));
    return store_.applyChange(std::move(change));
}

bool InvoiceOperations::voidInvoice(const Uuid& id) { return voidInvoiceWithResult(id).ok(); }

// The status and the reversal travel in one change, so the invoice cannot end up void while its
// receivable still stands because the reversal failed to be written.
StoreResult InvoiceOperations::voidInvoiceWithResult(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Invoice* found = storedInvoice(store_, id);
    if (!found) return makeFailure(StoreRefusal::unknownId);
    const Invoice& invoice = *found;
    // Refusing a repeat keeps a second reversal of the same entry out of the journal.
    if (invoice.status == InvoiceStatus::voided) return makeFailure(StoreRefusal::invoiceClosed);
    if (holdsMoney(invoice.paidAmount) || holdsMoney(invoice.creditedAmount))
        return makeFailure(StoreRefusal::invoiceHasMoney);
    if (store_.isLocked(invoice.issueDate)) return makeFailure(StoreRefusal::lockedPeriod);

    // `invoice` refers to the stored one, which must not change until applyChange accepts
    // everything, so the new status goes on a copy.
    Invoice voided = invoice;
    voided.status = InvoiceStatus::voided;
    BookChange change = replacing(std::move(voided));
    // With no linked entry, or none found under that id, there is nothing to reverse and the
    // change carries the new status alone.
    if (invoice.journalEntryId) {
        if (auto original = store_.findJournalEntry(*invoice.journalEntryId)) {
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Voided invoice " + invoice.number, correctionDate(store_));
            if (!reversal) return makeFailure(StoreRefusal::invalidEntry);
            // An invoice issued since the last save has its entry only in memory; it is stored
            // ahead of its reversal so the journal never holds a reversal of nothing.
            change.journal = {std::move(reversal).value()};
            change.journalWrite = JournalWrite::nowOrRefuse;
            // The original is moved only now because the reversal above was built from it.
            change.storedAfter = std::move(original);
            change.journalFailureLog = "invoice reversal";
        }
    }
    return store_.applyChange(std::move(change));
}

// Only the flag changes. The period is not checked, so an invoice in a locked period can still be
// hidden or brought back.
StoreResult InvoiceOperations::setInvoiceArchived(bool archived, const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Invoice* found = storedInvoice(store_, id);
    if (!found) return makeFailure(StoreRefusal::unknownId);
    const InvoiceStatus status = found->status;
    // An invoice still waiting for money stays in the open lists.
    if (archived && status != InvoiceStatus::draft && status != InvoiceStatus::paid && status != InvoiceStatus::voided)
        return makeFailure(StoreRefusal::invoiceNotArchivable);
    Invoice changed = *found;
    changed.archived = archived;
    return store_.applyChange(replacing(std::move(changed)));
}

// Ends in one of three ways: removed outright, voided and archived, or refused and left as it is.
// Which one depends on whether the invoice was posted and whether money was received.
StoreResult InvoiceOperations::deleteInvoice(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Invoice* found = storedInvoice(store_, id);
    if (!found) return makeFailure(StoreRefusal::unknownId);

    // All three must be clear: no issue entry, no payment records and no paid amount. Otherwise
    // removal would leave journal entries or income transactions pointing at an invoice that is
    // gone.
    if (!found->journalEntryId && found->payments.empty() && !holdsMoney(found->paidAmount)) {
        BookChange change;
        change.invoices.removed.push_back(id);
        return store_.applyChange(std::move(change));
    }
    // A posted invoice stays in the books: void it when nothing was paid, then hide it. A fully
    // paid one is only hidden; a partly paid one is still owed money and stays as it is.
    if (!holdsMoney(found->paidAmount)) (void)voidInvoiceWithResult(id);
    // The void's own result is dropped because the status it leaves decides here. If it was
    // refused, say for a locked period, a sent invoice is still sent and archiving is refused with
    // invoiceNotArchivable.
    auto archived = setInvoiceArchived(true, id);
    // Looked up again because the void and the archiving may have replaced the stored invoice, so
    // `found` is no longer to be used. For a partly paid invoice the refusal is then reported as
    // the money it holds, which is the real obstacle.
    const Invoice* after = storedInvoice(store_, id);
    if (!archived && archived.error() == StoreRefusal::invoiceNotArchivable && after && holdsMoney(after->paidAmount))
        return makeFailure(StoreRefusal::invoiceHasMoney);
    return archived;
}

// Positions are turned into ids before anything is deleted, since each removal shifts the rest:
// with A, B, C and positions 0 and 1, removing A first would make position 1 mean C. The set drops
// repeats, and positions past the end are skipped. Each deletion is its own change, so one refusal
// does not stop the others.
void InvoiceOperations::deleteInvoices(const std::vector<std::size_t>& positions) {
    const std::set<std::size_t> wanted(positions.begin(), positions.end());
    std::vector<Uuid> ids;
    const auto& invoices = store_.invoices();
    for (std::size_t position : wanted)
        if (position < invoices.size()) ids.push_back(invoices[position].id);
    for (const auto& id : ids) (void)deleteInvoice(id);
}

// All checks come first, then the income transaction, its settlement entry and the updated invoice
// are gathered into one change. Nothing reaches the books before applyChange.
StoreResult InvoiceOperations::recordInvoicePayment(const Uuid& invoiceId, double amount, Date paymentDate,
                                                    std::optional<std::string> note, std::optional<Uuid> account) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const Invoice* found = storedInvoice(store_, invoiceId);
    if (!found) return makeFailure(StoreRefusal::unknownId);
    const Invoice invoice = *found;
    if (invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::voided)
        return makeFailure(StoreRefusal::invoiceClosed);
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    if (auto refused = refuseRecordDate(store_, paymentDate)) return makeFailure(*refused);
    if (note && AccountingStore::anyTooLong({*note})) return makeFailure(StoreRefusal::textTooLong);
    if (store_.isLocked(paymentDate)) return makeFailure(StoreRefusal::lockedPeriod);
    const auto cents = toCents(amount);
    if (!cents) return makeFailure(StoreRefusal::outOfRange);
    if (*cents <= 0) return makeFailure(StoreRefusal::notPositive);
    // Both sides are compared in cents, so a balance held as 0.30000000000000004 can still be paid
    // off with 0.30.
    const auto owedCents = toCents(invoice.balanceRemaining());
    if (!owedCents || *cents > *owedCents) return makeFailure(StoreRefusal::overpayment);
    // This one amount, taken back from the cents, goes into the transaction, the journal entry,
    // the payment record and the paid amount, so the four agree.
    const double received = fromCents(*cents);

    Transaction income;
    // Set here because the payment record below stores the same id, and invoiceWithoutPaymentBy
    // uses it to find the payment when the transaction is deleted.
    income.id = Uuid::random();
    income.title = invoice.clientName;
    income.amount = received;
    income.type = TransactionType::income;
    income.category = "Client";
    income.date = paymentDate;
    income.isTaxDeductible = false;
    income.notes = "Invoice #" + invoice.number + " payment: " + invoice.item;
    income.source = TransactionSource::invoiceSettlement;
    income.taxInclusive = true;
    if (account) income.setFinancialAccountId(*account);

    auto entry = AccountingLedger::tryMakeInvoiceSettlementJournalEntry(invoice.id, invoice.number, invoice.clientName,
                                                                        received, paymentDate, store_.currencyCode());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    // The income transaction and the payment it records are one change: the invoice never shows
    // money received that the books do not hold.
    auto change = transactionAddition(store_, income, std::move(entry).value());
    if (!change) return makeFailure(change.error());

    Invoice paid = invoice;
    paid.paidAmount = roundMoney(invoice.paidAmount + received);
    paid.payments.emplace_back(Uuid::random(), received, paymentDate, income.id, std::move(note));
    // The margin of a tenth of a cent absorbs floating-point remainders. With 100 owed, a payment
    // of 60 leaves 40 and the status partly paid; a further 40 leaves nothing and the status paid.
    const bool settled = !(paid.balanceRemaining() > 0.001);
    paid.status = settled ? InvoiceStatus::paid : InvoiceStatus::partiallyPaid;
    change->invoices.replaced.push_back(std::move(paid));
    if (auto applied = store_.applyChange(std::move(change).value()); !applied) return applied;

    // Posted only after the change has been applied, so a refused payment is not announced. A
    // store without notifications skips it.
    if (settled && store_.notifications())
        store_.notifications()->post(kCompanionCheerNotification,
                                     {{std::string(kCompanionCheerLineKey), std::string(kInvoicePaidCheer)}});
    return {};
}

// Only the id and the balance are taken from the invoice passed in. If it shows 80 and the books
// 50, 50 is paid; if it shows 30, 30 is paid and the invoice stays partly paid. A balance of zero
// is refused by recordInvoicePayment.
StoreResult InvoiceOperations::markInvoicePaid(const Invoice& invoice) {
    const auto owed = invoiceBalanceRemaining(store_, invoice.id);
    if (!owed) return makeFailure(StoreRefusal::unknownId);
    // The balance of the copy the screen shows, but never more than the books say is owed.
    return recordInvoicePayment(invoice.id, std::min(invoice.balanceRemaining(), *owed), store_.clock().now(),
                                std::nullopt);
}

std::optional<double> invoiceBalanceRemaining(const AccountingStore& books, const Uuid& invoiceId) {
    for (const Invoice& invoice : books.invoices())
        if (invoice.id == invoiceId) return invoice.balanceRemaining();
    return std::nullopt;
}

// Stops at the first invoice with such a payment. The result is a changed copy; the books stay as
// they are until the caller puts it in a change.
std::optional<Invoice> invoiceWithoutPaymentBy(const AccountingStore& books, const Uuid& transactionId) {
    for (const Invoice& stored : books.invoices())
        if (auto unpaid = invoiceWithoutPaymentBy(stored, transactionId)) return unpaid;
    return std::nullopt;
}

std::optional<Invoice> invoiceWithoutPaymentBy(const Invoice& stored, const Uuid& transactionId) {
    const auto payment = std::find_if(stored.payments.begin(), stored.payments.end(),
                                      [&](const InvoicePaymentRecord& p) { return p.transactionId == transactionId; });
    if (payment == stored.payments.end()) return std::nullopt;
    Invoice invoice = stored;
    // Rounding clears floating-point remainders, and the floor of zero keeps the paid amount from
    // going negative when the record is larger than it.
    invoice.paidAmount = std::max(0.0, roundMoney(invoice.paidAmount - payment->amount));
    // The iterator belongs to the stored list, so its offset is used to find the same payment in
    // the copy.
    invoice.payments.erase(invoice.payments.begin() + (payment - stored.payments.begin()));
    // Only a status the payments set is worked out again; a credit may still settle the invoice.
    if (invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::partiallyPaid) {
        // For a total of 100 paid as 60 and 40 with no credit, taking off the 40 leaves 60 paid
        // and the status partly paid; taking off the 60 as well leaves nothing paid and the status
        // sent.
        if (!(invoice.balanceRemaining() > 0.001)) invoice.status = InvoiceStatus::paid;
        else invoice.status = invoice.paidAmount > 0 ? InvoiceStatus::partiallyPaid : InvoiceStatus::sent;
    }
    // The flag is only ever cleared here, so an archived invoice that is still settled stays
    // archived.
    if (invoice.isOwed()) invoice.archived = false;
    return invoice;
}

}  // namespace vorstel
