#pragma once
// OwedBills: the posted, unarchived bills that owe at least a cent, each read at its figure rate
// under one current rate, with what they owe summed and indexed by due date, so that what falls
// due by a day is the whole sum less the few bills due later, whatever the number of bills.
//
// Kept beside the bills: put() and remove() follow each change of the list; made afresh when the
// list is replaced or the current rate changes (what a bill read at the current rate owes follows
// the rate). A value: safe to read from any thread while nobody changes it.

#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/Bill.h"

#include <cstdint>
#include <map>
#include <vector>

namespace vorstel {

class OwedBills {
public:
    OwedBills() = default;
    static OwedBills of(const std::vector<Bill>& bills, double currentRate);

    // Posted, not archived, and owing at least a cent at `currentRate` (Bill::figureRate).
    static bool isOwed(const Bill& bill, double currentRate);

    double rate() const { return rate_; }
    // By id, as the bills list holds them.
    const std::map<Uuid, Bill>& bills() const { return bills_; }

    // The bill as the list now holds it (owed or not).
    void put(const Bill& bill);
    // The bill with that id has left the list.
    void remove(const Uuid& id);

    // How many owed bills fall due before `end` (a due date that is not a number never does) and
    // what they owe, in cents.
    struct Due {
        std::int64_t count = 0;
        std::int64_t cents = 0;
    };
    Due dueBefore(Date end) const;
    // Calls visit(bill, cents owed) for each owed bill due before `end`, earliest due first (equal
    // due dates in the order they were put).
    template <class Visit>
    void forEachDueBefore(Date end, Visit&& visit) const {
        for (auto at = byDue_.begin(); at != byDue_.end() && at->first < end; ++at) {
            const Bill& bill = bills_.at(at->second);
            visit(bill, centsOwed(bill));
        }
    }

private:
    std::int64_t centsOwed(const Bill& bill) const;

    double rate_ = 0;
    std::map<Uuid, Bill> bills_;
    std::multimap<Date, Uuid> byDue_;  // the owed bills with a due date that is a number
    Due all_;                          // over byDue_
};

}  // namespace vorstel
