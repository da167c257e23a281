// The owed invoices, what they owe and when it falls due.
#include "model/OwedInvoices.h"

#include "kit/Money.h"

#include <cmath>

namespace vorstel {

OwedInvoices OwedInvoices::of(const std::vector<Invoice>& invoices) {
    OwedInvoices owed;
    for (const Invoice& invoice : invoices) owed.put(invoice);
    return owed;
}

void OwedInvoices::remove(const Uuid& id) {
    inexact_.erase(id);
    const auto kept = invoices_.find(id);
    if (kept == invoices_.end()) return;
    const Entry& entry = kept->second;
    if (!std::isnan(entry.dueDate.secondsSinceReference)) {
        auto [from, to] = byDue_.equal_range(entry.dueDate);
        for (auto at = from; at != to; ++at)
            if (at->second == id) {
                byDue_.erase(at);
                break;
            }
        --dated_.count;
        dated_.cents -= entry.cents;
    }
    --all_.count;
    all_.cents -= entry.cents;
    invoices_.erase(kept);
}

void OwedInvoices::put(const Invoice& invoice) {
    remove(invoice.id);
    if (!invoice.isOwed()) return;
    const auto cents = toCents(invoice.balanceRemaining());
    // Sums of this many cents stay far inside 64 bits; a balance past that is not counted in them.
    constexpr std::int64_t kLargest = std::int64_t{1} << 53;
    if (!cents || *cents > kLargest) {
        inexact_.insert(invoice.id);
        return;
    }
    invoices_.emplace(invoice.id, Entry{*cents, invoice.dueDate});
    ++all_.count;
    all_.cents += *cents;
    if (!std::isnan(invoice.dueDate.secondsSinceReference)) {
        byDue_.emplace(invoice.dueDate, invoice.id);
        ++dated_.count;
        dated_.cents += *cents;
    }
}

OwedInvoices::Owed OwedInvoices::summed(std::multimap<Date, Uuid>::const_iterator from,
                                        std::multimap<Date, Uuid>::const_iterator to) const {
    Owed owed;
    for (auto at = from; at != to; ++at) {
        ++owed.count;
        owed.cents += invoices_.at(at->second).cents;
    }
    return owed;
}

OwedInvoices::Owed OwedInvoices::dueBefore(Date end) const {
    // Most owed invoices are due before now: the dated sum less the few due later.
    const Owed later = summed(byDue_.lower_bound(end), byDue_.end());
    return {dated_.count - later.count, dated_.cents - later.cents};
}

OwedInvoices::Owed OwedInvoices::dueBetween(Date from, Date through) const {
    if (through < from) return {};
    return summed(byDue_.lower_bound(from), byDue_.upper_bound(through));
}

OwedInvoices::Owed OwedInvoices::dueAfter(Date date) const { return summed(byDue_.upper_bound(date), byDue_.end()); }

}  // namespace vorstel
