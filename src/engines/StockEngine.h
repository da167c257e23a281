#pragma once
// StockEngine: figures from the stock records of the books — the value of the stock on hand, the
// weighted average unit cost after a delivery, each item's profitability from its sales, which
// items to reorder and why, and whose purchase cost moved between its last two deliveries.
//
// Stateless: every operation is static, takes the records as values and keeps nothing, so any
// thread may call them. A record holding a number that is not finite is left out of a list
// operation, with a warning line "[StockEngine] …" naming it, rather than turning every figure into
// NaN; records decoded or made through `make` never hold one.

#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/StockItem.h"
#include "model/StockMovement.h"
#include "model/Transaction.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

// One item's sales over the movements given. Identified by its item.
struct ItemProfitability {
    static constexpr std::string_view codingName = "ItemProfitability";

    Uuid itemId;
    std::string itemName;
    std::string sku;
    double unitsSold = 0;  // never negative
    double revenue = 0;    // units × sales price, in cents
    double cogs = 0;       // units × purchase cost, in cents
    double grossProfit = 0;
    double grossMarginPercentage = 0;  // of revenue, to one decimal

    Uuid id() const { return itemId; }
    bool operator==(const ItemProfitability&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("itemId", itemId);
        f.required("itemName", itemName);
        f.required("sku", sku);
        finiteNumber(f, "unitsSold", unitsSold);
        finiteNumber(f, "revenue", revenue);
        finiteNumber(f, "cogs", cogs);
        finiteNumber(f, "grossProfit", grossProfit);
        finiteNumber(f, "grossMarginPercentage", grossMarginPercentage);
    }
};

// One item that is active and at or below its reorder point. Identified by its item.
struct ReorderRecommendation {
    static constexpr std::string_view codingName = "ReorderRecommendation";

    Uuid itemId;
    std::string itemName;
    double currentQuantity = 0;
    double reorderPoint = 0;
    double suggestedOrderQuantity = 0;  // at least 1
    std::optional<std::string> preferredSupplierName;
    double estimatedCost = 0;  // the suggested order at the item's purchase cost, in cents
    std::string reason;        // "Out of stock! (0 remaining)", "Below reorder threshold (3 remaining, min 5)"

    Uuid id() const { return itemId; }
    bool operator==(const ReorderRecommendation&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("itemId", itemId);
        f.required("itemName", itemName);
        finiteNumber(f, "currentQuantity", currentQuantity);
        finiteNumber(f, "reorderPoint", reorderPoint);
        finiteNumber(f, "suggestedOrderQuantity", suggestedOrderQuantity);
        f.optional("preferredSupplierName", preferredSupplierName);
        finiteNumber(f, "estimatedCost", estimatedCost);
        f.required("reason", reason);
    }
};

// A move of an item's unit cost between its last two purchase receipts. Identified by its item.
struct SupplierCostChange {
    static constexpr std::string_view codingName = "SupplierCostChange";

    Uuid itemId;
    std::string itemName;
    std::string supplierName;     // the preferred supplier, or "Supplier"
    double previousCost = 0;      // second-to-last receipt
    double currentCost = 0;       // last receipt
    double percentageChange = 0;  // of the previous cost, to one decimal
    // "Flour purchase cost increased by +12.5% ($4.00 ➔ $4.50)"
    std::string explanation;

    Uuid id() const { return itemId; }
    bool operator==(const SupplierCostChange&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("itemId", itemId);
        f.required("itemName", itemName);
        f.required("supplierName", supplierName);
        finiteNumber(f, "previousCost", previousCost);
        finiteNumber(f, "currentCost", currentCost);
        finiteNumber(f, "percentageChange", percentageChange);
        f.required("explanation", explanation);
    }
};

class StockEngine {
public:
    // A process-wide instance; it holds nothing, and every operation is static.
    static const StockEngine& shared();

    // The active items' valuations (each already in cents) added in list order, rounded to cents.
    static double calculateTotalInventoryValuation(const std::vector<StockItem>& items);

    // The unit cost after receiving stock: the current stock (a negative quantity counts as none)
    // and the delivery averaged by quantity, rounded to cents. When nothing would be on hand
    // afterwards, the received unit cost as given. Refuses a value that is not finite, since the
    // answer becomes an item's stored purchase cost.
    static Result<double, StockError> calculateWeightedAverageCost(double currentQuantity, double currentUnitCost,
                                                                   double receivedQuantity, double receivedUnitCost);

    // Every item, inactive ones and ones without sales included, from its "Sale / Delivery"
    // movements; highest gross profit first, ties in the order of `items`. The transactions are
    // accepted and not read.
    static std::vector<ItemProfitability> calculateItemProfitability(const std::vector<StockItem>& items,
                                                                     const std::vector<StockMovement>& movements,
                                                                     const std::vector<Transaction>& transactions);

    // The active, low items in the order of `items`.
    static std::vector<ReorderRecommendation> generateReorderRecommendations(const std::vector<StockItem>& items);

    // Items whose last two purchase receipts (by date) differ by more than a cent, in the order of
    // `items`. A previous cost of zero has no percentage change and is not reported.
    static std::vector<SupplierCostChange> detectSupplierCostChanges(const std::vector<StockItem>& items,
                                                                     const std::vector<StockMovement>& movements);

private:
    StockEngine() = default;
};

}  // namespace vorstel
