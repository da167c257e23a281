#include "figures/Orderings.h"

#include <algorithm>

namespace vorstel {

std::vector<RecurringItem> Orderings::comingUpItems() const {
    std::vector<RecurringItem> items = books_.recurringItems();
    // The day of the month is the only key: frequency, due date and next occurrence play no part.
    std::stable_sort(items.begin(), items.end(),
                     [](const RecurringItem& a, const RecurringItem& b) { return a.dayOfMonth < b.dayOfMonth; });
    return items;
}

}  // namespace vorstel
