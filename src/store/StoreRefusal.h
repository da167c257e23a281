#pragma once
// Why a change to the books was refused, and the result every change operation returns.

#include "kit/Result.h"

#include <string_view>

namespace vorstel {

// Why a change to the books was not made. Nothing of a refused change is kept.
enum class StoreRefusal {
    readOnly,                 // the books are read-only (readOnlyReason() says why)
    notPositive,              // an amount not above 0 once rounded to cents
    notFinite,                // an amount that is not a number or infinite
    outOfRange,               // an amount or date no book could hold
    lockedPeriod,             // a date on or before the books' locked-through day
    unknownId,                // no record with that id
    alreadyDeleted,           // the transaction was deleted before
    paymentPosting,           // a money change to a bill payment or invoice settlement
    invalidEntry,             // the journal entry would not balance or has a posting under 1 cent
    journalWriteFailed,       // the journal entry could not be stored
    safetyCopyFailed,         // the safety copy before a replacement could not be written
    ledgerWipeFailed,         // the books file could not be emptied
    blankTitle,               // a record that needs a title has none
    negativeSafetyBuffer,     // a safety buffer below 0
    rateOutOfRange,           // a tax or reserve rate outside 0…1
    duplicateInvoiceNumber,   // another invoice already has that number
    invalidInvoiceLine,       // an invoice line with a quantity or price that is not usable
    invoiceClosed,            // the invoice is already paid or void
    overpayment,              // more than the invoice's remaining balance
    invoiceHasMoney,          // money was paid or credited against the invoice
    invoiceNotArchivable,     // only draft, paid and void invoices are archived
    blankName,                // a contact or stock item without a name
    quantityNotFinite,        // a quantity that is not a number or infinite
    orderNotReceivable,       // a draft or cancelled purchase order cannot take a delivery
    sameAccount,              // a transfer from an account to itself
    alreadyMatched,           // the statement line is not free, or the entry already has a line
    negativeInvoiceQuantity,  // an invoice line with a quantity below 0
    textTooLong,              // a text longer than kLongestText characters
    dayOfMonthOutOfRange,     // a day of the month outside 1…31
    recordsDisagree,          // the change would leave two records saying different things
    unknownAccount,           // an entry names an account the books do not have, or one archived
    diskFull,                 // the journal entry could not be stored: the disk is full
    diskError,                // the journal entry could not be stored: the disk reported an input/output error
    wouldRemoveRecords,       // a restore would remove records the books hold and the copy lacks (asked first)
};
std::string_view description(StoreRefusal refusal);
using StoreResult = Result<void, StoreRefusal>;

}  // namespace vorstel
