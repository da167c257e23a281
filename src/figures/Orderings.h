#pragma once
// Orderings: the lists of the open books in the orders the screens show them. Every ordering is a
// stable sort: entries with equal keys keep the order in which the store holds them.
//
// Thread-safety: as the store's accessors, on the main thread only. Holds a reference to the store
// and costs nothing to make.

#include "model/RecurringItem.h"
#include "store/AccountingStore.h"

#include <vector>

namespace vorstel {

class Orderings {
public:
    explicit Orderings(const AccountingStore& books) : books_(books) {}

    // Every recurring item, by day of the month, smallest first.
    std::vector<RecurringItem> comingUpItems() const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
