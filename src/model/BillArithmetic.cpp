// The cent figures of a bill, its displayed status and the overdue and duplicate tests.

#include "kit/Calendar.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "model/Bill.h"

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

constexpr std::string_view kBillArithmeticArea = "[Bill]";

// A double amount in currency units as whole cents, by the money rounding rule.
Result<std::int64_t, BillError> amountCents(double amount) {
    auto cents = toCents(amount);
    if (!cents) return makeFailure(BillError::invalidAmount());
    return *cents;
}

// A figure already in cents (a quotient or a product with the rate), rounded with halves away
// from zero. Refused when not finite or beyond what an int64 holds, so the conversion below is
// always defined.
Result<std::int64_t, BillError> roundedCents(double cents) {
    const double whole = std::round(cents);
    if (!(std::fabs(whole) < 0x1p63)) return makeFailure(BillError::invalidAmount());
    return static_cast<std::int64_t>(whole);
}

Result<std::int64_t, BillError> sum(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) return makeFailure(BillError::invalidAmount());
    return result;
}

Result<std::int64_t, BillError> difference(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) return makeFailure(BillError::invalidAmount());
    return result;
}

void logUnreadable(const Uuid& billId, std::string_view what) {
    log::error(kBillArithmeticArea, "bill {}: its amounts cannot be held in whole cents; its {} reads as 0",
               billId.text(), what);
}

std::int64_t orLoggedZero(const Result<std::int64_t, BillError>& figure, const Uuid& billId, std::string_view what) {
    if (figure) return *figure;
    logUnreadable(billId, what);
    return 0;
}

// One of the summed figures of the bill, or 0 with an error in the log.
std::int64_t summedOrLoggedZero(const Bill& bill, double rate, std::int64_t BillCents::*figure, std::string_view what) {
    auto figures = bill.checkedCents(rate);
    if (figures) return (*figures).*figure;
    logUnreadable(bill.id, what);
    return 0;
}

}  // namespace

Result<BillCents, BillError> BillLine::checkedCents(double rate) const {
    // The product of quantity and unit price is formed first, then taken to cents.
    auto gross = amountCents(quantity * unitPrice);
    if (!gross) return makeFailure(gross.error());
    auto off = amountCents(discount);
    if (!off) return makeFailure(off.error());
    auto base = difference(*gross, *off);
    if (!base) return makeFailure(base.error());

    switch (tax) {
        case BillTax::gstInclusive: {
            auto net = roundedCents(static_cast<double>(*base) / (1.0 + rate));
            if (!net) return makeFailure(net.error());
            auto gst = difference(*base, *net);
            if (!gst) return makeFailure(gst.error());
            return BillCents{*net, *gst, *base};
        }
        case BillTax::gstExclusive: {
            // The exact decimal product of the rate and the whole cents, its half cent rounded up.
            auto gst = taxOnCents(*base, rate);
            if (!gst) return makeFailure(BillError::invalidAmount());
            auto total = sum(*base, *gst);
            if (!total) return makeFailure(total.error());
            return BillCents{*base, *gst, *total};
        }
        case BillTax::gstFree: return BillCents{*base, 0, *base};
    }
    return makeFailure(BillError::invalidAmount());
}

BillCents BillLine::cents(double rate) const {
    auto figures = checkedCents(rate);
    if (figures) return *figures;
    log::error(kBillArithmeticArea, "bill line {}: its amounts cannot be held in whole cents; it reads as 0",
               id.text());
    return {};
}

double Bill::figureRate(double currentRate) const {
    if (lifecycle != BillLifecycle::draft && postingRate && std::isfinite(*postingRate)) return *postingRate;
    return currentRate;
}

Result<BillCents, BillError> Bill::checkedCents(double rate) const {
    BillCents totals;
    for (const auto& line : lines) {
        auto figures = line.checkedCents(rate);
        if (!figures) return makeFailure(figures.error());
        auto net = sum(totals.net, figures->net);
        auto gst = sum(totals.gst, figures->gst);
        auto total = sum(totals.total, figures->total);
        if (!net || !gst || !total) return makeFailure(BillError::invalidAmount());
        totals = {*net, *gst, *total};
    }
    return totals;
}

Result<std::int64_t, BillError> Bill::checkedPaidCents() const {
    std::int64_t paid = 0;
    for (const auto& payment : payments) {
        if (payment.reversedAt) continue;
        auto cents = amountCents(payment.amount);
        if (!cents) return makeFailure(cents.error());
        auto running = sum(paid, *cents);
        if (!running) return makeFailure(running.error());
        paid = *running;
    }
    return paid;
}

Result<std::int64_t, BillError> Bill::checkedOutstandingCents(double rate) const {
    auto figures = checkedCents(rate);
    if (!figures) return makeFailure(figures.error());
    auto paid = checkedPaidCents();
    if (!paid) return makeFailure(paid.error());
    auto owed = difference(figures->total, *paid);
    if (!owed) return makeFailure(owed.error());
    return std::max<std::int64_t>(*owed, 0);
}

std::int64_t Bill::subtotalCents(double rate) const {
    return summedOrLoggedZero(*this, rate, &BillCents::net, "subtotal");
}

std::int64_t Bill::gstCents(double rate) const { return summedOrLoggedZero(*this, rate, &BillCents::gst, "GST"); }

std::int64_t Bill::totalCents(double rate) const { return summedOrLoggedZero(*this, rate, &BillCents::total, "total"); }

std::int64_t Bill::paidCents() const { return orLoggedZero(checkedPaidCents(), id, "paid amount"); }

std::int64_t Bill::outstandingCents(double rate) const {
    return orLoggedZero(checkedOutstandingCents(rate), id, "outstanding amount");
}

bool Bill::isOverdue(double rate, Date now, const Calendar& calendar) const {
    if (lifecycle != BillLifecycle::posted) return false;
    // Figures that cannot be worked out leave an unknown amount owed: it may well be overdue.
    const auto owed = checkedOutstandingCents(rate);
    if (owed && *owed < 1) return false;
    return dueDate < calendar.startOfDay(now);
}

BillDisplayStatus Bill::status(double rate, Date now, const Calendar& calendar) const {
    switch (lifecycle) {
        case BillLifecycle::draft: return BillDisplayStatus::draft;
        case BillLifecycle::voided: return BillDisplayStatus::cancelled;
        case BillLifecycle::posted: break;
    }
    // Outstanding is never below 0, so 0 covers a total of 0 or less and any overpaid bill. A bill
    // whose figures cannot be worked out is owed an unknown amount and is never shown as paid.
    const auto outstanding = checkedOutstandingCents(rate);
    if (outstanding && *outstanding == 0) return BillDisplayStatus::paid;
    if (isOverdue(rate, now, calendar)) return BillDisplayStatus::overdue;
    if (!outstanding) {
        logUnreadable(id, "status");
        return BillDisplayStatus::unpaid;
    }
    if (paidCents() <= 0) return BillDisplayStatus::unpaid;
    return BillDisplayStatus::partiallyPaid;
}

bool Bill::isPossibleDuplicate(const Bill& other, double rate, const Calendar& calendar) const {
    if (other.id == id) return false;
    if (other.lifecycle != BillLifecycle::posted) return false;
    if (!text::equalsIgnoringCase(text::trimmedSpaces(supplier), text::trimmedSpaces(other.supplier))) return false;
    if (!number.empty() && text::equalsIgnoringCase(number, other.number)) return true;
    if (!calendar.isSameDay(issueDate, other.issueDate)) return false;
    // Bills whose totals cannot be worked out are not matched on a total both would read as 0.
    auto mine = checkedCents(figureRate(rate));
    auto theirs = other.checkedCents(other.figureRate(rate));
    return mine && theirs && mine->total == theirs->total;
}

const Bill* findPossibleDuplicate(const Bill& bill, const std::vector<Bill>& stored, double rate,
                                  const Calendar& calendar) {
    for (const auto& other : stored)
        if (bill.isPossibleDuplicate(other, rate, calendar)) return &other;
    return nullptr;
}

}  // namespace vorstel
