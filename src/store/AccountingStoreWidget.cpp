// The widget figures refreshed on every save request.
#include "store/AccountingStore.h"

#include "store/WidgetSnapshot.h"
#include "store/WidgetDataManager.h"

namespace vorstel {

WidgetFigures bookWidgetFigures(const AccountingStore& store) {
    return WidgetFigures{store.safeToSpend(), store.dailyPocketMoney(), store.thisMonthIncome(),
                         store.thisMonthExpenses()};
}

void AccountingStore::updateWidgetSnapshot() {
    if (!services_.widgets) return;
    const WidgetFigures figures = services_.widgetFigures ? services_.widgetFigures(*this) : WidgetFigures{};
    const Date now = services_.clock.now();

    WidgetSnapshot snapshot;
    snapshot.safeToSpend = figures.safeToSpend;
    snapshot.dailyPocketMoney = figures.dailyPocketMoney;
    snapshot.thisMonthIncome = figures.thisMonthIncome;
    snapshot.thisMonthExpenses = figures.thisMonthExpenses;
    // The count and the total cover the same 30 days as safe to spend: recurring expenses due in
    // them and posted supplier bills still owed by then.
    const Commitments bills = upcomingCommitments(30, now);
    snapshot.upcomingBillsCount = bills.count;
    snapshot.upcomingBillsTotal = bills.total;
    snapshot.isPersonalMode = currentBusiness().usageMode == AppUsageMode::personal;
    snapshot.currencySymbol = currencySymbol();
    snapshot.lastUpdated = now;
    services_.widgets->saveSnapshot(snapshot);
}

}  // namespace vorstel
