/*
 * Computes stock figures from lists of items and movements: inventory value, average cost, profit
 * per item, reorder advice and supplier cost changes. Movements are first filtered by type and
 * grouped by item, then joined to items through the item's id. Records that fail their
 * finite-number check are logged and left out where usable is asked, so one bad value does not
 * spoil a total. The engine stores no results between calls.
 */
#include "engines/StockEngine.h"

#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vorstel {
namespace {

constexpr std::string_view kStockEngineArea = "[StockEngine]";

// A thousandth of a unit or less on hand counts as none.
constexpr double kOutOfStockQuantity = 0.001;

// Cost changes of a cent or less are noise. Costs are doubles, so a one-cent difference can come
// out a hair above or below 0.01 (1.01 − 1.00 is above, 2.01 − 2.00 below); the margin keeps every
// one-cent change on the same side of the line.
constexpr double kCostChangeThreshold = 0.01 + 1e-9;

double roundedToOneDecimal(double value) { return std::round(value * 10.0) / 10.0; }

// Writes a warning on each failure, so callers test it after the cheaper conditions and skipped
// records stay out of the log.
bool usable(const StockItem& item) {
    auto checked = item.checkFinite();
    if (checked) return true;
    log::warning(kStockEngineArea, "left out stock item \"{}\" ({}): {}", item.name, item.id.text(),
                 description(checked.error()));
    return false;
}

bool usable(const StockMovement& movement) {
    auto checked = movement.checkFinite();
    if (checked) return true;
    log::warning(kStockEngineArea, "left out stock movement {} of \"{}\": {}", movement.id.text(), movement.itemName,
                 description(checked.error()));
    return false;
}

// The usable movements of one type, grouped by item, each group in the order given.
std::unordered_map<Uuid, std::vector<const StockMovement*>> movementsByItem(const std::vector<StockMovement>& movements,
                                                                            StockMovementType type) {
    // The groups hold pointers into the caller's vector, which must outlive them and must not be
    // resized meanwhile.
    std::unordered_map<Uuid, std::vector<const StockMovement*>> groups;
    for (const auto& movement : movements)
        if (movement.type == type && usable(movement)) groups[movement.itemId].push_back(&movement);
    return groups;
}

std::string reorderReason(const StockItem& item) {
    // Also covers a negative quantity, which is reported as 0 remaining. Otherwise 3 on hand with
    // a reorder point of 5 reads "3 remaining, min 5".
    if (item.quantityOnHand <= kOutOfStockQuantity) return "Out of stock! (0 remaining)";
    return "Below reorder threshold (" + numbertext::fixed(item.quantityOnHand, 0) + " remaining, min " +
           numbertext::fixed(item.reorderPoint, 0) + ")";
}

}  // namespace

const StockEngine& StockEngine::shared() {
    static const StockEngine instance;
    return instance;
}

double StockEngine::calculateTotalInventoryValuation(const std::vector<StockItem>& items) {
    double sum = 0;
    for (const auto& item : items)
        if (item.isActive && usable(item)) sum += item.totalValuation();
    // Rounded once at the end, so rounding differences do not pile up item by item.
    return roundMoney(sum);
}

Result<double, StockError> StockEngine::calculateWeightedAverageCost(double currentQuantity, double currentUnitCost,
                                                                     double receivedQuantity, double receivedUnitCost) {
    // The inputs are checked in parameter order and the first failure is returned, so later bad
    // values go unreported in that call.
    if (auto checked = checkFiniteQuantity("currentQuantity", currentQuantity); !checked)
        return makeFailure(checked.error());
    if (auto checked = checkFiniteAmount("currentUnitCost", currentUnitCost); !checked)
        return makeFailure(checked.error());
    if (auto checked = checkFiniteQuantity("receivedQuantity", receivedQuantity); !checked)
        return makeFailure(checked.error());
    if (auto checked = checkFiniteAmount("receivedUnitCost", receivedUnitCost); !checked)
        return makeFailure(checked.error());

    // Stock sold below zero has no cost to average against.
    const double onHand = std::max(currentQuantity, 0.0);
    const double afterwards = onHand + receivedQuantity;
    // Guards the division: with nothing on hand afterwards there is no average, and the received
    // cost is returned as given.
    if (!(afterwards > 0)) return receivedUnitCost;
    // 10 units at 2.00 and 5 received at 3.50 give (20 + 17.50) / 15 = 2.50. With −4 on hand the
    // old cost has no weight and the result is the received cost.
    return roundMoney((onHand * currentUnitCost + receivedQuantity * receivedUnitCost) / afterwards);
}

std::vector<ItemProfitability> StockEngine::calculateItemProfitability(const std::vector<StockItem>& items,
                                                                       const std::vector<StockMovement>& movements,
                                                                       const std::vector<Transaction>&) {
    const auto sales = movementsByItem(movements, StockMovementType::saleDelivery);
    std::vector<ItemProfitability> results;
    results.reserve(items.size());
    for (const auto& item : items) {
        // An item without sales passes this test and still gets a row, with zero units and zero
        // margin.
        if (!usable(item)) continue;
        double delivered = 0;
        if (auto found = sales.find(item.id); found != sales.end())
            for (const StockMovement* sale : found->second) delivered += sale->quantityDelta;
        // The deltas are summed first and the sign dropped afterwards: −3 and −2 give 5 units,
        // while −5 and +2 give 3.
        const double units = std::fabs(delivered);
        // Revenue and cost use the item's present prices, not those at the time of each delivery,
        // so editing an item changes the figures for past sales.
        const double revenue = units * item.salesPrice;
        const double cost = units * item.purchaseCost;

        ItemProfitability result;
        result.itemId = item.id;
        result.itemName = item.name;
        result.sku = item.sku;
        result.unitsSold = units;
        result.revenue = roundMoney(revenue);
        result.cogs = roundMoney(cost);
        // Taken from the unrounded figures, so it can differ slightly from the rounded revenue
        // less the rounded cost.
        result.grossProfit = roundMoney(revenue - cost);
        // Without positive revenue the margin is set to 0, which avoids dividing by zero. Five
        // units sold at 12 and bought at 8 give 60 and 40, so 20 / 60 becomes 33.3.
        result.grossMarginPercentage = revenue > 0 ? roundedToOneDecimal((revenue - cost) / revenue * 100.0) : 0.0;
        results.push_back(std::move(result));
    }
    // Highest profit first; the stable sort keeps items of equal profit in the order given.
    std::stable_sort(results.begin(), results.end(), [](const ItemProfitability& a, const ItemProfitability& b) {
        return a.grossProfit > b.grossProfit;
    });
    return results;
}

std::vector<ReorderRecommendation> StockEngine::generateReorderRecommendations(const std::vector<StockItem>& items) {
    std::vector<ReorderRecommendation> recommendations;
    for (const auto& item : items) {
        if (!item.isActive || !item.isLowStock() || !usable(item)) continue;
        double suggested = item.targetStockLevel - item.quantityOnHand;
        // At least one unit is suggested. A target of 20 with 3 on hand gives 17, a target of 5
        // with 4.5 on hand gives 1, and stock below zero adds to the order: target 10 with −2
        // gives 12.
        if (!(suggested > 1)) suggested = 1;

        ReorderRecommendation recommendation;
        recommendation.itemId = item.id;
        recommendation.itemName = item.name;
        recommendation.currentQuantity = item.quantityOnHand;
        recommendation.reorderPoint = item.reorderPoint;
        recommendation.suggestedOrderQuantity = suggested;
        recommendation.preferredSupplierName = item.preferredSupplierName;
        recommendation.estimatedCost = roundMoney(item.purchaseCost * suggested);
        recommendation.reason = reorderReason(item);
        recommendations.push_back(std::move(recommendation));
    }
    return recommendations;
}

std::vector<SupplierCostChange> StockEngine::detectSupplierCostChanges(const std::vector<StockItem>& items,
                                                                       const std::vector<StockMovement>& movements) {
    // Not const, because each item's group is sorted in place below.
    auto receipts = movementsByItem(movements, StockMovementType::purchaseReceipt);
    std::vector<SupplierCostChange> changes;
    for (const auto& item : items) {
        auto found = receipts.find(item.id);
        // A change needs two receipts to compare.
        if (found == receipts.end() || found->second.size() < 2) continue;
        auto& itemReceipts = found->second;
        // Sorting by date makes the last two entries the newest. Receipts of the same date keep
        // their given order, so the later one in the list counts as current.
        std::stable_sort(itemReceipts.begin(), itemReceipts.end(),
                         [](const StockMovement* a, const StockMovement* b) { return a->date < b->date; });
        const double previous = itemReceipts[itemReceipts.size() - 2]->unitCost;
        const double current = itemReceipts.back()->unitCost;
        // A move from 2.00 to 2.01 is passed over, one from 2.00 to 2.02 goes on.
        if (!(std::fabs(current - previous) > kCostChangeThreshold)) continue;
        // From a cost that rounds to no cents there is no percentage to give (it would read "+inf%").
        if (std::fabs(previous) < 0.005) continue;

        // Relative to the older cost: 4.00 to 5.00 is 25, and 5.00 to 4.00 is −20.
        const double change = (current - previous) / previous * 100.0;
        const double rounded = roundedToOneDecimal(change);
        // Read from the unrounded change, since a small one can round to 0: 1000.00 to 1000.02 is
        // 0.002 per cent and still counts as an increase.
        const bool increased = change > 0;

        SupplierCostChange costChange;
        costChange.itemId = item.id;
        costChange.itemName = item.name;
        costChange.supplierName = item.preferredSupplierName.value_or("Supplier");
        costChange.previousCost = previous;
        costChange.currentCost = current;
        costChange.percentageChange = rounded;
        costChange.explanation = item.name + " purchase cost " + (increased ? "increased" : "decreased") + " by " +
                                 (increased ? "+" : "") + numbertext::shortest(rounded) + "% (" +
                                 moneytext::cents(previous) + " \u2794 " + moneytext::cents(current) + ")";
        changes.push_back(std::move(costChange));
    }
    return changes;
}

}  // namespace vorstel
