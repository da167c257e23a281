/*
 * Derives what an invoice charges, still owes and contains in tax from its stored total, rate and
 * tax flag, and checks lines before use. The figures build on one another: the tax feeds the gross
 * total, that feeds the balance, and the balance decides whether the invoice is owed and overdue.
 * Nothing is cached, so a changed field shows in the next call.
 */
#include "model/Invoice.h"

#include "kit/Money.h"

#include <cmath>
#include <utility>

namespace vorstel {

std::string_view description(InvoiceError error) {
    switch (error) {
        case InvoiceError::negativeQuantity: return "The quantity of a line cannot be negative.";
        case InvoiceError::quantityNotFinite: return "The quantity of a line is not a number.";
        case InvoiceError::unitPriceNotFinite: return "The unit price of a line is not a number.";
    }
    return "The line cannot be used.";
}

// Each line is rounded by itself: 3 × 0.333 = 0.999 gives 1.00.
double InvoiceLineItem::amount() const { return roundMoney(quantity * unitPrice); }

Result<void, InvoiceError> InvoiceLineItem::validate() const {
    // Finiteness comes before the sign: NaN < 0 is false, so a NaN quantity would pass the next
    // test, and minus infinity would be reported as negative.
    if (!std::isfinite(quantity)) return makeFailure(InvoiceError::quantityNotFinite);
    if (quantity < 0) return makeFailure(InvoiceError::negativeQuantity);
    if (!std::isfinite(unitPrice)) return makeFailure(InvoiceError::unitPriceNotFinite);
    return {};
}

// Stops at the first refused line; an empty list passes.
Result<void, InvoiceError> validateLines(const std::vector<InvoiceLineItem>& lines) {
    for (const auto& line : lines) {
        auto checked = line.validate();
        if (!checked) return checked;
    }
    return {};
}

InvoicePaymentRecord::InvoicePaymentRecord(Uuid id, double amount, Date date, std::optional<Uuid> transactionId,
                                           std::optional<std::string> note)
    : id(id), amount(roundMoney(amount)), date(date), transactionId(transactionId), note(std::move(note)) {}

// paidAmount is taken as given and not summed from payments, so the caller has to keep the two in
// step.
Invoice::Invoice(Uuid id, std::string number, std::string clientName, std::optional<Uuid> clientPersonId,
                 std::string item, std::vector<InvoiceLineItem> lineItems, double total, bool isTaxIncluded,
                 std::optional<double> taxRate, Date issueDate, Date dueDate, InvoiceStatus status,
                 std::optional<std::string> notes, double paidAmount, std::vector<InvoicePaymentRecord> payments,
                 std::optional<Uuid> journalEntryId)
    : id(id),
      number(std::move(number)),
      clientName(std::move(clientName)),
      clientPersonId(clientPersonId),
      item(std::move(item)),
      lineItems(std::move(lineItems)),
      total(roundMoney(total)),
      isTaxIncluded(isTaxIncluded),
      taxRate(taxRate),
      issueDate(issueDate),
      dueDate(dueDate),
      status(status),
      notes(std::move(notes)),
      paidAmount(roundMoney(paidAmount)),
      payments(std::move(payments)),
      journalEntryId(journalEntryId) {}

// A total of 100 before tax at rate 0.1 gives 110; without a rate the tax is 0 and the total
// stands.
double Invoice::grossTotal() const {
    if (isTaxIncluded) return total;
    return roundMoney(total + calculatedTaxAmount());
}

double Invoice::balanceRemaining() const {
    // A gross total of 110 with 60 paid and 20 credited leaves 30; with 60 credited the result is
    // −10, returned as 0.
    const double owed = roundMoney(grossTotal() - paidAmount - creditedAmount);
    // `!(owed > 0)` also turns a rounded −0.00 into a plain 0.
    return owed > 0 ? owed : 0.0;
}

namespace {

// A rate that means tax is charged: present and above 0 (a NaN rate is no rate).
bool chargesTax(const std::optional<double>& rate) { return rate && *rate > 0; }

}  // namespace

double Invoice::calculatedSubtotal() const {
    // The rate is above 0 here, so the divisor is above 1: 110 at rate 0.1 gives 100.
    if (chargesTax(taxRate) && isTaxIncluded) return roundMoney(total / (1 + *taxRate));
    return total;
}

double Invoice::calculatedTaxAmount() const {
    if (!chargesTax(taxRate)) return 0.0;
    if (isTaxIncluded) {
        // The same expression as in calculatedSubtotal, and it has to stay the same for the two
        // parts to add up. A total of 100 at 0.1 gives 90.91 before tax and 9.09 tax.
        const double beforeTax = roundMoney(total / (1 + *taxRate));
        return roundMoney(total - beforeTax);
    }
    // Tax on top of a whole-cent total: the exact decimal half cent rounds up.
    const auto totalCents = toCents(total);
    // Working in cents avoids a binary product landing just under a half: 100.05 at 0.1 is 1000.5
    // cents, so 10.01. If either step yields no value, the plain product below is used.
    if (totalCents)
        if (const auto tax = taxOnCents(*totalCents, *taxRate)) return fromCents(*tax);
    return roundMoney(total * *taxRate);
}

bool Invoice::isOwed() const {
    switch (status) {
        case InvoiceStatus::paid:
        case InvoiceStatus::voided:
        case InvoiceStatus::draft: return false;
        case InvoiceStatus::sent:
        case InvoiceStatus::partiallyPaid:
        case InvoiceStatus::overdue: break;
    }
    // The status alone does not settle it: a sent invoice fully covered by credit ends here with
    // false.
    return balanceRemaining() > 0;
}

// The stored overdue status is not needed: a sent invoice past its due date counts, while one
// marked overdue with a later due date does not. An invoice due exactly at now is not yet overdue.
bool Invoice::isOverdue(Date now) const { return isOwed() && dueDate < now; }

}  // namespace vorstel
