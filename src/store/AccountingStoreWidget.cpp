// The widget figures refreshed on every save request.
#include "store/AccountingStore.h"

#include "accounts/VorstelWidgetSnapshot.h"
#include "accounts/WidgetDataManager.h"

namespace vorstel {

void AccountingStore::updateWidgetSnapshot() {
    if (!services_.widgets) return;
    const WidgetFigures figures = services_.widgetFigures ? services_.widgetFigures(*this) : WidgetFigures{};
    const Date now = services_.clock.now();

    VorstelWidgetSnapshot snapshot;
    snapshot.safeToSpend = figures.safeToSpend;
    snapshot.dailyPocketMoney = figures.dailyPocketMoney;
    snapshot.thisMonthIncome = figures.thisMonthIncome;
    snapshot.thisMonthExpenses = figures.thisMonthExpenses;
    // The count and the total cover the same 30 days: occurrences due in that window.
    const UpcomingBills bills = vorstel::upcomingBills(recurringItems(), now, services_.calendar, 30);
    snapshot.upcomingBillsCount = bills.count;
    snapshot.upcomingBillsTotal = bills.total;
    snapshot.isPersonalMode = currentBusiness().usageMode == AppUsageMode::personal;
    snapshot.currencySymbol = currencySymbol();
    snapshot.lastUpdated = now;
    services_.widgets->saveSnapshot(snapshot);
}

}  // namespace vorstel
