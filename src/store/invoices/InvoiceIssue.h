#pragma once
// Issuing an invoice as part of a change: the checks addInvoice makes, its Accounts Receivable
// entry, the invoice put first and its client added as a customer. Shared by addInvoice and the
// operations that issue invoices among other changes (a converted quote, a completed appointment,
// recurring invoices), so each of those is one change of the books.

#include "store/AccountingStore.h"
#include "store/BookChange.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

// Why the invoice's figures, lines or texts cannot be written to the books; nothing when they can.
std::optional<StoreRefusal> refuseInvoiceFigures(const Invoice& invoice);

// Whether an invoice other than `exceptId` has the number (trimmed, ignoring case); a blank number
// is never taken.
bool invoiceNumberTaken(const std::vector<Invoice>& invoices, const std::string& number, const Uuid& exceptId);

// "INV-" and one more than the largest number made of the digits of any invoice's number, the
// books' and those `change` issues, at least four digits ("INV-0001" for none): without a change,
// the number the next invoice of the books takes.
std::string nextInvoiceNumber(const AccountingStore& books, const BookChange& change = BookChange{});

// Adds the issue of `invoice` to `change`, checked as addInvoice checks it (all but read-only)
// against the books with what the change already issues: its entry to the journal, the invoice
// (total rounded to cents, linked to the entry) put first, and a customer contact for its client
// when no contact, stored or added, has that name. Refused: nothing is added to the change.
std::optional<StoreRefusal> issueInvoice(BookChange& change, const AccountingStore& books, const Invoice& invoice);

}  // namespace vorstel
