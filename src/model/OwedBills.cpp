// The owed bills, what they owe and when it falls due.
#include "model/OwedBills.h"

#include <cmath>

namespace vorstel {

bool OwedBills::isOwed(const Bill& bill, double currentRate) {
    return !bill.archived && bill.lifecycle == BillLifecycle::posted &&
           bill.outstandingCents(bill.figureRate(currentRate)) > 0;
}

OwedBills OwedBills::of(const std::vector<Bill>& bills, double currentRate) {
    OwedBills owed;
    owed.rate_ = currentRate;
    for (const Bill& bill : bills) owed.put(bill);
    return owed;
}

std::int64_t OwedBills::centsOwed(const Bill& bill) const { return bill.outstandingCents(bill.figureRate(rate_)); }

// Undoes what put() added. The kept copy and the unchanged rate_ give the same due date and cents
// as before, so all_ comes back exact even if the list's bill has changed since.
void OwedBills::remove(const Uuid& id) {
    const auto kept = bills_.find(id);
    if (kept == bills_.end()) return;
    const Bill& bill = kept->second;
    if (std::isfinite(bill.dueDate.secondsSinceReference)) {
        // Bills can share a due date, so the id picks which index entry goes.
        auto [from, to] = byDue_.equal_range(bill.dueDate);
        for (auto at = from; at != to; ++at)
            if (at->second == id) {
                byDue_.erase(at);
                break;
            }
        --all_.count;
        all_.cents -= centsOwed(bill);
    }
    // Last, because `bill` refers into this map entry.
    bills_.erase(kept);
}

// Removing first keeps a changed bill from being counted twice, and drops one no longer owed.
void OwedBills::put(const Bill& bill) {
    remove(bill.id);
    if (!isOwed(bill, rate_)) return;
    bills_.emplace(bill.id, bill);
    if (std::isfinite(bill.dueDate.secondsSinceReference)) {
        byDue_.emplace(bill.dueDate, bill.id);
        ++all_.count;
        all_.cents += centsOwed(bill);
    }
}

// With 5 bills owing 900 cents and one of 200 due exactly at `end`, the result is 4 and 700.
OwedBills::Due OwedBills::dueBefore(Date end) const {
    Due due = all_;
    for (auto later = byDue_.lower_bound(end); later != byDue_.end(); ++later) {
        --due.count;
        due.cents -= centsOwed(bills_.at(later->second));
    }
    return due;
}

}  // namespace vorstel
