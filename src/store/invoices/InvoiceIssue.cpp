// The issue of one invoice, as a part of a change.
#include "store/invoices/InvoiceIssue.h"

#include "kit/Money.h"
#include "kit/Text.h"
#include "ledger/LedgerIntegrity.h"
#include "model/AccountingLedger.h"
#include "store/BookInvariants.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vorstel {

namespace {

// The finite test comes first and && stops there, so the millisecond conversion is not given a NaN
// or an infinity.
bool isJournalDate(Date date) {
    return std::isfinite(date.secondsSinceReference) && LedgerIntegrity::unixMilliseconds(date).has_value();
}

// Compares the whole name, ignoring case, unlike ContactActivity's search for whole words: "ACME"
// matches "Acme", but "Acme Ltd" does not. Neither side is trimmed here, so the caller passes a
// name it has trimmed.
bool namesContact(const Person& person, const std::string& name) {
    return text::equalsIgnoringCase(person.displayName, name) ||
           (person.businessName && text::equalsIgnoringCase(*person.businessName, name));
}

}  // namespace

// Reads nothing but the invoice, so issueInvoice and updateInvoice share it. The first check that
// fails picks the refusal. A total of zero or below is not refused for its sign here; the callers
// that post an entry test that themselves.
std::optional<StoreRefusal> refuseInvoiceFigures(const Invoice& invoice) {
    if (auto lines = validateLines(invoice.lineItems); !lines)
        return lines.error() == InvoiceError::negativeQuantity ? StoreRefusal::negativeInvoiceQuantity
                                                               : StoreRefusal::invalidInvoiceLine;
    for (const auto& line : invoice.lineItems)
        if (!std::isfinite(line.unitPrice) || !std::isfinite(line.quantity)) return StoreRefusal::invalidInvoiceLine;
    // Finiteness is tested before the conversion to cents, so a NaN or infinite figure is reported
    // as notFinite and not as outOfRange.
    if (!std::isfinite(invoice.total) || !std::isfinite(invoice.paidAmount) || !std::isfinite(invoice.creditedAmount) ||
        (invoice.taxRate && !std::isfinite(*invoice.taxRate)))
        return StoreRefusal::notFinite;
    // Once this has passed, toCents has a value for the total, which issueInvoice relies on when
    // it dereferences it without a test.
    if (!toCents(invoice.total) || !toCents(invoice.paidAmount) || !toCents(invoice.creditedAmount))
        return StoreRefusal::outOfRange;
    for (const auto& payment : invoice.payments) {
        if (!std::isfinite(payment.amount)) return StoreRefusal::notFinite;
        if (!isJournalDate(payment.date)) return StoreRefusal::outOfRange;
    }
    if (!isJournalDate(invoice.issueDate) || !isJournalDate(invoice.dueDate)) return StoreRefusal::outOfRange;
    if (AccountingStore::anyTooLong({invoice.number, invoice.clientName, invoice.item, invoice.notes.value_or("")}))
        return StoreRefusal::textTooLong;
    for (const auto& line : invoice.lineItems)
        if (AccountingStore::anyTooLong({line.itemDescription})) return StoreRefusal::textTooLong;
    return std::nullopt;
}

// Leaving out `exceptId` lets an invoice keep its own number when it is edited. Both numbers are
// trimmed before they are compared, so " inv-0007" clashes with "INV-0007".
bool invoiceNumberTaken(const std::vector<Invoice>& invoices, const std::string& number, const Uuid& exceptId) {
    const std::string wanted = text::trimmed(number);
    if (wanted.empty()) return false;
    return std::any_of(invoices.begin(), invoices.end(), [&](const Invoice& other) {
        return other.id != exceptId && text::equalsIgnoringCase(text::trimmed(other.number), wanted);
    });
}

namespace {

// The count of a number in this store's own form, "INV-" and ASCII digits ("inv-0042" too); none
// for any other number (the assistant's dated "INV-20250314-8", a typed "2024-003"), which stays
// unique through the taken-number check instead.
std::optional<std::int64_t> invoiceFormNumber(std::string_view number) {
    constexpr std::string_view prefix = "INV-";
    // The bare prefix is turned away by <= as well, so at least one character is left to parse.
    if (number.size() <= prefix.size() ||
        !text::equalsIgnoringCase(std::string(number.substr(0, prefix.size())), std::string(prefix)))
        return std::nullopt;
    const std::string_view digits = number.substr(prefix.size());
    std::int64_t value = 0;
    // Parsing stops at the first character that is not a digit, so the end must be checked too:
    // "20250314-8" reads as 20250314 but ends at the dash and is rejected. A number too large for
    // 64 bits reports an error and is left out of the count.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// Takes the largest number and not the count of invoices, so gaps are not filled: 0001 and 0005
// give INV-0006. To issue several invoices in one change, ask for each number after the previous
// invoice has been added to it, or the same number comes back.
std::string nextInvoiceNumber(const AccountingStore& books, const BookChange& change) {
    std::int64_t largest = 0;
    auto count = [&](const Invoice& invoice) {
        if (auto value = invoiceFormNumber(invoice.number)) largest = std::max(largest, *value);
    };
    std::for_each(books.invoices().begin(), books.invoices().end(), count);
    std::for_each(change.invoices.putFirst.begin(), change.invoices.putFirst.end(), count);
    // One past the largest 64-bit value still fits the unsigned count, so there is always a next number.
    const std::uint64_t next = static_cast<std::uint64_t>(largest) + 1;
    // The width is a minimum: 42 becomes INV-0042, and 12345 stays INV-12345.
    return fmt::format("INV-{:04d}", next);
}

// Only fills in the change; the caller applies it. Every refusal returns before the first
// push_back below, which is what leaves the change untouched on failure. Keep any new check above
// that point.
std::optional<StoreRefusal> issueInvoice(BookChange& change, const AccountingStore& books, const Invoice& invoice) {
    if (auto refused = refuseInvoiceFigures(invoice)) return refused;
    if (*toCents(invoice.total) <= 0) return StoreRefusal::notPositive;
    if (auto refused = refuseRecordDate(books, invoice.issueDate)) return refused;
    if (auto refused = refuseRecordDate(books, invoice.dueDate)) return refused;
    if (books.isLocked(invoice.issueDate)) return StoreRefusal::lockedPeriod;
    // Each number names one invoice: a second one would be indistinguishable on statements and
    // in the journal's memos. Handing the same invoice in twice counts as a repeat too.
    const auto& issued = change.invoices.putFirst;
    // invoiceNumberTaken skips the invoice's own id and ignores blank numbers, so only this test
    // by id catches the same invoice handed in twice.
    auto sameId = [&](const Invoice& other) { return other.id == invoice.id; };
    if (invoiceNumberTaken(books.invoices(), invoice.number, invoice.id) ||
        invoiceNumberTaken(issued, invoice.number, invoice.id) ||
        std::any_of(books.invoices().begin(), books.invoices().end(), sameId) ||
        std::any_of(issued.begin(), issued.end(), sameId))
        return StoreRefusal::duplicateInvoiceNumber;

    // The total is rounded before the entry is built, so the gross and tax posted come from the
    // same total that is stored.
    Invoice made = invoice;
    made.total = roundMoney(invoice.total);
    // The receivable is what the client is charged: a total before tax has its tax added.
    auto entry = AccountingLedger::tryMakeInvoiceIssuedJournalEntry(made.id, made.number, made.clientName,
                                                                    made.grossTotal(), made.calculatedTaxAmount(),
                                                                    made.issueDate, books.currencyCode());
    if (!entry) return StoreRefusal::invalidEntry;
    // The id is read before the entry is moved into the journal. Amending or voiding later finds
    // the entry to reverse through this link.
    made.journalEntryId = entry->id;
    change.journal.push_back(std::move(entry).value());
    change.invoices.putFirst.push_back(std::move(made));

    // Contacts the change already adds are searched too, so two invoices for one new client in a
    // single change create one contact. A blank client name creates none.
    const std::string name = text::trimmed(invoice.clientName);
    const auto& added = change.people.putLast;
    auto known = [&](const Person& person) { return namesContact(person, name); };
    if (!name.empty() && std::none_of(books.people().begin(), books.people().end(), known) &&
        std::none_of(added.begin(), added.end(), known)) {
        const Date now = books.clock().now();
        change.people.putLast.emplace_back(Uuid::random(), name, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           std::vector<PersonRole>{PersonRole::customer}, std::nullopt, std::nullopt,
                                           std::nullopt, now, now);
    }
    return std::nullopt;
}

}  // namespace vorstel
