#pragma once
// ReceivablesError: why the store refused a manual journal or a change to what a customer owes
// (credit notes, bad-debt write-offs, prepayments, applying and refunding credit). A refused
// operation changes nothing and saves nothing; the first failing check decides the error.
// ManualJournalLine: one line of a manual journal as the person typed it.
//
// Thread-safe: plain values.

#include <string>
#include <string_view>

namespace vorstel {

enum class ReceivablesError {
    notFound,        // no such credit record or invoice, the invoice is a draft or void, or its client differs
    periodLocked,    // the date is in the closed period
    invalidAmount,   // an amount not above 0 once rounded to cents, or one whole cents cannot hold; a journal line
                     // with both a debit and a credit, or one the journal cannot take; refunding a bad debt
    exceedsInvoice,  // a credit note larger than what the invoice has left to credit
    nothingOwing,    // a write-off or an application of credit finds nothing owing
    unbalanced,      // a manual journal's debits and credits differ
    unknownAccount,  // a manual-journal line names no account of the chart
    tooFewLines,     // a manual journal has fewer than two lines with an amount
    exceedsCredit,   // a refund larger than the credit still unapplied
    readOnly,        // the books are read-only
    notSaved,        // the books file would not take the entry
    invalidDate,     // a date no book can hold (not a moment the journal stores, or outside 1900-2200)
};

// The case name ("periodLocked", ...), for logs and test output.
std::string_view caseName(ReceivablesError error);
// The sentence shown to the person.
std::string_view description(ReceivablesError error);

// One typed line: an account of the fixed chart by its id ("6100"), and a debit or a credit. Lines
// with neither above 0 are blank rows of the form and are left out.
struct ManualJournalLine {
    std::string accountId{};
    double debit = 0;
    double credit = 0;

    bool operator==(const ManualJournalLine&) const = default;
};

}  // namespace vorstel
