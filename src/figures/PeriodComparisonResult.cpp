/*
 * Rounds an expense category's change to cents as it is built, and sorts such changes by their
 * size.
 */
#include "figures/PeriodComparisonResult.h"

#include "kit/Money.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorstel {

ExpenseCategoryDriver::ExpenseCategoryDriver(std::string category, double change)
    : category(std::move(category)), change(roundMoney(change)) {}

std::vector<ExpenseCategoryDriver> orderedBySizeOfChange(std::vector<ExpenseCategoryDriver> drivers) {
    // Descending with greater-than, so ties keep their input order.
    std::stable_sort(drivers.begin(), drivers.end(),
                     [](const ExpenseCategoryDriver& a, const ExpenseCategoryDriver& b) {
                         // Only the size is compared, so changes of -50 and 50 count as equal and
                         // neither is moved past the other.
                         return std::fabs(a.change) > std::fabs(b.change);
                     });
    return drivers;
}

}  // namespace vorstel
