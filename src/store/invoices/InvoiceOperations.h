#pragma once
// Sales invoices: issuing, editing, voiding, archiving, removal and customer payments. Each
// operation either changes nothing and returns the refusal, or makes its changes in one change of
// the books and saves once. While the books are read-only every one is refused with readOnly
// before any other check.
//
// Journal entries made here are in the book's currency. Issuing only puts the Accounts Receivable
// entry first in the journal (the next save stores it); a payment's settlement entry is stored at
// once with its income transaction; an amendment or a void stores its reversal at once (after the
// entry it reverses, when the file does not hold that one yet) and is not done when that write
// fails. A payment is never more than what is still owed: a larger one is refused whole, so no
// money received goes unrecorded.

#include "store/AccountingStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class InvoiceOperations {
public:
    // What a payment that settles an invoice posts to the store's notifications for the companion.
    static constexpr std::string_view kCompanionCheerNotification = "vorstel.companion.cheer";
    static constexpr std::string_view kCompanionCheerLineKey = "line";
    static constexpr std::string_view kInvoicePaidCheer = "Invoice paid in full!";

    explicit InvoiceOperations(AccountingStore& store) : store_(store) {}

    // Issues the invoice: posts Accounts Receivable against revenue (and tax), puts it first in
    // invoices() and adds the client as a customer when no contact has that name. Refused for a
    // total not above 0, a locked issue date, a number another invoice already has, or an unusable
    // line or figure.
    StoreResult addInvoice(const Invoice& invoice);
    // Replaces the invoice with the same id as it is given. A posted invoice whose gross total or
    // tax changes is posted again (its issue entry reversed, then the new one). Refused for an
    // unknown id, a figure that is not a number, or a number another invoice already has.
    StoreResult updateInvoice(const Invoice& invoice);
    // Voids an invoice with nothing paid or credited, reversing its issue entry at once. True when
    // the invoice is now void.
    bool voidInvoice(const Uuid& id);
    StoreResult voidInvoiceWithResult(const Uuid& id);
    // Archiving is allowed for draft, paid and void invoices; un-archiving always.
    StoreResult setInvoiceArchived(bool archived, const Uuid& id);
    // Removes an invoice never posted or paid; voids (when nothing was paid) and archives any other.
    // A partly paid invoice stays as it is.
    StoreResult deleteInvoice(const Uuid& id);
    // deleteInvoice for the invoices at these positions of invoices() as they stand now.
    void deleteInvoices(const std::vector<std::size_t>& positions);
    // Records money received: an income transaction with the settlement entry, a payment record,
    // and the status partly paid or paid. A payment above the remaining balance is refused (the
    // most it may be is invoiceBalanceRemaining). A payment that settles the invoice posts the
    // companion's cheer. `account`: the financial account the money came into (none: the books'
    // usual one).
    StoreResult recordInvoicePayment(const Uuid& invoiceId, double amount, Date paymentDate,
                                     std::optional<std::string> note, std::optional<Uuid> account = std::nullopt);
    // Pays the remaining balance (of `invoice`, never more than the stored invoice's), dated now.
    StoreResult markInvoicePaid(const Invoice& invoice);

private:
    AccountingStore& store_;
};

// What is still owed on the invoice; nothing for an unknown id.
std::optional<double> invoiceBalanceRemaining(const AccountingStore& books, const Uuid& invoiceId);

// The invoice that a payment recorded by this transaction is on, with that payment taken off, for
// the change that deletes the transaction: the paid amount drops by it, the status follows, and an
// invoice owed money again leaves the archive. Nothing when no invoice's payment names it.
std::optional<Invoice> invoiceWithoutPaymentBy(const AccountingStore& books, const Uuid& transactionId);
// The same of one invoice: `stored` without the payment this transaction records, or nothing when
// none of its payments names it.
std::optional<Invoice> invoiceWithoutPaymentBy(const Invoice& stored, const Uuid& transactionId);

}  // namespace vorstel
