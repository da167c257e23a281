#pragma once
// RecordsGoing: what putting other books in place of these would take away, the records these
// books hold that the others lack, by kind, each named as the person knows it (a transaction's
// title, an invoice's number, a contact's name). A restore asks before it removes any of them.
//
// Kinds, in this order: transactions (deleted ones are not counted), invoices, bills, contacts,
// stock items, accounts, purchase orders, recurring items, appointments. A record counts as kept
// when a record of the same kind with the same id is in the other books.
//
// Thread-safety: a plain value.

#include "ledger/LedgerSnapshot.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorstel {

struct RecordsGoing {
    struct Kind {
        std::string singular;  // "transaction"
        std::string plural;    // "transactions"
        std::vector<std::string> names;
        bool operator==(const Kind&) const = default;
    };
    std::vector<Kind> kinds;  // only the kinds with a record going

    static RecordsGoing between(const LedgerSnapshot& books, const LedgerSnapshot& replacement);

    bool empty() const { return kinds.empty(); }
    std::size_t count() const;
    // "The copy lacks 2 transactions (Paper, Ink) and 1 invoice (INV-1) that these books hold;
    // restoring it removes them. A safety copy of these books was kept." Up to three names a
    // kind, then "and N more".
    std::string sentence() const;

    bool operator==(const RecordsGoing&) const = default;
};

}  // namespace vorstel
