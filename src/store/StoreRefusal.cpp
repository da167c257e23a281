// The sentences the screens show for a refused change.
#include "store/StoreRefusal.h"

#include "model/Invoice.h"

namespace vorstel {

// Gives the sentence for each refusal. Several of them promise that nothing was changed, so an
// operation may return such a case only when it has left the books as they were. The wording is
// fixed and carries no details of the record concerned.
std::string_view description(StoreRefusal refusal) {
    switch (refusal) {
        case StoreRefusal::readOnly: return "The books are read-only, so nothing was changed.";
        case StoreRefusal::notPositive: return "The amount must be more than zero.";
        // Kept apart from notPositive because a comparison with NaN is false: a test for "above
        // zero" alone would tell the person that the amount is too small.
        case StoreRefusal::notFinite: return "The amount is not a number.";
        // Shared by amounts and dates, so the sentence has to mention both. Its years match those
        // in the sentence for ReceivablesError::invalidDate and should change with them.
        case StoreRefusal::outOfRange:
            return "The amount or date is outside what the books can hold (dates from 1900 to 2200).";
        case StoreRefusal::lockedPeriod: return "That date is in a closed period.";
        case StoreRefusal::unknownId: return "That entry no longer exists.";
        case StoreRefusal::alreadyDeleted: return "That entry was already deleted.";
        case StoreRefusal::paymentPosting:
            return "A payment's amount, date and type come from its bill or invoice and cannot be changed here.";
        case StoreRefusal::invalidEntry: return "The entry would not balance, so it was not recorded.";
        case StoreRefusal::journalWriteFailed: return "The entry could not be stored, so nothing was changed.";
        case StoreRefusal::safetyCopyFailed: return "The safety copy could not be written, so nothing was replaced.";
        case StoreRefusal::ledgerWipeFailed: return "The books file could not be emptied, so nothing was changed.";
        case StoreRefusal::blankTitle: return "A title is needed.";
        case StoreRefusal::negativeSafetyBuffer: return "The safety buffer cannot be below zero.";
        case StoreRefusal::rateOutOfRange: return "A rate must be between 0% and 100%.";
        case StoreRefusal::duplicateInvoiceNumber: return "Another invoice already has that number.";
        case StoreRefusal::invalidInvoiceLine: return "An invoice line has a quantity or price that is not a number.";
        case StoreRefusal::invoiceClosed: return "That invoice is already paid or void.";
        case StoreRefusal::overpayment: return "The payment is more than the invoice's remaining balance.";
        case StoreRefusal::invoiceHasMoney:
            return "Money has been paid or credited against that invoice, so it cannot be voided or removed.";
        case StoreRefusal::invoiceNotArchivable: return "Only draft, paid or void invoices can be archived.";
        case StoreRefusal::blankName: return "A name is needed.";
        case StoreRefusal::quantityNotFinite: return "The quantity is not a number.";
        case StoreRefusal::orderNotReceivable: return "A draft or cancelled purchase order cannot be received.";
        case StoreRefusal::sameAccount: return "A transfer needs two different accounts.";
        case StoreRefusal::alreadyMatched: return "That statement line or entry is already matched.";
        // Borrowed from the invoice model, so the same mistake reads alike wherever it is caught;
        // a change of wording belongs there.
        case StoreRefusal::negativeInvoiceQuantity: return description(InvoiceError::negativeQuantity);
        // The limit is spelled out in the text and does not follow the check that enforces it, so
        // the two must be changed together.
        case StoreRefusal::textTooLong: return "A text is longer than 10,000 characters.";
        case StoreRefusal::dayOfMonthOutOfRange: return "The day of the month must be between 1 and 31.";
        case StoreRefusal::recordsDisagree:
            return "The change would leave records that disagree with each other, so nothing was changed.";
        case StoreRefusal::unknownAccount:
            return "The account this entry names is not one of your open accounts. Choose another account.";
        // Says "yet" because this refusal is not final: a restore asks before it removes records,
        // and RecordsGoing names the ones concerned.
        case StoreRefusal::wouldRemoveRecords:
            return "The copy lacks records these books hold, so nothing was restored yet.";
        // A full disk and an input/output error have sentences apart from journalWriteFailed
        // because the person can act on them, by freeing space or checking the disk.
        case StoreRefusal::diskFull:
            return "The disk is full, so the entry was not recorded. Free some disk space, then try again.";
        case StoreRefusal::diskError:
            return "The entry could not be written to the disk (an input/output error), so it was not recorded. Check "
                   "the disk, then try again.";
    }
    // Used only for a value outside the enumerators; it stays general because the reason is
    // unknown here.
    return "The change was not made.";
}

}  // namespace vorstel
