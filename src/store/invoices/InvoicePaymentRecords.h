#pragma once
// What an invoice's payment records say of what it was paid.

#include "kit/Money.h"
#include "model/Invoice.h"

#include <cstdint>

namespace vorstel {

// An invoice holding payment records is paid what they add up to. (Invoices from before payments
// were recorded one by one hold a paid amount without records.)
inline bool paidAsRecorded(const Invoice& invoice) {
    if (invoice.payments.empty()) return true;
    std::int64_t recorded = 0;
    for (const auto& payment : invoice.payments) {
        const auto cents = toCents(payment.amount);
        if (!cents) return false;
        recorded += *cents;
    }
    const auto paid = toCents(invoice.paidAmount);
    return paid && *paid == recorded;
}

}  // namespace vorstel
