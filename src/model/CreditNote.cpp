#include "model/CreditNote.h"

#include "kit/Money.h"

namespace vorstel {

double CreditNote::unapplied() const {
    const double free = roundMoney(total - appliedAmount - refundedAmount);
    // `!(free > 0)` also turns a rounded −0.00 into a plain 0.
    return free > 0 ? free : 0.0;
}

}  // namespace vorstel
