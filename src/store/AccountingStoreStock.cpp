// The counts of the stock page. Stock and purchasing changes are the area's operations
// (stock/StockOperations.h).
#include "store/AccountingStore.h"

#include "engines/StockEngine.h"

#include <algorithm>

namespace vorstel {

// Works out figures for stock and purchase orders afresh from the current lists on each call, so
// there is no stored count to update after a change.
double AccountingStore::totalStockValuation() const {
    return StockEngine::calculateTotalInventoryValuation(stockItems());
}

// An inactive item is left out even when it is low.
std::size_t AccountingStore::lowStockItemsCount() const {
    return static_cast<std::size_t>(std::count_if(stockItems().begin(), stockItems().end(), [](const StockItem& item) {
        return item.isActive && item.isLowStock();
    }));
}

std::size_t AccountingStore::pendingPOCount() const {
    return static_cast<std::size_t>(
        std::count_if(purchaseOrders().begin(), purchaseOrders().end(), [](const PurchaseOrder& order) {
            // A partly received order still counts as pending; orders in statuses not named here
            // do not.
            return order.status == PurchaseOrderStatus::approved || order.status == PurchaseOrderStatus::sent ||
                   order.status == PurchaseOrderStatus::partiallyReceived;
        }));
}

}  // namespace vorstel
