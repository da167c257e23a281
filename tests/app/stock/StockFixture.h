#pragma once
// The stock screen's models over the books' fixture (13 December 2025, 10:00 in Sydney, en_AU):
// products added through the store as a person adds them, or laid into the books as they are, and
// orders raised through the store.

#include "app/books/BooksFixture.h"

#include "store/stock/StockOperations.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class StockFixture : public BooksFixture {
protected:
    static StockItem product(std::string name, double onHand, double cost, double price = 0, double reorderPoint = 5,
                             std::string category = "Products", std::string unit = "Units") {
        return StockItem(Uuid::random(), std::move(name), "", std::move(category), price, cost, onHand, reorderPoint,
                         20, std::move(unit), std::nullopt, std::nullopt, true, Date{}, Date{});
    }
    // Added through the store: a quantity above 0 is booked as opening stock.
    StockItem added(StockItem item) {
        EXPECT_TRUE(StockOperations(store()).addStockItem(item).ok());
        processEvents();
        return item;
    }
    // Laid into the books exactly as given (negative quantities too), in this order.
    void setItems(std::vector<StockItem> items) {
        StoreTestAccess{store()}.setStockItems(std::move(items));
        processEvents();
    }
    const StockItem& stored(const Uuid& id) {
        for (const StockItem& item : store().stockItems())
            if (item.id == id) return item;
        throw std::runtime_error("no such product");
    }
    // A sent order with one line per (product, ordered, received, unit cost).
    struct Line {
        const StockItem& item;
        double ordered;
        double received;
        double unitCost;
    };
    PurchaseOrder raised(std::string number, std::vector<Line> lines,
                         PurchaseOrderStatus status = PurchaseOrderStatus::sent) {
        std::vector<PurchaseOrderLineItem> made;
        for (const Line& line : lines)
            made.emplace_back(Uuid::random(), line.item.id, line.item.name, line.ordered, line.received, line.unitCost);
        const PurchaseOrder order(Uuid::random(), std::move(number), std::nullopt, "Harbour Supply", status,
                                  clock->now(), std::nullopt, std::move(made), std::nullopt, std::nullopt);
        EXPECT_TRUE(StockOperations(store()).createPurchaseOrder(order).ok());
        processEvents();
        return order;
    }
    StockMovement sale(const StockItem& item, double units) const {
        return StockMovement(Uuid::random(), item.id, item.name, StockMovementType::saleDelivery, -units,
                             item.purchaseCost, clock->now(), std::nullopt, std::nullopt, std::nullopt);
    }
    static QString key(const Uuid& id) { return QString::fromStdString(id.text()); }
};

}  // namespace vorstel::testing
