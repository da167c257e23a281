/*
 * Splits an invoice's tax in whole cents over its payments, and matches refunds of customer credit
 * to the credit note whose tax they give back. The per-invoice split reads nothing but the
 * invoice; the payment walk applies it to the store's invoices, passes on the shares whose linked
 * transaction counts, and feeds both totals. Refunds are walked separately and are not taken off
 * those totals. Nothing is cached, so each call works from the books as they stand.
 */
#include "figures/InvoicePaymentTax.h"

#include "figures/FinancialStatements.h"
#include "figures/ReportingWindow.h"
#include "kit/CentShare.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace vorstel {

std::vector<std::int64_t> InvoicePaymentTax::sharesCents(const Invoice& invoice) {
    // One slot per payment, so the early returns still give a list that lines up with the payments
    // by index, as forEachPayment relies on.
    std::vector<std::int64_t> shares(invoice.payments.size(), 0);
    const std::int64_t taxCents = toCents(invoice.calculatedTaxAmount()).valueOr(0);
    const std::int64_t grossCents = toCents(invoice.grossTotal()).valueOr(0);
    if (taxCents <= 0 || grossCents <= 0) return shares;
    // Credit set against the invoice took its own share of the tax back (the credit note posts it
    // off Tax Payable): the payments carry the rest, over what is left for them to settle.
    const std::int64_t creditedCents =
        std::clamp<std::int64_t>(toCents(invoice.creditedAmount).valueOr(0), 0, grossCents);
    const std::int64_t settledCents = grossCents - creditedCents;
    // With gross 11000, tax 1000 and 2200 credited, the credit takes 200 of the tax, leaving 800
    // to be carried over 8800.
    const std::int64_t carriedCents = taxCents - centShare(creditedCents, taxCents, grossCents);
    // A fully credited invoice stops here, which also keeps zero out of the divisor below.
    if (settledCents <= 0 || carriedCents <= 0) return shares;

    std::int64_t paidCents = 0;
    std::int64_t sharedCents = 0;
    for (std::size_t i = 0; i < invoice.payments.size(); ++i) {
        const std::int64_t amountCents = std::max<std::int64_t>(toCents(invoice.payments[i].amount).valueOr(0), 0);
        paidCents += amountCents;
        // Tax due on everything paid so far, in list order. Carrying 800 over 8800, payments of
        // 4400, 4400 and 100 reach 400, 800 and 800, so their shares are 400, 400 and 0.
        const std::int64_t upTo =
            paidCents >= settledCents ? carriedCents : centShare(paidCents, carriedCents, settledCents);
        // No payment carries more tax than its own amount. The running sum takes the capped share,
        // so tax cut off here passes to later payments.
        shares[i] = std::clamp<std::int64_t>(upTo - sharedCents, 0, amountCents);
        sharedCents += shares[i];
    }
    return shares;
}

void InvoicePaymentTax::forEachPayment(const std::function<void(const Transaction&, std::int64_t)>& visit) const {
    const std::string code = books_.currencyCode();
    const auto& transactions = books_.transactions();
    for (const Invoice& invoice : books_.invoices()) {
        if (invoice.payments.empty()) continue;
        const std::vector<std::int64_t> shares = sharesCents(invoice);
        for (std::size_t i = 0; i < shares.size(); ++i) {
            if (shares[i] == 0 || !invoice.payments[i].transactionId) continue;
            const auto slot = books_.transactionSlot(*invoice.payments[i].transactionId);
            if (!slot) continue;
            const Transaction& income = transactions.stored(*slot);
            // A transaction without a usage mode counts in either mode.
            if (income.isDeleted || (income.usageMode && *income.usageMode != books_.currentBusiness().usageMode))
                continue;
            // An empty currency code is taken as the book's own.
            if (!income.currencyCode.empty() && income.currencyCode != code) continue;
            visit(income, shares[i]);
        }
    }
}

void InvoicePaymentTax::forEachRefund(const std::function<void(const Transaction&, std::int64_t)>& visit) const {
    // The refund's notes name the credit it gives back ("Refund of CN-0001").
    constexpr std::string_view kRefundOf = "Refund of ";
    // Keys and values point into the stored credit notes, so these must stay unchanged until the
    // walk ends, visits included.
    std::unordered_map<std::string_view, const CreditNote*> taxed;
    for (const CreditNote& note : books_.extras().creditNotes)
        if (note.kind != CreditNoteKind::badDebt && note.refundedAmount > 0 && note.taxAmount > 0 && note.total > 0)
            taxed.emplace(note.number, &note);
    if (taxed.empty()) return;

    const CompactTransactions& records = books_.activeRecords();
    const std::vector<bool> counted = records.inCurrency(books_.currencyCode());
    CategoryKindsByNumber kinds(records);
    const NewestFirstView<Transaction> active = books_.activeTransactions();
    records.forEachNewestFirst([&](const CompactTransaction& record, std::size_t position) {
        if (!counted[record.currency] || !kinds.of(record.category).takesBackIncome(record.isIncome())) return;
        // The position given with a compact record indexes this newest-first view; both must come
        // from the same state of the books.
        const Transaction& refund = active[position];
        if (refund.source != TransactionSource::invoiceSettlement || !refund.notes) return;
        const std::string_view notes = *refund.notes;
        if (!notes.starts_with(kRefundOf)) return;
        const auto found = taxed.find(notes.substr(kRefundOf.size()));
        // The rest of the notes must be exactly the credit's number, and the client must match
        // too.
        if (found == taxed.end() || !text::equalsIgnoringCase(refund.title, found->second->clientName)) return;
        const std::int64_t totalCents = toCents(found->second->total).valueOr(0);
        const std::int64_t taxCents = toCents(found->second->taxAmount).valueOr(0);
        const std::int64_t amountCents = std::max<std::int64_t>(toCents(refund.amount).valueOr(0), 0);
        if (totalCents <= 0) return;
        // Refunding 5500 of a credit of 11000 with 1000 tax carries 500.
        if (const std::int64_t share = std::min(centShare(amountCents, taxCents, totalCents), amountCents); share > 0)
            visit(refund, share);
    });
}

std::int64_t InvoicePaymentTax::totalCents() const {
    std::int64_t total = 0;
    forEachPayment([&](const Transaction&, std::int64_t cents) { total += cents; });
    return total;
}

std::int64_t InvoicePaymentTax::centsDatedIn(const ReportingWindow& window) const {
    std::int64_t total = 0;
    forEachPayment([&](const Transaction& income, std::int64_t cents) {
        // The income transaction's date decides, not the invoice's; payments outside the window
        // still shape the shares.
        if (window.contains(income.date)) total += cents;
    });
    return total;
}

}  // namespace vorstel
