#pragma once
// Stock and purchasing: stock items with their opening stock, stock movements (a sale may post its
// cost of goods sold), purchase orders and their deliveries (weighted average cost, a stock receipt
// entry) and stocktakes. Journal entries made here are only put first in journalEntries; the next
// save stores them. The counts of the stock page are read through figures/StockFigures.h.

#include "store/AccountingStore.h"

#include <map>

namespace vorstel {

class StockOperations {
public:
    explicit StockOperations(AccountingStore& store) : store_(store) {}

    // Appends the item (name trimmed) with nothing on hand, then books a positive quantity as its
    // opening stock movement.
    StoreResult addStockItem(const StockItem& item);
    // Puts the movement first and moves the item's quantity; a sale posted to the ledger also
    // books its cost of goods sold.
    StoreResult recordStockMovement(const StockMovement& movement, bool postToLedger);
    StoreResult updateStockItem(const StockItem& item);
    StoreResult deleteStockItem(const Uuid& id);
    // Puts the order first. A line must order more than 0 at a cost of at least 0.
    StoreResult createPurchaseOrder(const PurchaseOrder& order);
    // The number for a new order: one above the highest order number written in plain digits,
    // 1001 for the first ("1001", "1002", …); numbers in another form ("PO-7") are passed over.
    std::string nextPurchaseOrderNumber() const;
    // Books a delivery against the order: `receivedQuantities` maps the id of an order *line* to
    // the quantity arriving now (two lines of one item are received separately). Draft and
    // cancelled orders cannot be received; a key naming no line of the order refuses the whole
    // delivery.
    StoreResult receivePurchaseOrder(const Uuid& poId, const std::map<Uuid, double>& receivedQuantities);
    // Stores the count and sets each counted item to its counted quantity. A count below 0 refuses
    // the whole stocktake: nothing can be on the shelf less than none.
    StoreResult recordStocktake(const StocktakeRecord& record);

private:
    AccountingStore& store_;
};

}  // namespace vorstel
