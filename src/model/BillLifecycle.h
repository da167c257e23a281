#pragma once
// Where a supplier bill stands in its life, and why a change to it was refused.
//
// A bill starts as a draft, is posted once, and may be voided while no payment counts on it.
// Nothing returns a bill to draft and a void bill stays void. The changing operations themselves
// are members of Bill (model/Bill.h); each makes all its checks before it changes anything, so a
// refusal leaves the bill exactly as it was.
//
// Thread-safe: plain values.

#include "kit/EnumRaw.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel {

// `void` is a keyword, so the void case is spelt `voided`; its stored text is still "void".
enum class BillLifecycle { draft, posted, voided };

template <>
struct EnumRaw<BillLifecycle> {
    static constexpr std::array<EnumCase<BillLifecycle>, 3> cases{{
        {BillLifecycle::draft, "draft"},
        {BillLifecycle::posted, "posted"},
        {BillLifecycle::voided, "void"},
    }};
};

enum class BillErrorKind {
    overpayment,       // the payment is more than is still owed; maxCents says how much that is
    notPayable,        // the lifecycle does not allow the change (or a void bill still has money on it)
    invalidAmount,     // under one cent, or an amount that whole cents cannot hold (not finite, too large)
    unknownPayment,    // no payment on the bill has that id
    alreadyReversed,   // the payment was reversed before
    noLines,           // a bill without lines cannot be posted
    zeroTotal,         // a bill whose total is 0 cents or less cannot be posted
    negativeQuantity,  // a line with a negative quantity cannot be posted
    negativeDiscount,  // a line with a discount below 0 (which would add to the line) cannot be posted
};

// A refusal of one of the bill's changing operations. Equal when the kind and, for an
// overpayment, the cents are equal; the other kinds always carry 0.
struct BillError {
    BillErrorKind kind = BillErrorKind::notPayable;
    // For `overpayment`: the most, in cents, that could still be paid (never negative).
    std::int64_t maxCents = 0;

    static BillError overpayment(std::int64_t maxCents) { return {BillErrorKind::overpayment, maxCents}; }
    static BillError notPayable() { return {BillErrorKind::notPayable, 0}; }
    static BillError invalidAmount() { return {BillErrorKind::invalidAmount, 0}; }
    static BillError unknownPayment() { return {BillErrorKind::unknownPayment, 0}; }
    static BillError alreadyReversed() { return {BillErrorKind::alreadyReversed, 0}; }
    static BillError noLines() { return {BillErrorKind::noLines, 0}; }
    static BillError zeroTotal() { return {BillErrorKind::zeroTotal, 0}; }
    static BillError negativeQuantity() { return {BillErrorKind::negativeQuantity, 0}; }
    static BillError negativeDiscount() { return {BillErrorKind::negativeDiscount, 0}; }

    bool operator==(const BillError&) const = default;
};

// A plain sentence for logs and for callers without a screen text of their own. The screens word
// these refusals themselves.
std::string description(const BillError& error);

// The case name ("overpayment", "notPayable", ...), for logs.
std::string_view caseName(BillErrorKind kind);

}  // namespace vorstel
