#pragma once
// CustomerStatement: one client's account over a date range, every charge and credit with a
// running balance (invoices, the payments recorded on them, credit notes, write-offs, prepayments
// and refunds of credit), over a read-only view of the open books. Computed on demand, never
// stored. Applying credit to an invoice makes no line: it moves amounts between the client's own
// records, so the balance does not change.
//
// A record belongs to the client when its client name equals the name asked for ignoring letter
// case (no trimming: "Acme " is another client). Drafts, void invoices and their payments never
// appear. A positive balance is money the client owes; a negative one is credit in their favour.
//
// Thread-safety: as the store's accessors, on the main thread only. The values are plain and may
// be handed to any thread.

#include "kit/Date.h"
#include "kit/Uuid.h"
#include "store/AccountingStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct StatementLine {
    Uuid id;  // the invoice, payment record, credit record or refund transaction the line comes from
    Date date;
    std::string description;  // "Invoice INV-0001", "Payment — INV-0001", "Credit note CN-0001", ...
    double charge = 0;        // what the line adds to the amount owed
    double credit = 0;        // what it takes off
    double balance = 0;       // the running balance after this line, rounded to cents

    bool operator==(const StatementLine&) const = default;
};

struct CustomerStatement {
    std::string clientName;            // exactly as asked for
    Date from;                         // first moment of the range
    Date to;                           // last moment of the range (included)
    double opening = 0;                // the balance of everything dated before `from`
    std::vector<StatementLine> lines;  // dated from `from` through `to`, oldest first

    // The balance of the last line, or the opening balance when there are none.
    double closing() const;

    bool operator==(const CustomerStatement&) const = default;
};

class CustomerStatements {
public:
    explicit CustomerStatements(const AccountingStore& books) : books_(books) {}

    // Entries on the same date keep this order: each invoice (in the store's order) followed by
    // its payments, then each credit record (newest first) followed by its refunds. A refund is a
    // line of its own on the date of its transaction ("Refund of CN-0001"); refunded money with no
    // such transaction is one line on the credit's date.
    CustomerStatement statement(std::string_view clientName, Date from, Date to) const;
    // The client's credit not yet applied or refunded, over every record whose client name equals
    // `clientName` ignoring case; a record used beyond its total counts 0.
    double unappliedCredit(std::string_view clientName) const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
