// The coming-up list. Like every ordering of the store's lists it is a stable sort: entries with
// equal keys keep the order in which the store holds them.
#include "store/AccountingStore.h"

#include <algorithm>

namespace vorstel {

std::vector<RecurringItem> AccountingStore::comingUpItems() const {
    std::vector<RecurringItem> items = recurringItems();
    // The day of the month is the only key: frequency, due date and next occurrence play no part.
    std::stable_sort(items.begin(), items.end(),
                     [](const RecurringItem& a, const RecurringItem& b) { return a.dayOfMonth < b.dayOfMonth; });
    return items;
}

}  // namespace vorstel
