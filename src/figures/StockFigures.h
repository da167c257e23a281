#pragma once
// StockFigures: the counts of the stock page over the open books. Stock and purchasing change
// through store/stock/StockOperations.h.
//
// Thread-safety: as the store's accessors, on the main thread only. Holds a reference to the store
// and costs nothing to make.

#include "store/AccountingStore.h"

#include <cstddef>

namespace vorstel {

class StockFigures {
public:
    explicit StockFigures(const AccountingStore& books) : books_(books) {}

    double totalStockValuation() const;
    std::size_t lowStockItemsCount() const;
    // Approved, sent or partially received orders.
    std::size_t pendingPOCount() const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
