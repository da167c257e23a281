// The changing operations of a bill: post, record and reverse a payment, void. Each makes every
// check before it changes anything, so a refusal leaves the bill as it was.

#include "kit/Money.h"
#include "model/Bill.h"

#include <algorithm>

#include <fmt/format.h>

namespace vorstel {

std::string_view caseName(BillErrorKind kind) {
    switch (kind) {
        case BillErrorKind::overpayment: return "overpayment";
        case BillErrorKind::notPayable: return "notPayable";
        case BillErrorKind::invalidAmount: return "invalidAmount";
        case BillErrorKind::unknownPayment: return "unknownPayment";
        case BillErrorKind::alreadyReversed: return "alreadyReversed";
        case BillErrorKind::noLines: return "noLines";
        case BillErrorKind::zeroTotal: return "zeroTotal";
        case BillErrorKind::negativeQuantity: return "negativeQuantity";
        case BillErrorKind::negativeDiscount: return "negativeDiscount";
    }
    return "unknown";
}

std::string description(const BillError& error) {
    switch (error.kind) {
        case BillErrorKind::overpayment:
            return fmt::format("That's more than is owed. The most that can still be paid is {:.2f}.",
                               fromCents(error.maxCents));
        case BillErrorKind::notPayable: return "The bill can't take that change in its current state.";
        case BillErrorKind::invalidAmount:
            return "The amount must be at least one cent and a number that whole cents can hold.";
        case BillErrorKind::unknownPayment: return "The bill has no such payment.";
        case BillErrorKind::alreadyReversed: return "That payment has already been reversed.";
        case BillErrorKind::noLines: return "Add at least one item.";
        case BillErrorKind::zeroTotal: return "The total must be more than zero.";
        case BillErrorKind::negativeQuantity: return "A line's quantity can't be negative.";
        case BillErrorKind::negativeDiscount: return "A line's discount can't be negative.";
    }
    return "The bill can't take that change.";
}

Result<void, BillError> Bill::post(double rate) {
    if (lines.empty()) return makeFailure(BillError::noLines());
    if (lifecycle != BillLifecycle::draft) return makeFailure(BillError::notPayable());
    if (std::any_of(lines.begin(), lines.end(), [](const BillLine& line) { return line.quantity < 0; }))
        return makeFailure(BillError::negativeQuantity());
    // A bill that owes nothing would be "paid" the moment it is posted, and its journal entry would
    // book nothing (or book the payable the wrong way round).
    auto figures = checkedCents(rate);
    if (!figures) return makeFailure(figures.error());
    // A discount takes an amount off the line; one below 0 would quietly raise what is owed.
    if (std::any_of(lines.begin(), lines.end(), [](const BillLine& line) { return line.discount < 0; }))
        return makeFailure(BillError::negativeDiscount());
    if (figures->total < 1) return makeFailure(BillError::zeroTotal());
    lifecycle = BillLifecycle::posted;
    return {};
}

Result<bool, BillError> Bill::recordPayment(const BillPayment& payment, double rate) {
    if (lifecycle != BillLifecycle::posted) return makeFailure(BillError::notPayable());
    // A retried payment is not an error: the first recording stands, even after it was reversed.
    if (!payment.idempotencyKey.empty() &&
        std::any_of(payments.begin(), payments.end(),
                    [&](const BillPayment& recorded) { return recorded.idempotencyKey == payment.idempotencyKey; }))
        return false;
    auto cents = toCents(payment.amount);
    if (!cents || *cents < 1) return makeFailure(BillError::invalidAmount());
    auto remaining = checkedOutstandingCents(rate);
    if (!remaining) return makeFailure(remaining.error());
    if (*cents > *remaining) return makeFailure(BillError::overpayment(*remaining));
    payments.push_back(payment);
    return true;
}

Result<void, BillError> Bill::reversePayment(const Uuid& paymentId, Date at) {
    auto found = std::find_if(payments.begin(), payments.end(),
                              [&](const BillPayment& payment) { return payment.id == paymentId; });
    if (found == payments.end()) return makeFailure(BillError::unknownPayment());
    if (found->reversedAt) return makeFailure(BillError::alreadyReversed());
    found->reversedAt = at;
    return {};
}

Result<void, BillError> Bill::voidBill() {
    if (lifecycle == BillLifecycle::voided) return makeFailure(BillError::notPayable());
    auto paid = checkedPaidCents();
    if (!paid) return makeFailure(paid.error());
    if (*paid != 0) return makeFailure(BillError::notPayable());
    lifecycle = BillLifecycle::voided;
    return {};
}

}  // namespace vorstel
