/*
 * Filters, formats and sums recurring items without touching the store or keeping any state.
 * Callers pick one direction with side(), then pass the result to rows() for display or to
 * monthlyTotal() for the sum. Both rest on monthlyAmount(), where an empty result marks a one-time
 * item.
 */
#include "schedule/RecurringRows.h"

#include "kit/MoneyText.h"

#include <algorithm>
#include <iterator>

namespace vorstel::recurringrows {

QStringList roles() { return {"key", "name", "line", "amount", "oneTime"}; }

std::vector<RecurringItem> side(const std::vector<RecurringItem>& items, TransactionType type, bool byDay) {
    std::vector<RecurringItem> kept;
    // The kept items are copies, so sorting them leaves the caller's list in its own order.
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [type](const RecurringItem& item) { return item.type == type; });
    // Days 20, 5, 5 become 5, 5, 20, with the two items of day 5 in their former order.
    if (byDay)
        std::stable_sort(kept.begin(), kept.end(),
                         [](const RecurringItem& a, const RecurringItem& b) { return a.dayOfMonth < b.dayOfMonth; });
    return kept;
}

QVariantMap row(const RecurringItem& item, const std::string& sign) {
    // This one result decides the figure, the "/mo" ending and the oneTime flag, which keeps them
    // in step.
    const std::optional<double> monthly = monthlyAmount(item);
    const std::string amount = monthly ? moneytext::whole(*monthly, sign) + "/mo" : moneytext::whole(item.amount, sign);
    return QVariantMap{
        {"key", QString::fromStdString(item.id.text())},
        {"name", QString::fromStdString(item.name)},
        {"line", QString::fromStdString("Day " + std::to_string(item.dayOfMonth) + " \u00B7 " + item.category)},
        {"amount", QString::fromStdString(amount)},
        {"oneTime", !monthly.has_value()},
    };
}

std::vector<QVariantMap> rows(const std::vector<RecurringItem>& items, const std::string& sign) {
    std::vector<QVariantMap> made;
    made.reserve(items.size());
    for (const RecurringItem& item : items) made.push_back(row(item, sign));
    return made;
}

double monthlyTotal(const std::vector<RecurringItem>& items) {
    double total = 0;
    for (const RecurringItem& item : items) total += monthlyAmount(item).value_or(0);
    return total;
}

}  // namespace vorstel::recurringrows
