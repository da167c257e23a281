#include "store/WidgetSnapshot.h"

#include "kit/Money.h"

namespace vorstel {

WidgetSnapshot WidgetSnapshot::defaultSnapshot(Date now) {
    WidgetSnapshot snapshot;
    snapshot.lastUpdated = now;
    return snapshot;
}

UpcomingBills upcomingBills(const std::vector<RecurringItem>& items, Date from, const Calendar& calendar, int days) {
    UpcomingBills bills;
    const Date start = calendar.startOfDay(from);
    const Date end = calendar.addingDays(start, days);
    std::int64_t totalCents = 0;
    for (const auto& item : items) {
        if (item.type != TransactionType::expense) continue;
        const auto due = item.occurrences(start, end, calendar);
        bills.count += static_cast<std::int64_t>(due.size());
        // Summed in cents so that many small bills do not drift; an amount too large for cents is
        // left out of the total rather than turning it into nonsense.
        if (auto cents = toCents(item.totalDue(start, end, calendar))) totalCents += *cents;
    }
    bills.total = fromCents(totalCents);
    return bills;
}

}  // namespace vorstel
