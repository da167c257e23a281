#pragma once
// InvoicePaymentTax: the GST/VAT inside the money received against invoices. An invoice posts its
// tax to Tax Payable when it is issued; each payment of it then brings in its share of that tax,
// which is the tax office's, not the business's. The payment's income transaction holds no tax of
// its own (its journal entry only moves the money from Accounts Receivable to the bank), so the
// figures that read profit from the transactions (the whole-book totals, the income-tax reserve,
// the profit and loss statement) take each payment's share from here and leave it out by the same
// rule as any other tax on sales (TaxOfficeShare).
//
// The share is worked out from the invoice as it stands, so books recorded before the share was
// counted read the same as new ones and nothing stored changes: the tax the payments carry in all
// is the invoice's tax less the part of it that credit notes and write-offs set against the
// invoice took back; each payment carries that tax in proportion to what it paid towards what the
// payments settle (the gross total less what was credited), to the cent, rounded on the running
// total so the shares add up; the payment that settles the invoice takes what is left.
//
// Customer credit given back (a refund of a credit note's or prepayment's credit, booked under
// CanonicalCOA::customerRefundCategory) takes the tax of that credit back out of the money it
// returns: each refund carries the credit's tax in proportion to what it gives back of the
// credit's total, to the cent. A prepayment carries no tax, so neither do its refunds.
//
// Thread-safety: reads the store through its const accessors, on the main thread only.

#include "kit/Date.h"
#include "model/Invoice.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vorstel {

class AccountingStore;
struct ReportingWindow;
struct Transaction;

class InvoicePaymentTax {
public:
    explicit InvoicePaymentTax(const AccountingStore& books) : books_(books) {}

    // The tax each of the invoice's payments carries, in cents, in the order of its payments.
    static std::vector<std::int64_t> sharesCents(const Invoice& invoice);

    // Calls visit(transaction, taxCents) for each payment whose income transaction the figures
    // count (active, in the book's own currency) and that carries tax.
    void forEachPayment(const std::function<void(const Transaction&, std::int64_t)>& visit) const;
    // Calls visit(transaction, taxCents) for each refund of customer credit the figures count
    // (active, in the book's own currency) that carries tax back. Walks the compact records only
    // when some credit record with tax was refunded.
    void forEachRefund(const std::function<void(const Transaction&, std::int64_t)>& visit) const;
    // The tax in the payments the whole book counts, and in those dated in `window`.
    std::int64_t totalCents() const;
    std::int64_t centsDatedIn(const ReportingWindow& window) const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
