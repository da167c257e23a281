/*
 * Turns a refusal into text in two forms: a fixed name for logs and tests, and a sentence for the
 * person. Both functions are plain switches over the same enum and share no state, so a new case
 * needs a line in each. The views they return point at string literals and stay valid for the
 * whole run of the program.
 */
#include "store/ReceivablesError.h"

namespace vorstel {

std::string_view caseName(ReceivablesError error) {
    switch (error) {
        case ReceivablesError::notFound: return "notFound";
        case ReceivablesError::periodLocked: return "periodLocked";
        case ReceivablesError::invalidAmount: return "invalidAmount";
        case ReceivablesError::exceedsInvoice: return "exceedsInvoice";
        case ReceivablesError::nothingOwing: return "nothingOwing";
        case ReceivablesError::unbalanced: return "unbalanced";
        case ReceivablesError::unknownAccount: return "unknownAccount";
        case ReceivablesError::tooFewLines: return "tooFewLines";
        case ReceivablesError::exceedsCredit: return "exceedsCredit";
        case ReceivablesError::readOnly: return "readOnly";
        case ReceivablesError::notSaved: return "notSaved";
        case ReceivablesError::invalidDate: return "invalidDate";
    }
    // Reached only by a value that matches no case, such as one cast from an integer; the switch
    // has no default, which lets a compiler warn when an enumerator is left out.
    return "unknown";
}

std::string_view description(ReceivablesError error) {
    switch (error) {
        case ReceivablesError::notFound: return "That invoice or credit could not be found, or it is a draft or void.";
        case ReceivablesError::periodLocked: return "That date is in a closed period. Reopen the books to change it.";
        // One sentence serves several causes, so it names both the amount and the rule that a line
        // takes a debit or a credit, not both.
        case ReceivablesError::invalidAmount: return "Enter an amount above $0, on one side of each line only.";
        case ReceivablesError::exceedsInvoice: return "That is more than is left to credit on this invoice.";
        case ReceivablesError::nothingOwing: return "Nothing is owing on this invoice.";
        case ReceivablesError::unbalanced: return "Debits and credits must be equal.";
        case ReceivablesError::unknownAccount: return "Choose an account for every line.";
        case ReceivablesError::tooFewLines: return "A journal needs at least two lines with an amount.";
        case ReceivablesError::exceedsCredit: return "That is more than the credit still available.";
        case ReceivablesError::readOnly: return "These books are read-only, so nothing can be changed.";
        case ReceivablesError::notSaved:
            return "The entry could not be saved. Check that this computer has free disk space, then try again.";
        // The years are written out in the text, so they have to change together with the range
        // the store accepts.
        case ReceivablesError::invalidDate: return "Choose a date between 1900 and 2200.";
    }
    return "That change could not be made.";
}

}  // namespace vorstel
