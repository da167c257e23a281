// The widget figures refreshed on every save request.
#include "store/AccountingStore.h"

#include "store/WidgetDataManager.h"
#include "store/WidgetSnapshot.h"

namespace vorstel {

void AccountingStore::updateWidgetSnapshot() {
    // Without a widget store there is nowhere to save, so the figures are not computed either.
    if (!services_.widgets) return;
    // With no supplier of figures the snapshot is still saved, carrying default-constructed
    // figures beside the real mode, symbol and time.
    const WidgetFigures figures = services_.widgetFigures ? services_.widgetFigures(*this) : WidgetFigures{};

    WidgetSnapshot snapshot;
    snapshot.safeToSpend = figures.safeToSpend;
    snapshot.dailyPocketMoney = figures.dailyPocketMoney;
    snapshot.thisMonthIncome = figures.thisMonthIncome;
    snapshot.thisMonthExpenses = figures.thisMonthExpenses;
    snapshot.upcomingBillsCount = figures.upcomingBillsCount;
    snapshot.upcomingBillsTotal = figures.upcomingBillsTotal;
    snapshot.isPersonalMode = currentBusiness().usageMode == AppUsageMode::personal;
    // This is the symbol with the person's override applied, not moneySign(), which fixes "$" for
    // AUD and USD books.
    snapshot.currencySymbol = currencySymbol();
    snapshot.lastUpdated = services_.clock.now();
    services_.widgets->saveSnapshot(snapshot);
}

}  // namespace vorstel
