#pragma once
// Manual journals and what adjusts a customer's account once invoices exist: credit notes,
// bad-debt write-offs, prepayments, and applying and refunding the credit they leave. Each
// operation either changes nothing and returns the error (and saves nothing), or makes all its
// changes in one change of the books, saves once and returns its result. While the books are
// read-only every one is refused with readOnly before any other check. Amounts are rounded to
// cents; one whole cents cannot hold is invalidAmount, a date no book can hold invalidDate. Credit
// records (credit notes, write-offs, prepayments) go first in extras().creditNotes and are numbered
// per kind: CN-0001, BD-0001, PP-0001, each counted on its own.

#include "store/AccountingStore.h"
#include "store/ReceivablesError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class ReceivablesOperations {
public:
    template <class T>
    using ReceivablesResult = Result<T, ReceivablesError>;

    explicit ReceivablesOperations(AccountingStore& store) : store_(store) {}

    // Posts the typed lines as one entry, written to the books file before the call returns and put
    // first in the journal. Lines with neither amount above 0 are left out; a line with a negative
    // debit and a positive credit is a credit line. Refused in this order: periodLocked,
    // tooFewLines (under two lines left), invalidAmount (a line with both sides, or an amount whole
    // cents cannot hold), unknownAccount (the first line whose id is not a chart account's),
    // unbalanced (totals 0.001 or more apart), invalidAmount (a line that rounds to 0 cents),
    // notSaved (the books file refused the write). An empty memo is "Manual journal". Lines on Cash
    // & Bank move the account money goes into when an entry names none by what they move.
    ReceivablesResult<JournalEntry> postManualJournal(Date date, const std::string& memo,
                                                      const std::vector<ManualJournalLine>& lines);
    // Credits part of a sent invoice: revenue (less the invoice's own share of tax) and Tax Payable
    // against Accounts Receivable, memo "Credit note CN-0001 — invoice INV-0001, Acme". The part
    // beyond what the invoice still owes stays on the record as the client's unapplied credit; an
    // invoice left owing nothing is paid. Refused: periodLocked, notFound (no such invoice, or a
    // draft or void one), invalidAmount, exceedsInvoice (above the invoice's gross total less its
    // earlier credit notes and write-offs; payments do not count). The entry travels with the
    // records in the next save, so the books file never holds one without the other.
    ReceivablesResult<CreditNote> issueCreditNote(const Uuid& invoiceId, double amount, const std::string& reason,
                                                  Date date);
    // Writes off what the invoice still owes to Bad Debts (and Tax Payable by the invoice's tax
    // share), memo "Bad debt written off — invoice INV-0001, Acme"; the invoice is then paid.
    // Refused: notFound, nothingOwing, then as a credit note.
    ReceivablesResult<CreditNote> writeOffBadDebt(const Uuid& invoiceId, const std::string& reason, Date date);
    // Money a client paid before any invoice: an income transaction ("Client", notes "Prepayment
    // PP-0001") posting Cash & Bank against Accounts Receivable, and a prepayment record of credit,
    // in one change. Refused: periodLocked, invalidAmount.
    ReceivablesResult<CreditNote> recordPrepayment(const std::string& clientName, double amount,
                                                   const std::string& note, Date date);
    // Sets credit against an invoice of the same client (names equal ignoring case): the least of
    // the credit unapplied, `amount` (none: as much as possible) and what the invoice owes. No
    // entry is posted. Refused: notFound (either id, another client, a draft or void invoice),
    // periodLocked (today), invalidAmount (an amount that is not a number), nothingOwing.
    ReceivablesResult<double> applyCredit(const Uuid& creditId, const Uuid& invoiceId, std::optional<double> amount);
    // Pays unapplied credit back (none: all of it) as an expense transaction ("Refund", notes
    // "Refund of PP-0001") posting Accounts Receivable against Cash & Bank, in the same change as
    // the record. Refused: notFound, periodLocked, invalidAmount (a bad-debt record, or an amount
    // not above 0), exceedsCredit.
    ReceivablesResult<double> refundCredit(const Uuid& creditId, std::optional<double> amount, Date date);

private:
    // Why a receivables change dated `date` cannot be made: readOnly, invalidDate, periodLocked.
    std::optional<ReceivablesError> refuseDate(Date date);
    // The body of credit notes and write-offs.
    ReceivablesResult<CreditNote> reduceInvoice(const Uuid& invoiceId, double amount, const std::string& reason,
                                                Date date, CreditNoteKind kind);

    AccountingStore& store_;
};

}  // namespace vorstel
