// Stock and purchasing: stock items with their opening stock, stock movements (a sale may post its
// cost of goods sold), purchase orders and their deliveries (weighted average cost, a stock
// receipt entry), stocktakes, and the counts of the stock page.
//
// Every check runs before anything changes, so a refused change leaves the books as they were.
// Journal entries made here are only put first in journalEntries; the next save stores every
// listed entry the books file does not hold yet.
#include "store/AccountingStore.h"

#include "engines/StockEngine.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "ledger/LedgerIntegrity.h"
#include "model/AccountingLedger.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingStoreStockArea = "AccountingStore";

// A stocktake line closer to its expected quantity than this is taken as counted right.
constexpr double kStocktakeTolerance = 0.001;

StoreRefusal refusalFor(const StockError& error) {
    return error.kind == StockError::Kind::nonFiniteQuantity ? StoreRefusal::quantityNotFinite
                                                             : StoreRefusal::notFinite;
}

// A date the journal can hold.
bool isWritableDate(Date date) {
    return std::isfinite(date.secondsSinceReference) && LedgerIntegrity::unixMilliseconds(date).has_value();
}

// Nothing when the amount rounds to whole cents above 0, else why it cannot be posted.
std::optional<StoreRefusal> refusePostedAmount(double amount) {
    if (!std::isfinite(amount)) return StoreRefusal::notFinite;
    auto cents = toCents(amount);
    if (!cents) return StoreRefusal::outOfRange;
    if (*cents <= 0) return StoreRefusal::notPositive;
    return std::nullopt;
}

// Why a price or cost cannot be kept: not a number, beyond whole cents, or below 0 (0 is a free
// item).
std::optional<StoreRefusal> refuseStockAmount(double amount) {
    if (!std::isfinite(amount)) return StoreRefusal::notFinite;
    const auto cents = toCents(amount);
    if (!cents) return StoreRefusal::outOfRange;
    if (*cents < 0) return StoreRefusal::notPositive;
    return std::nullopt;
}

std::optional<StoreRefusal> refuseItemAmounts(const StockItem& item) {
    if (auto refused = refuseStockAmount(item.salesPrice)) return refused;
    return refuseStockAmount(item.purchaseCost);
}

bool isReceivable(PurchaseOrderStatus status) {
    return status != PurchaseOrderStatus::draft && status != PurchaseOrderStatus::cancelled;
}

}  // namespace

double AccountingStore::totalStockValuation() const {
    return StockEngine::calculateTotalInventoryValuation(stockItems());
}

std::size_t AccountingStore::lowStockItemsCount() const {
    return static_cast<std::size_t>(std::count_if(stockItems().begin(), stockItems().end(), [](const StockItem& item) {
        return item.isActive && item.isLowStock();
    }));
}

std::size_t AccountingStore::pendingPOCount() const {
    return static_cast<std::size_t>(
        std::count_if(purchaseOrders().begin(), purchaseOrders().end(), [](const PurchaseOrder& order) {
            return order.status == PurchaseOrderStatus::approved || order.status == PurchaseOrderStatus::sent ||
                   order.status == PurchaseOrderStatus::partiallyReceived;
        }));
}

void AccountingStore::applyStockMovement(const StockMovement& movement) {
    auto& movements = editable(stockMovements_);
    movements.insert(movements.begin(), movement);
    notify(StoreProperty::stockMovements);

    auto& items = editable(stockItems_);
    auto item = std::find_if(items.begin(), items.end(), [&](const StockItem& i) { return i.id == movement.itemId; });
    if (item == items.end()) return;  // a movement for an item no longer listed is kept as history
    item->quantityOnHand += movement.quantityDelta;
    item->updatedAt = services_.clock.now();
    notify(StoreProperty::stockItems);
}

StoreResult AccountingStore::addStockItem(const StockItem& item) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    StockItem stored = item;
    stored.name = text::trimmed(item.name);
    if (stored.name.empty()) return makeFailure(StoreRefusal::blankName);
    if (auto finite = item.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    if (auto refused = refuseItemAmounts(item)) return makeFailure(*refused);
    if (anyTooLong({item.name, item.sku, item.category, item.unitOfMeasure}))
        return makeFailure(StoreRefusal::textTooLong);

    // The quantity on hand is built from movements: the item starts empty and its opening stock
    // is the first movement.
    stored.quantityOnHand = 0;
    editable(stockItems_).push_back(stored);
    notify(StoreProperty::stockItems);

    if (item.quantityOnHand > 0) {
        StockMovement opening(Uuid::random(), stored.id, stored.name, StockMovementType::openingStock,
                              item.quantityOnHand, roundMoney(item.purchaseCost), services_.clock.now(), std::nullopt,
                              "Initial opening stock", std::nullopt);
        applyStockMovement(opening);
    }
    saveData();
    return {};
}

StoreResult AccountingStore::recordStockMovement(const StockMovement& movement, bool postToLedger) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto finite = movement.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    if (auto refused = refuseStockAmount(movement.unitCost)) return makeFailure(*refused);

    if (auto refused = refuseRecordDate(movement.date)) return makeFailure(*refused);
    if (anyTooLong({movement.itemName, movement.reason.value_or(""), movement.referenceNumber.value_or("")}))
        return makeFailure(StoreRefusal::textTooLong);

    std::optional<JournalEntry> entry;
    const double quantity = std::abs(movement.quantityDelta);
    const double cost = quantity * movement.unitCost;
    // An item that cost nothing is sold without a cost entry: there is no cost to recognise.
    const bool costsNothing = toCents(cost).ok() && *toCents(cost) == 0;
    if (postToLedger && movement.type == StockMovementType::saleDelivery && !costsNothing) {
        if (auto refused = refusePostedAmount(cost)) return makeFailure(*refused);
        if (!isWritableDate(movement.date)) return makeFailure(StoreRefusal::outOfRange);
        if (isLocked(movement.date)) return makeFailure(StoreRefusal::lockedPeriod);
        auto built = AccountingLedger::tryMakeStockSaleCOGSJournalEntry(movement.itemName, quantity, cost,
                                                                        movement.date, currencyCode());
        if (!built) return makeFailure(StoreRefusal::invalidEntry);
        entry = std::move(built).value();
    }

    applyStockMovement(movement);
    if (entry) prependJournalEntries({*entry});
    saveData();
    return {};
}

StoreResult AccountingStore::updateStockItem(const StockItem& item) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    auto& current = stockItems();
    auto found = std::find_if(current.begin(), current.end(), [&](const StockItem& i) { return i.id == item.id; });
    if (found == current.end()) return makeFailure(StoreRefusal::unknownId);
    StockItem updated = item;
    updated.name = text::trimmed(item.name);
    if (updated.name.empty()) return makeFailure(StoreRefusal::blankName);
    if (auto finite = item.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    if (auto refused = refuseItemAmounts(item)) return makeFailure(*refused);
    if (anyTooLong({item.name, item.sku, item.category, item.unitOfMeasure}))
        return makeFailure(StoreRefusal::textTooLong);
    updated.updatedAt = services_.clock.now();

    const auto position = static_cast<std::size_t>(found - current.begin());
    editable(stockItems_)[position] = std::move(updated);
    notify(StoreProperty::stockItems);
    saveData();
    return {};
}

StoreResult AccountingStore::deleteStockItem(const Uuid& id) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (std::none_of(stockItems().begin(), stockItems().end(), [&](const StockItem& item) { return item.id == id; }))
        return makeFailure(StoreRefusal::unknownId);
    // Movements, order lines and stocktakes naming the item stay as history.
    std::erase_if(editable(stockItems_), [&](const StockItem& item) { return item.id == id; });
    notify(StoreProperty::stockItems);
    saveData();
    return {};
}

StoreResult AccountingStore::createPurchaseOrder(const PurchaseOrder& order) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto finite = order.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    for (const auto& line : order.lineItems)
        if (auto refused = refuseStockAmount(line.unitCost)) return makeFailure(*refused);
    auto& orders = editable(purchaseOrders_);
    orders.insert(orders.begin(), order);
    notify(StoreProperty::purchaseOrders);
    saveData();
    return {};
}

StoreResult AccountingStore::receivePurchaseOrder(const Uuid& poId, const std::map<Uuid, double>& receivedQuantities) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto& orders = purchaseOrders();
    auto found = std::find_if(orders.begin(), orders.end(), [&](const PurchaseOrder& o) { return o.id == poId; });
    if (found == orders.end()) return makeFailure(StoreRefusal::unknownId);
    const auto orderPosition = static_cast<std::size_t>(found - orders.begin());
    PurchaseOrder order = *found;

    if (!isReceivable(order.status)) return makeFailure(StoreRefusal::orderNotReceivable);
    if (auto finite = order.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    for (const auto& received : receivedQuantities) {
        if (!std::isfinite(received.second)) return makeFailure(StoreRefusal::quantityNotFinite);
        // A key that names no line (an item id, another order's line) would silently receive
        // nothing; refuse the delivery so the caller notices.
        const Uuid& lineId = received.first;
        const bool known = std::any_of(order.lineItems.begin(), order.lineItems.end(),
                                       [&](const PurchaseOrderLineItem& line) { return line.id == lineId; });
        if (!known) return makeFailure(StoreRefusal::unknownId);
    }

    // First pass: the lines' new figures and the cost of the delivery, before anything changes.
    struct Arrival {
        std::size_t line;
        double quantity;
    };
    std::vector<Arrival> arrivals;
    double receivedCost = 0;
    for (std::size_t i = 0; i < order.lineItems.size(); ++i) {
        auto& line = order.lineItems[i];
        auto given = receivedQuantities.find(line.id);
        if (given == receivedQuantities.end() || !(given->second > 0)) continue;
        const double quantity = given->second;
        line.quantityReceived += quantity;
        arrivals.push_back({i, quantity});
        receivedCost += quantity * line.unitCost;
    }
    if (!std::isfinite(receivedCost) || !toCents(receivedCost)) return makeFailure(StoreRefusal::outOfRange);

    const Date now = services_.clock.now();
    std::optional<JournalEntry> entry;
    // A delivery worth less than half a cent has nothing to post.
    if (*toCents(receivedCost) > 0) {
        if (isLocked(now)) return makeFailure(StoreRefusal::lockedPeriod);
        auto built = AccountingLedger::tryMakeStockReceiptJournalEntry(order.poNumber, order.supplierName, receivedCost,
                                                                       now, false, currencyCode());
        if (!built) return makeFailure(StoreRefusal::invalidEntry);
        entry = std::move(built).value();
    }

    for (const auto& arrival : arrivals) {
        const auto& line = order.lineItems[arrival.line];
        auto& items = editable(stockItems_);
        auto item = std::find_if(items.begin(), items.end(), [&](const StockItem& i) { return i.id == line.itemId; });
        if (item != items.end()) {
            auto average = StockEngine::calculateWeightedAverageCost(item->quantityOnHand, item->purchaseCost,
                                                                     arrival.quantity, line.unitCost);
            if (average) item->purchaseCost = *average;
            else
                log::warning(kAccountingStoreStockArea, "kept the purchase cost of {}: {}", item->name,
                             description(average.error()));
        }
        applyStockMovement(StockMovement(Uuid::random(), line.itemId, line.itemName, StockMovementType::purchaseReceipt,
                                         arrival.quantity, roundMoney(line.unitCost), now, order.poNumber,
                                         "PO Receipt #" + order.poNumber, std::nullopt));
    }

    order.status = order.isComplete() ? PurchaseOrderStatus::received : PurchaseOrderStatus::partiallyReceived;
    editable(purchaseOrders_)[orderPosition] = std::move(order);
    notify(StoreProperty::purchaseOrders);
    if (entry) prependJournalEntries({*entry});
    saveData();
    return {};
}

StoreResult AccountingStore::recordStocktake(const StocktakeRecord& record) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto finite = record.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));

    auto& records = editable(stocktakeRecords_);
    records.insert(records.begin(), record);
    notify(StoreProperty::stocktakeRecords);

    const Date now = services_.clock.now();
    for (const auto& line : record.items) {
        const double discrepancy = line.discrepancy();
        if (std::abs(discrepancy) <= kStocktakeTolerance) continue;
        auto& items = editable(stockItems_);
        auto item = std::find_if(items.begin(), items.end(), [&](const StockItem& i) { return i.id == line.itemId; });
        if (item != items.end()) {
            item->quantityOnHand = line.countedQuantity;
            item->updatedAt = now;
            notify(StoreProperty::stockItems);
        }
        // Straight into the list: the count already set the quantity, a movement must not move it again.
        auto& movements = editable(stockMovements_);
        movements.insert(
            movements.begin(),
            StockMovement(Uuid::random(), line.itemId, line.itemName,
                          discrepancy < 0 ? StockMovementType::spoilageWastage : StockMovementType::stocktakeCorrection,
                          discrepancy, roundMoney(line.unitCost), now, std::nullopt, line.reason, std::nullopt));
        notify(StoreProperty::stockMovements);
    }
    saveData();
    return {};
}

}  // namespace vorstel
