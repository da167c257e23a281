#pragma once
// The tax treatment of a bill line, the cent figures worked out from a bill, and the status shown
// for it.
//
// Bill records hold money as doubles in currency units; every figure worked out from them is a
// signed 64-bit number of whole cents, so subtotal, GST, total, paid and outstanding agree wherever
// they are shown or booked. The arithmetic itself lives with the records (Bill.h, BillArithmetic.cpp).
//
// Thread-safe: plain values.

#include "kit/EnumRaw.h"

#include <array>
#include <cstdint>

namespace vorstel {

enum class BillTax { gstInclusive, gstExclusive, gstFree };

template <>
struct EnumRaw<BillTax> {
    static constexpr std::array<EnumCase<BillTax>, 3> cases{{
        {BillTax::gstInclusive, "GST inclusive"},  // the line amount already contains the GST
        {BillTax::gstExclusive, "GST exclusive"},  // GST is added on top of the line amount
        {BillTax::gstFree, "GST free"},            // no GST on the line
    }};
};

// The status shown for a bill: always worked out, never stored. The raw values are the texts shown.
enum class BillDisplayStatus { draft, unpaid, partiallyPaid, paid, overdue, cancelled };

template <>
struct EnumRaw<BillDisplayStatus> {
    static constexpr std::array<EnumCase<BillDisplayStatus>, 6> cases{{
        {BillDisplayStatus::draft, "Draft"},
        {BillDisplayStatus::unpaid, "Unpaid"},
        {BillDisplayStatus::partiallyPaid, "Part paid"},
        {BillDisplayStatus::paid, "Paid"},
        {BillDisplayStatus::overdue, "Overdue"},
        {BillDisplayStatus::cancelled, "Cancelled"},
    }};
};

// Net, GST and total in cents, of one line or summed over a bill; net + gst == total always.
struct BillCents {
    std::int64_t net = 0;
    std::int64_t gst = 0;
    std::int64_t total = 0;

    bool operator==(const BillCents&) const = default;
};

}  // namespace vorstel
