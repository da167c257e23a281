// The counts of the stock page.
#include "figures/StockFigures.h"

#include "engines/StockEngine.h"

#include <algorithm>

namespace vorstel {

double StockFigures::totalStockValuation() const {
    return StockEngine::calculateTotalInventoryValuation(books_.stockItems());
}

// A low item counts only while it is active, so deactivating one lowers the figure without any
// change in its stock.
std::size_t StockFigures::lowStockItemsCount() const {
    return static_cast<std::size_t>(
        std::count_if(books_.stockItems().begin(), books_.stockItems().end(),
                      [](const StockItem& item) { return item.isActive && item.isLowStock(); }));
}

// Orders in any status but these three are left out: one approved, one sent and one partially
// received order give 3.
std::size_t StockFigures::pendingPOCount() const {
    return static_cast<std::size_t>(
        std::count_if(books_.purchaseOrders().begin(), books_.purchaseOrders().end(), [](const PurchaseOrder& order) {
            return order.status == PurchaseOrderStatus::approved || order.status == PurchaseOrderStatus::sent ||
                   order.status == PurchaseOrderStatus::partiallyReceived;
        }));
}

}  // namespace vorstel
