// Every check runs before anything changes, so a refused change leaves the books as they were.
#include "store/stock/StockOperations.h"

#include "engines/StockEngine.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "ledger/LedgerIntegrity.h"
#include "model/AccountingLedger.h"
#include "model/ChartOfAccounts.h"
#include "model/StockValueEntry.h"
#include "store/BookInvariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

namespace vorstel {

namespace {

constexpr std::string_view kStockOperationsArea = "AccountingStore";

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

// Copies of the stored items a change edits, each taken once and given back as replaced.
class EditedItems {
public:
    explicit EditedItems(const AccountingStore& books) : books_(books) {}
    // The item to edit; none for an id no item has (its movements are kept as history).
    StockItem* find(const Uuid& id) {
        for (auto& item : edited_)
            if (item.id == id) return &item;
        const auto& stored = books_.stockItems();
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const StockItem& i) { return i.id == id; });
        if (found == stored.end()) return nullptr;
        edited_.push_back(*found);
        return &edited_.back();
    }
    void into(BookChange& change) {
        for (auto& item : edited_) change.stockItems.replaced.push_back(std::move(item));
    }

private:
    const AccountingStore& books_;
    std::deque<StockItem> edited_;  // a deque keeps the pointers handed out valid as it grows
};

// The movement put first, and its item's quantity moved.
void moveStock(BookChange& change, EditedItems& items, const StockMovement& movement, Date now) {
    change.stockMovements.putFirst.push_back(movement);
    if (StockItem* item = items.find(movement.itemId)) {
        item->quantityOnHand += movement.quantityDelta;
        item->updatedAt = now;
    }
}

// The stock list as the change leaves it.
std::vector<StockItem> itemsAfter(const AccountingStore& books, const BookChange& change) {
    std::vector<StockItem> items(books.stockItems().begin(), books.stockItems().end());
    const RecordEdits<StockItem>& edits = change.stockItems;
    std::erase_if(items, [&](const StockItem& item) {
        return std::find(edits.removed.begin(), edits.removed.end(), item.id) != edits.removed.end();
    });
    for (const StockItem& replaced : edits.replaced)
        for (StockItem& item : items)
            if (item.id == replaced.id) item = replaced;
    for (const StockItem& added : edits.putLast) items.push_back(added);
    for (const StockItem& added : edits.putFirst) items.insert(items.begin(), added);
    return items;
}

// Brings Inventory Asset to the value the stock list shows once the change is made: what the
// change moves the list's value by (StockEngine's valuation, the stock page's figure), less what
// the change's own entries already post to Inventory, goes into one more entry. Nothing when the
// two agree to the cent.
std::optional<StoreRefusal> settleInventory(const AccountingStore& books, BookChange& change, StockValueSource source,
                                            const std::string& memo) {
    const double before = StockEngine::calculateTotalInventoryValuation(books.stockItems());
    const double after = StockEngine::calculateTotalInventoryValuation(itemsAfter(books, change));
    double posted = 0;
    const std::string& inventory = CanonicalCOA::inventoryAsset().id;
    for (const JournalEntry& entry : change.journal)
        for (const JournalPosting& posting : entry.postings)
            if (posting.accountId() == inventory)
                posted += posting.direction == BalanceDirection::debit ? posting.amount : -posting.amount;
    const auto cents = toCents(after - before - posted);
    if (!cents) return StoreRefusal::outOfRange;
    if (*cents == 0) return std::nullopt;
    const Date now = books.clock().now();
    if (books.isLocked(now)) return StoreRefusal::lockedPeriod;
    auto entry = makeStockValueEntry(fromCents(*cents), source, memo, now, books.currencyCode());
    if (!entry) return StoreRefusal::invalidEntry;
    change.journal.push_back(std::move(entry).value());
    return std::nullopt;
}

}  // namespace

StoreResult StockOperations::addStockItem(const StockItem& item) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    StockItem stored = item;
    stored.name = text::trimmed(item.name);
    if (stored.name.empty()) return makeFailure(StoreRefusal::blankName);
    if (auto finite = item.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    if (auto refused = refuseItemAmounts(item)) return makeFailure(*refused);
    if (AccountingStore::anyTooLong({item.name, item.sku, item.category, item.unitOfMeasure}))
        return makeFailure(StoreRefusal::textTooLong);

    // The quantity on hand is built from movements: the item starts empty and its opening stock
    // is the first movement.
    stored.quantityOnHand = 0;
    BookChange change;
    if (item.quantityOnHand > 0) {
        const Date now = books.clock().now();
        change.stockMovements.putFirst.emplace_back(
            Uuid::random(), stored.id, stored.name, StockMovementType::openingStock, item.quantityOnHand,
            roundMoney(item.purchaseCost), now, std::nullopt, "Initial opening stock", std::nullopt);
        stored.quantityOnHand += item.quantityOnHand;
        stored.updatedAt = now;
    }
    const std::string memo = "Opening stock of " + stored.name;
    change.stockItems.putLast.push_back(std::move(stored));
    if (auto refused = settleInventory(books, change, StockValueSource::openingStock, memo))
        return makeFailure(*refused);
    return store_.applyChange(std::move(change));
}

StoreResult StockOperations::recordStockMovement(const StockMovement& movement, bool postToLedger) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (auto finite = movement.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    if (auto refused = refuseStockAmount(movement.unitCost)) return makeFailure(*refused);

    if (auto refused = refuseRecordDate(books, movement.date)) return makeFailure(*refused);
    if (AccountingStore::anyTooLong(
            {movement.itemName, movement.reason.value_or(""), movement.referenceNumber.value_or("")}))
        return makeFailure(StoreRefusal::textTooLong);

    BookChange change;
    const double quantity = std::abs(movement.quantityDelta);
    const double cost = quantity * movement.unitCost;
    // An item that cost nothing is sold without a cost entry: there is no cost to recognise.
    const bool costsNothing = toCents(cost).ok() && *toCents(cost) == 0;
    if (postToLedger && movement.type == StockMovementType::saleDelivery && !costsNothing) {
        if (auto refused = refusePostedAmount(cost)) return makeFailure(*refused);
        if (!isWritableDate(movement.date)) return makeFailure(StoreRefusal::outOfRange);
        if (books.isLocked(movement.date)) return makeFailure(StoreRefusal::lockedPeriod);
        auto built = AccountingLedger::tryMakeStockSaleCOGSJournalEntry(movement.itemName, quantity, cost,
                                                                        movement.date, books.currencyCode());
        if (!built) return makeFailure(StoreRefusal::invalidEntry);
        change.journal.push_back(std::move(built).value());
    }

    EditedItems items(books);
    moveStock(change, items, movement, books.clock().now());
    items.into(change);
    if (auto refused =
            settleInventory(books, change, StockValueSource::adjustment, "Stock adjustment for " + movement.itemName))
        return makeFailure(*refused);
    return store_.applyChange(std::move(change));
}

StoreResult StockOperations::updateStockItem(const StockItem& item) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const auto& current = books.stockItems();
    if (std::none_of(current.begin(), current.end(), [&](const StockItem& i) { return i.id == item.id; }))
        return makeFailure(StoreRefusal::unknownId);
    StockItem updated = item;
    updated.name = text::trimmed(item.name);
    if (updated.name.empty()) return makeFailure(StoreRefusal::blankName);
    if (auto finite = item.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    if (auto refused = refuseItemAmounts(item)) return makeFailure(*refused);
    if (AccountingStore::anyTooLong({item.name, item.sku, item.category, item.unitOfMeasure}))
        return makeFailure(StoreRefusal::textTooLong);
    updated.updatedAt = books.clock().now();

    BookChange change;
    const std::string memo = "Stock adjustment for " + updated.name;
    change.stockItems.replaced.push_back(std::move(updated));
    if (auto refused = settleInventory(books, change, StockValueSource::adjustment, memo)) return makeFailure(*refused);
    return store_.applyChange(std::move(change));
}

StoreResult StockOperations::deleteStockItem(const Uuid& id) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (std::none_of(books.stockItems().begin(), books.stockItems().end(),
                     [&](const StockItem& item) { return item.id == id; }))
        return makeFailure(StoreRefusal::unknownId);
    // Movements, order lines and stocktakes naming the item stay as history.
    BookChange change;
    change.stockItems.removed.push_back(id);
    // What is left of it on hand leaves the books' Inventory with it.
    if (auto refused = settleInventory(books, change, StockValueSource::adjustment, "Stock written off"))
        return makeFailure(*refused);
    return store_.applyChange(std::move(change));
}

StoreResult StockOperations::createPurchaseOrder(const PurchaseOrder& order) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto finite = order.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    for (const auto& line : order.lineItems) {
        if (!(line.quantityOrdered > 0)) return makeFailure(StoreRefusal::notPositive);
        if (auto refused = refuseStockAmount(line.unitCost)) return makeFailure(*refused);
    }
    BookChange change;
    change.purchaseOrders.putFirst.push_back(order);
    return store_.applyChange(std::move(change));
}

std::string StockOperations::nextPurchaseOrderNumber() const {
    const AccountingStore& books = store_;
    std::uint64_t highest = 1000;
    for (const auto& order : books.purchaseOrders()) {
        const std::string& number = order.poNumber;
        // Up to 18 digits fit the count; a longer run of digits is no number a person gave out.
        if (number.empty() || number.size() > 18 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        highest = std::max<std::uint64_t>(highest, std::stoull(number));
    }
    return std::to_string(highest + 1);
}

StoreResult StockOperations::receivePurchaseOrder(const Uuid& poId, const std::map<Uuid, double>& receivedQuantities) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    const auto& orders = books.purchaseOrders();
    auto found = std::find_if(orders.begin(), orders.end(), [&](const PurchaseOrder& o) { return o.id == poId; });
    if (found == orders.end()) return makeFailure(StoreRefusal::unknownId);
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

    const Date now = books.clock().now();
    BookChange change;
    // A delivery worth less than half a cent has nothing to post.
    if (*toCents(receivedCost) > 0) {
        if (books.isLocked(now)) return makeFailure(StoreRefusal::lockedPeriod);
        auto built = AccountingLedger::tryMakeStockReceiptJournalEntry(order.poNumber, order.supplierName, receivedCost,
                                                                       now, false, books.currencyCode());
        if (!built) return makeFailure(StoreRefusal::invalidEntry);
        change.journal.push_back(std::move(built).value());
    }

    EditedItems items(books);
    for (const auto& arrival : arrivals) {
        const auto& line = order.lineItems[arrival.line];
        if (StockItem* item = items.find(line.itemId)) {
            auto average = StockEngine::calculateWeightedAverageCost(item->quantityOnHand, item->purchaseCost,
                                                                     arrival.quantity, line.unitCost);
            if (average) item->purchaseCost = *average;
            else
                log::warning(kStockOperationsArea, "kept the purchase cost of {}: {}", item->name,
                             description(average.error()));
        }
        moveStock(change, items,
                  StockMovement(Uuid::random(), line.itemId, line.itemName, StockMovementType::purchaseReceipt,
                                arrival.quantity, roundMoney(line.unitCost), now, order.poNumber,
                                "PO Receipt #" + order.poNumber, std::nullopt),
                  now);
    }
    items.into(change);

    // The average cost is kept to the cent: the cents it rounds away are an adjustment.
    if (auto refused =
            settleInventory(books, change, StockValueSource::adjustment, "Stock valuation for PO #" + order.poNumber))
        return makeFailure(*refused);
    order.status = order.isComplete() ? PurchaseOrderStatus::received : PurchaseOrderStatus::partiallyReceived;
    change.purchaseOrders.replaced.push_back(std::move(order));
    return store_.applyChange(std::move(change));
}

StoreResult StockOperations::recordStocktake(const StocktakeRecord& record) {
    if (auto refused = store_.refuseWhileReadOnly()) return makeFailure(*refused);
    const AccountingStore& books = store_;
    if (auto finite = record.checkFinite(); !finite) return makeFailure(refusalFor(finite.error()));
    for (const auto& line : record.items)
        if (line.countedQuantity < 0) return makeFailure(StoreRefusal::notPositive);

    BookChange change;
    change.stocktakeRecords.putFirst.push_back(record);
    EditedItems items(books);
    const Date now = books.clock().now();
    for (const auto& line : record.items) {
        const double discrepancy = line.discrepancy();
        if (std::abs(discrepancy) <= kStocktakeTolerance) continue;
        if (StockItem* item = items.find(line.itemId)) {
            item->quantityOnHand = line.countedQuantity;
            item->updatedAt = now;
        }
        // The count already set the quantity: the movement records it and does not move it again.
        change.stockMovements.putFirst.emplace_back(
            Uuid::random(), line.itemId, line.itemName,
            discrepancy < 0 ? StockMovementType::spoilageWastage : StockMovementType::stocktakeCorrection, discrepancy,
            roundMoney(line.unitCost), now, std::nullopt, line.reason, std::nullopt);
    }
    items.into(change);
    if (auto refused = settleInventory(books, change, StockValueSource::adjustment, "Stocktake adjustment"))
        return makeFailure(*refused);
    return store_.applyChange(std::move(change));
}

}  // namespace vorstel
