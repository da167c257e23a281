// Sales invoices: numbering, issuing, editing, voiding, archiving, removal and customer payments.
//
// Journal entries made here are in the book's currency. Issuing only puts the Accounts Receivable
// entry first in journalEntries (the next save stores it); a payment's settlement entry is stored
// at once with its income transaction; a void stores its reversal at once and is not done when
// that write fails.
//
// A payment is never more than what is still owed: a larger one is refused whole, so no money
// received goes unrecorded. Deleting a payment's transaction takes the payment off again.
#include "store/AccountingStore.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/AccountingLedger.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreInvoicesArea = "AccountingStore";

bool usableDate(Date date) {
    return std::isfinite(date.secondsSinceReference) && LedgerIntegrity::unixMilliseconds(date).has_value();
}

// Every figure and line of the invoice can be written to the books (one NaN would make every
// later snapshot write fail).
std::optional<StoreRefusal> checkInvoiceFigures(const Invoice& invoice) {
    if (auto lines = validateLines(invoice.lineItems); !lines)
        return lines.error() == InvoiceError::negativeQuantity ? StoreRefusal::negativeInvoiceQuantity
                                                               : StoreRefusal::invalidInvoiceLine;
    for (const auto& line : invoice.lineItems)
        if (!std::isfinite(line.unitPrice) || !std::isfinite(line.quantity)) return StoreRefusal::invalidInvoiceLine;
    if (!std::isfinite(invoice.total) || !std::isfinite(invoice.paidAmount) || !std::isfinite(invoice.creditedAmount) ||
        (invoice.taxRate && !std::isfinite(*invoice.taxRate)))
        return StoreRefusal::notFinite;
    if (!toCents(invoice.total) || !toCents(invoice.paidAmount) || !toCents(invoice.creditedAmount))
        return StoreRefusal::outOfRange;
    for (const auto& payment : invoice.payments) {
        if (!std::isfinite(payment.amount)) return StoreRefusal::notFinite;
        if (!usableDate(payment.date)) return StoreRefusal::outOfRange;
    }
    if (!usableDate(invoice.issueDate) || !usableDate(invoice.dueDate)) return StoreRefusal::outOfRange;
    if (AccountingStore::anyTooLong({invoice.number, invoice.clientName, invoice.item, invoice.notes.value_or("")}))
        return StoreRefusal::textTooLong;
    for (const auto& line : invoice.lineItems)
        if (AccountingStore::anyTooLong({line.itemDescription})) return StoreRefusal::textTooLong;
    return std::nullopt;
}

// The figures of an invoice that its journal entry and balance follow.
bool sameFigures(const Invoice& a, const Invoice& b) {
    return a.total == b.total && a.isTaxIncluded == b.isTaxIncluded && a.taxRate == b.taxRate &&
           a.issueDate == b.issueDate && a.lineItems == b.lineItems && a.paidAmount == b.paidAmount &&
           a.creditedAmount == b.creditedAmount && a.payments == b.payments;
}

// Whether money has been taken against the invoice (an unreadable figure counts as money).
bool holdsMoney(double amount) {
    auto cents = toCents(amount);
    return !cents || *cents != 0;
}

// The count of a number in this store's own form, "INV-" and ASCII digits ("inv-0042" too); none
// for any other number (the assistant's dated "INV-20250314-8", a typed "2024-003"), which stays
// unique through the taken-number check instead.
std::optional<std::int64_t> invoiceFormNumber(std::string_view number) {
    constexpr std::string_view prefix = "INV-";
    if (number.size() <= prefix.size() ||
        !text::equalsIgnoringCase(std::string(number.substr(0, prefix.size())), std::string(prefix)))
        return std::nullopt;
    const std::string_view digits = number.substr(prefix.size());
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> AccountingStore::numberInDigits(std::string_view number) {
    std::string digits;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(number.size());
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(number.data(), offset, length, c);
        if (c < 0) continue;  // a byte that is not UTF-8 is no numeral
        if ((U_GET_GC_MASK(c) & U_GC_N_MASK) == 0) continue;
        if (c < '0' || c > '9') return std::nullopt;
        digits.push_back(static_cast<char>(c));
    }
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<std::size_t> AccountingStore::invoicePosition(const Uuid& id) const {
    const auto& list = invoices();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

bool AccountingStore::invoiceNumberTaken(const std::string& number, const Uuid& exceptId) const {
    const std::string wanted = text::trimmed(number);
    if (wanted.empty()) return false;
    return std::any_of(invoices().begin(), invoices().end(), [&](const Invoice& other) {
        return other.id != exceptId && text::equalsIgnoringCase(text::trimmed(other.number), wanted);
    });
}

std::string AccountingStore::nextInvoiceNumber() const {
    std::int64_t largest = 0;
    for (const auto& invoice : invoices())
        if (auto value = invoiceFormNumber(invoice.number)) largest = std::max(largest, *value);
    // One past the largest 64-bit value still fits the unsigned count, so there is always a next number.
    const std::uint64_t next = static_cast<std::uint64_t>(largest) + 1;
    return fmt::format("INV-{:04d}", next);
}

std::optional<double> AccountingStore::invoiceBalanceRemaining(const Uuid& invoiceId) const {
    auto position = invoicePosition(invoiceId);
    if (!position) return std::nullopt;
    return invoices()[*position].balanceRemaining();
}

void AccountingStore::addCustomerIfNew(const std::string& clientName) {
    const std::string name = text::trimmed(clientName);
    if (name.empty()) return;
    const bool known = std::any_of(people().begin(), people().end(), [&](const Person& person) {
        return text::equalsIgnoringCase(person.displayName, name) ||
               (person.businessName && text::equalsIgnoringCase(*person.businessName, name));
    });
    if (known) return;
    const Date now = services_.clock.now();
    Person customer(Uuid::random(), name, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                    {PersonRole::customer}, std::nullopt, std::nullopt, std::nullopt, now, now);
    if (auto added = addPerson(customer); !added)
        log::warning(kAccountingStoreInvoicesArea, "The client of a new invoice was not added as a contact: {}",
                     description(added.error()));
}

StoreResult AccountingStore::addInvoice(const Invoice& invoice) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = checkInvoiceFigures(invoice)) return makeFailure(*refused);
    if (*toCents(invoice.total) <= 0) return makeFailure(StoreRefusal::notPositive);
    if (auto refused = refuseRecordDate(invoice.issueDate)) return makeFailure(*refused);
    if (auto refused = refuseRecordDate(invoice.dueDate)) return makeFailure(*refused);
    if (isLocked(invoice.issueDate)) return makeFailure(StoreRefusal::lockedPeriod);
    // Each number names one invoice: a second one would be indistinguishable on statements and
    // in the journal's memos. Handing the same invoice in twice counts as a repeat too.
    if (invoiceNumberTaken(invoice.number, invoice.id) || invoicePosition(invoice.id))
        return makeFailure(StoreRefusal::duplicateInvoiceNumber);

    Invoice issued = invoice;
    issued.total = roundMoney(invoice.total);
    // The receivable is what the client is charged: a total before tax has its tax added.
    auto entry = AccountingLedger::tryMakeInvoiceIssuedJournalEntry(issued.id, issued.number, issued.clientName,
                                                                    issued.grossTotal(), issued.calculatedTaxAmount(),
                                                                    issued.issueDate, currencyCode());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    issued.journalEntryId = entry->id;

    prependJournalEntries({*entry});
    auto& list = editable(invoices_);
    list.insert(list.begin(), std::move(issued));
    notify(StoreProperty::invoices);

    addCustomerIfNew(invoice.clientName);
    saveData();
    return {};
}

StoreResult AccountingStore::updateInvoice(const Invoice& invoice) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = invoicePosition(invoice.id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    if (auto refused = checkInvoiceFigures(invoice)) return makeFailure(*refused);
    const Invoice stored = invoices()[*position];
    // Books from before numbers were checked may hold a repeated number; only a change clashes.
    const bool renumbered = text::trimmed(stored.number) != text::trimmed(invoice.number);
    if (renumbered && invoiceNumberTaken(invoice.number, invoice.id))
        return makeFailure(StoreRefusal::duplicateInvoiceNumber);

    Invoice updated = invoice;
    std::vector<JournalEntry> reposted;  // in storing order: the reversal, then the new issue entry
    if (!sameFigures(stored, invoice)) {
        // A closed period keeps its figures: an invoice can be neither changed in one nor moved into one.
        if (isLocked(stored.issueDate) || isLocked(invoice.issueDate)) return makeFailure(StoreRefusal::lockedPeriod);
        if (auto refused = refuseRecordDate(invoice.issueDate)) return makeFailure(*refused);
        if (auto refused = refuseRecordDate(invoice.dueDate)) return makeFailure(*refused);
        updated.total = roundMoney(invoice.total);
        const auto oldGross = toCents(stored.grossTotal());
        const auto newGross = toCents(updated.grossTotal());
        if (!newGross || !oldGross) return makeFailure(StoreRefusal::outOfRange);
        // A posted invoice's receivable follows its figures: its issue entry is reversed and the
        // invoice posted again, so the journal moves by the difference (a void later reverses
        // the entry posted last).
        if (stored.journalEntryId && stored.status != InvoiceStatus::voided && *oldGross != *newGross) {
            if (*newGross <= 0) return makeFailure(StoreRefusal::notPositive);
            auto original = findJournalEntry(*stored.journalEntryId);
            if (!original) return makeFailure(StoreRefusal::invalidEntry);
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Amended invoice " + stored.number, original->date);
            auto entry = AccountingLedger::tryMakeInvoiceIssuedJournalEntry(
                updated.id, updated.number, updated.clientName, updated.grossTotal(), updated.calculatedTaxAmount(),
                updated.issueDate, currencyCode());
            if (!reversal || !entry) return makeFailure(StoreRefusal::invalidEntry);
            updated.journalEntryId = entry->id;
            reposted = {std::move(reversal).value(), std::move(entry).value()};
            if (auto written = storeAfter(*original, reposted); !written) {
                log::error(kAccountingStoreInvoicesArea, "invoice amendment error: {}", written.error().description());
                return makeFailure(StoreRefusal::journalWriteFailed);
            }
        }
    }

    if (!reposted.empty()) prependJournalEntries({reposted[1], reposted[0]});
    editable(invoices_)[*position] = std::move(updated);
    notify(StoreProperty::invoices);
    saveData();
    return {};
}

bool AccountingStore::voidInvoice(const Uuid& id) { return voidInvoiceWithResult(id).ok(); }

StoreResult AccountingStore::voidInvoiceWithResult(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = invoicePosition(id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    const Invoice& invoice = invoices()[*position];
    if (invoice.status == InvoiceStatus::voided) return makeFailure(StoreRefusal::invoiceClosed);
    if (holdsMoney(invoice.paidAmount) || holdsMoney(invoice.creditedAmount))
        return makeFailure(StoreRefusal::invoiceHasMoney);
    if (isLocked(invoice.issueDate)) return makeFailure(StoreRefusal::lockedPeriod);

    if (invoice.journalEntryId) {
        if (auto original = findJournalEntry(*invoice.journalEntryId)) {
            auto reversal = AccountingLedger::tryMakeReversingJournalEntry(
                *original, "Voided invoice " + invoice.number, correctionDate());
            if (!reversal) return makeFailure(StoreRefusal::invalidEntry);
            // An invoice issued since the last save has its entry only in memory; it is stored
            // ahead of its reversal so the journal never holds a reversal of nothing.
            if (auto written = storeAfter(*original, {*reversal}); !written) {
                log::error(kAccountingStoreInvoicesArea, "invoice reversal error: {}", written.error().description());
                return makeFailure(StoreRefusal::journalWriteFailed);
            }
            prependJournalEntries({*reversal});
        }
    }

    editable(invoices_)[*position].status = InvoiceStatus::voided;
    notify(StoreProperty::invoices);
    saveData();
    return {};
}

StoreResult AccountingStore::setInvoiceArchived(bool archived, const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = invoicePosition(id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    const InvoiceStatus status = invoices()[*position].status;
    // An invoice still waiting for money stays in the open lists.
    if (archived && status != InvoiceStatus::draft && status != InvoiceStatus::paid && status != InvoiceStatus::voided)
        return makeFailure(StoreRefusal::invoiceNotArchivable);
    editable(invoices_)[*position].archived = archived;
    notify(StoreProperty::invoices);
    saveData();
    return {};
}

StoreResult AccountingStore::deleteInvoice(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = invoicePosition(id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    const Invoice& invoice = invoices()[*position];

    if (!invoice.journalEntryId && invoice.payments.empty() && !holdsMoney(invoice.paidAmount)) {
        auto& list = editable(invoices_);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*position));
        notify(StoreProperty::invoices);
        saveData();
        return {};
    }
    // A posted invoice stays in the books: void it when nothing was paid, then hide it. A fully
    // paid one is only hidden; a partly paid one is still owed money and stays as it is.
    if (!holdsMoney(invoice.paidAmount)) (void)voidInvoiceWithResult(id);
    auto archived = setInvoiceArchived(true, id);
    if (!archived && archived.error() == StoreRefusal::invoiceNotArchivable &&
        holdsMoney(invoices()[*position].paidAmount))
        return makeFailure(StoreRefusal::invoiceHasMoney);
    return archived;
}

void AccountingStore::deleteInvoices(const std::vector<std::size_t>& positions) {
    const std::set<std::size_t> wanted(positions.begin(), positions.end());
    std::vector<Uuid> ids;
    for (std::size_t position : wanted)
        if (position < invoices().size()) ids.push_back(invoices()[position].id);
    for (const auto& id : ids) (void)deleteInvoice(id);
}

StoreResult AccountingStore::recordInvoicePayment(const Uuid& invoiceId, double amount, Date paymentDate,
                                                  std::optional<std::string> note) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = invoicePosition(invoiceId);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    const Invoice invoice = invoices()[*position];
    if (invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::voided)
        return makeFailure(StoreRefusal::invoiceClosed);
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    if (auto refused = refuseRecordDate(paymentDate)) return makeFailure(*refused);
    if (note && anyTooLong({*note})) return makeFailure(StoreRefusal::textTooLong);
    if (isLocked(paymentDate)) return makeFailure(StoreRefusal::lockedPeriod);
    const auto cents = toCents(amount);
    if (!cents) return makeFailure(StoreRefusal::outOfRange);
    if (*cents <= 0) return makeFailure(StoreRefusal::notPositive);
    const auto owedCents = toCents(invoice.balanceRemaining());
    if (!owedCents || *cents > *owedCents) return makeFailure(StoreRefusal::overpayment);
    const double received = fromCents(*cents);

    Transaction income;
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

    auto entry = AccountingLedger::tryMakeInvoiceSettlementJournalEntry(invoice.id, invoice.number, invoice.clientName,
                                                                        received, paymentDate, currencyCode());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);
    // The transaction first: when the store refuses it, the invoice must not show money received.
    if (auto added = addTransaction(income, std::move(entry).value()); !added) return added;

    Invoice paid = invoice;
    paid.paidAmount = roundMoney(invoice.paidAmount + received);
    paid.payments.emplace_back(Uuid::random(), received, paymentDate, income.id, std::move(note));
    const bool settled = !(paid.balanceRemaining() > 0.001);
    paid.status = settled ? InvoiceStatus::paid : InvoiceStatus::partiallyPaid;
    editable(invoices_)[*position] = std::move(paid);
    notify(StoreProperty::invoices);

    if (settled && notifications_)
        notifications_->post(kCompanionCheerNotification,
                             {{std::string(kCompanionCheerLineKey), std::string(kInvoicePaidCheer)}});
    saveData();
    return {};
}

std::optional<std::pair<std::size_t, Uuid>> AccountingStore::invoicePaymentRecordedBy(const Uuid& transactionId) const {
    const auto& list = invoices();
    for (std::size_t position = 0; position < list.size(); ++position)
        for (const auto& payment : list[position].payments)
            if (payment.transactionId == transactionId) return std::pair(position, payment.id);
    return std::nullopt;
}

void AccountingStore::takeOffInvoicePayment(std::size_t position, const Uuid& paymentId) {
    Invoice& invoice = editable(invoices_)[position];
    const auto payment = std::find_if(invoice.payments.begin(), invoice.payments.end(),
                                      [&](const InvoicePaymentRecord& p) { return p.id == paymentId; });
    if (payment == invoice.payments.end()) return;
    invoice.paidAmount = std::max(0.0, roundMoney(invoice.paidAmount - payment->amount));
    invoice.payments.erase(payment);
    // Only a status the payments set is worked out again; a credit may still settle the invoice.
    if (invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::partiallyPaid) {
        if (!(invoice.balanceRemaining() > 0.001)) invoice.status = InvoiceStatus::paid;
        else invoice.status = invoice.paidAmount > 0 ? InvoiceStatus::partiallyPaid : InvoiceStatus::sent;
    }
    if (invoice.isOwed()) invoice.archived = false;
    notify(StoreProperty::invoices);
    saveData();
}

StoreResult AccountingStore::markInvoicePaid(const Invoice& invoice) {
    const auto owed = invoiceBalanceRemaining(invoice.id);
    if (!owed) return makeFailure(StoreRefusal::unknownId);
    // The balance of the copy the screen shows, but never more than the books say is owed.
    return recordInvoicePayment(invoice.id, std::min(invoice.balanceRemaining(), *owed), services_.clock.now(),
                                std::nullopt);
}

}  // namespace vorstel
