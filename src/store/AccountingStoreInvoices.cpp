// What the store reads of sales invoices: their numbering and what is still owed. Invoices change
// through invoices/InvoiceOperations.h.
#include "store/AccountingStore.h"

#include "store/invoices/InvoiceIssue.h"

namespace vorstel {

std::string AccountingStore::nextInvoiceNumber() const { return vorstel::nextInvoiceNumber(*this, BookChange{}); }

std::optional<double> AccountingStore::invoiceBalanceRemaining(const Uuid& invoiceId) const {
    const auto& list = invoices();
    for (const Invoice& invoice : list)
        if (invoice.id == invoiceId) return invoice.balanceRemaining();
    return std::nullopt;
}

}  // namespace vorstel
