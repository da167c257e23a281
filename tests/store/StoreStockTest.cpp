/*
 * Drives the stock side of an AccountingStore through StockOperations and checks what each call
 * leaves in the stock list, the movement history, the orders and the journal. A test builds plain
 * values with the fixture's helpers, passes them to an operation, then reads the result back from
 * the store, because the values it built are not updated. New movements and journal entries go to
 * the front of their lists, so index 0 is the latest and the opening stock's entry moves back as a
 * test proceeds. Refusals come back as a StoreRefusal in the result, and those tests also check
 * that the stored data stayed as it was.
 */
#include "StoreFixture.h"
#include "engines/StockEngine.h"
#include "figures/StockFigures.h"
#include "store/stock/StockOperations.h"
#include "support/StoreTestAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorstel::testing {
namespace {

// Gives each test its own store, since the test framework builds a new fixture object per test.
// The builders below only make values; addedItem and lockTenDaysAgo are the helpers that change
// the store.
class StoreStockTest : public StoreFixture {
protected:
    // Runs before each test body. The saves started by making the store are finished first, then
    // the business is replaced through StoreTestAccess.
    void SetUp() override {
        store = makeStore();
        finishSaves();
        // A book in pounds: stock entries must carry the book's currency.
        Business business = store->currentBusiness();
        // Only the country is changed on the copy. The tests that expect "GBP" on postings depend
        // on this line.
        business.country = "United Kingdom";
        StoreTestAccess{*store}.setCurrentBusiness(business);
    }

    // Builds an item without checking anything, so tests can pass in a blank name, a negative
    // quantity or NaN and see what the store does with it. The id is made here, which lets a test
    // find the item again after adding it.
    static StockItem item(std::string name, double quantity, double cost, double reorderPoint = 0) {
        StockItem i;
        i.id = Uuid::random();
        i.name = std::move(name);
        i.quantityOnHand = quantity;
        i.purchaseCost = cost;
        i.reorderPoint = reorderPoint;
        return i;
    }
    // Returns the item as it was built, not as it was stored: use it for its id and name, and call
    // storedItem for current quantity and cost. EXPECT_TRUE records a refusal but does not stop
    // the test, so a failure here may be followed by a "no such item" exception.
    StockItem addedItem(std::string name, double quantity, double cost) {
        StockItem i = item(std::move(name), quantity, cost);
        EXPECT_TRUE(StockOperations(*store).addStockItem(i));
        return i;
    }
    // Returns a reference into the store's own list, so look the item up again after an operation
    // instead of holding on to it. A missing id throws, which the test framework reports as a
    // failure of that test.
    const StockItem& storedItem(const Uuid& id) {
        for (const auto& i : store->stockItems())
            if (i.id == id) return i;
        throw std::runtime_error("no such item");
    }
    // The delta is signed: negative takes stock out, as in a sale, and positive brings it in, as
    // in a return. The date is day(0), later than the lock set by lockTenDaysAgo, so a test of
    // locked periods has to move it back.
    StockMovement movement(const StockItem& of, StockMovementType type, double delta, double unitCost) {
        return StockMovement(Uuid::random(), of.id, of.name, type, delta, unitCost, day(0), std::nullopt, std::nullopt,
                             std::nullopt);
    }
    // Nothing has been received on a new line. Each line gets its own random id, and that id, not
    // the item's, is the key receivePurchaseOrder expects.
    static PurchaseOrderLineItem line(const StockItem& of, double ordered, double unitCost) {
        return PurchaseOrderLineItem(Uuid::random(), of.id, of.name, ordered, 0, unitCost);
    }
    // Uses the fixed number PO-7 and supplier Mill Co, which the receipt test looks for in the
    // movement and the memo. The default status is one that can be received; pass another to test
    // the refusals.
    PurchaseOrder order(std::vector<PurchaseOrderLineItem> lines,
                        PurchaseOrderStatus status = PurchaseOrderStatus::sent) {
        return PurchaseOrder(Uuid::random(), "PO-7", std::nullopt, "Mill Co", status, day(-2), std::nullopt,
                             std::move(lines), std::nullopt, std::nullopt);
    }
    // Works like storedItem: a reference into the store's list, and an exception when the id is
    // not there.
    const PurchaseOrder& storedOrder(const Uuid& id) {
        for (const auto& o : store->purchaseOrders())
            if (o.id == id) return o;
        throw std::runtime_error("no such order");
    }
    // Locks everything up to the end of the day ten days ago.
    void lockTenDaysAgo() {
        // Works on a copy of the current extras so that the settings other than the lock keep
        // their values when the whole is written back.
        BookExtras extras = store->extras();
        extras.lockedThrough = Calendar::utc().startOfDay(day(-10));
        StoreTestAccess{*store}.setExtras(extras);
    }
    // Returns the first posting on the account, so a second one on the same account would go
    // unseen. The reference points into the entry, which must outlive it.
    static const JournalPosting& posting(const JournalEntry& entry, std::string_view account) {
        for (const auto& p : entry.postings)
            if (p.accountId() == account) return p;
        throw std::runtime_error("no posting on that account");
    }

    // Null until SetUp has run, so it can't be used from a constructor of the fixture.
    std::unique_ptr<AccountingStore> store;
};

TEST_F(StoreStockTest, AddingAnItemBooksItsOpeningStockAsAMovement) {
    // The spaces and the third decimal are deliberate: the name must be stored trimmed, and the
    // movement must carry 3.456 rounded to 3.46.
    StockItem flour = item("  Flour  ", 12, 3.456);
    ASSERT_TRUE(StockOperations(*store).addStockItem(flour));

    ASSERT_EQ(store->stockItems().size(), 1u);
    EXPECT_EQ(store->stockItems()[0].name, "Flour");
    EXPECT_DOUBLE_EQ(store->stockItems()[0].quantityOnHand, 12);
    ASSERT_EQ(store->stockMovements().size(), 1u);
    const StockMovement& opening = store->stockMovements()[0];
    EXPECT_EQ(opening.type, StockMovementType::openingStock);
    EXPECT_EQ(opening.itemId, flour.id);
    EXPECT_EQ(opening.itemName, "Flour");
    EXPECT_DOUBLE_EQ(opening.quantityDelta, 12);
    EXPECT_DOUBLE_EQ(opening.unitCost, 3.46);
    EXPECT_EQ(opening.reason, "Initial opening stock");
    // The movement holds no link to the journal entry, although one is made for the same opening
    // stock.
    EXPECT_FALSE(opening.journalEntryId);
    // The opening stock reaches Inventory at the stock list's value, brought in by the owner.
    ASSERT_EQ(store->journalEntries().size(), 1u);
    const JournalEntry& entry = store->journalEntries()[0];
    EXPECT_EQ(entry.memo, "Opening stock of Flour");
    // Compared with the engine's valuation instead of a literal, so that the ledger and the stock
    // list have to agree on the same rounding.
    EXPECT_DOUBLE_EQ(posting(entry, "1040").amount, StockEngine::calculateTotalInventoryValuation(store->stockItems()));
    EXPECT_EQ(posting(entry, "1040").direction, BalanceDirection::debit);
    EXPECT_EQ(posting(entry, "3010").direction, BalanceDirection::credit);
}

TEST_F(StoreStockTest, AddingAnItemWithoutStockOrWithBadValues) {
    // A negative quantity is not refused: the item is added with 0 on hand, and with nothing to
    // open there is no movement.
    ASSERT_TRUE(StockOperations(*store).addStockItem(item("Negative", -5, 1)));
    EXPECT_DOUBLE_EQ(store->stockItems()[0].quantityOnHand, 0);
    EXPECT_TRUE(store->stockMovements().empty());

    struct Case {
        const char* name;
        StockItem item;
        StoreRefusal refusal;
    };
    // Each row has one fault and is otherwise acceptable, so the refusal can only come from that
    // fault. The blank name includes a line break, which must count as white space too.
    const Case cases[] = {
        {"blank name", item(" \n ", 3, 1), StoreRefusal::blankName},
        {"cost not a number", item("Sugar", 3, kNaN), StoreRefusal::notFinite},
        {"infinite quantity", item("Salt", std::numeric_limits<double>::infinity(), 1),
         StoreRefusal::quantityNotFinite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = StockOperations(*store).addStockItem(c.item);
        // Stops the test before error() is read from a result that succeeded.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.refusal);
    }
    // Still just the item called Negative, so none of the refused ones was added.
    EXPECT_EQ(store->stockItems().size(), 1u);
    EXPECT_TRUE(store->stockMovements().empty());
}

TEST_F(StoreStockTest, APostedSaleBooksItsCostInTheBookCurrency) {
    StockItem widget = addedItem("Widget", 10, 2.5);
    // The last argument asks for the cost of the sale to be posted. Three units at 2.50 give the
    // 7.50 expected below, and 10 - 3 leaves 7 on hand.
    ASSERT_TRUE(
        StockOperations(*store).recordStockMovement(movement(widget, StockMovementType::saleDelivery, -3, 2.5), true));

    EXPECT_DOUBLE_EQ(storedItem(widget.id).quantityOnHand, 7);
    ASSERT_EQ(store->journalEntries().size(), 2u) << "the opening stock's entry, then the sale's cost";
    const JournalEntry& entry = store->journalEntries()[0];
    // The memo shows the quantity without its sign and with one decimal, so a delta of -3 reads as
    // 3.0.
    EXPECT_EQ(entry.memo, "COGS recognition for 3.0 units of Widget");
    EXPECT_DOUBLE_EQ(posting(entry, "5010").amount, 7.50);
    EXPECT_EQ(posting(entry, "5010").direction, BalanceDirection::debit);
    EXPECT_EQ(posting(entry, "1040").direction, BalanceDirection::credit);
    for (const auto& p : entry.postings) EXPECT_EQ(p.currencyCode(), "GBP");
    EXPECT_FALSE(store->stockMovements()[0].journalEntryId);

    // The entry reaches the books file with the next save.
    finishSaves();
    const Uuid saleEntry = entry.id;
    auto journal = storedJournal();
    ASSERT_EQ(journal.size(), 2u);
    // Searches by id, so the test does not depend on the order in which entries are written to the
    // file.
    EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [&](const JournalEntry& e) { return e.id == saleEntry; }));

    // An unposted sale and a return post no cost of sale; what they move Inventory by is a stock
    // adjustment, so Inventory stays the stock list's value.
    ASSERT_TRUE(
        StockOperations(*store).recordStockMovement(movement(widget, StockMovementType::saleDelivery, -1, 2.5), false));
    // With this return, Inventory has gone 25.00 - 7.50 - 2.50 + 5.00 = 20.00, which is the 8
    // units left at 2.50. The return is at index 0 below and the unposted sale at index 1.
    ASSERT_TRUE(
        StockOperations(*store).recordStockMovement(movement(widget, StockMovementType::customerReturn, 2, 2.5), true));
    ASSERT_EQ(store->journalEntries().size(), 4u);
    EXPECT_EQ(store->journalEntries()[0].memo, "Stock adjustment for Widget");
    EXPECT_DOUBLE_EQ(posting(store->journalEntries()[0], "1040").amount, 5);
    EXPECT_DOUBLE_EQ(posting(store->journalEntries()[1], "1040").amount, 2.5);
    EXPECT_EQ(posting(store->journalEntries()[1], "1040").direction, BalanceDirection::credit);
    EXPECT_DOUBLE_EQ(storedItem(widget.id).quantityOnHand, 8);
}

TEST_F(StoreStockTest, RefusedMovementsChangeNothing) {
    // Set before the item is added, which shows that a lock in the past does not hold back opening
    // stock booked now.
    lockTenDaysAgo();
    StockItem widget = addedItem("Widget", 10, 2.5);
    StockMovement locked = movement(widget, StockMovementType::saleDelivery, -1, 2.5);
    locked.date = day(-20);
    struct Case {
        const char* name;
        StockMovement movement;
        StoreRefusal refusal;
    };
    const Case cases[] = {
        {"locked date", locked, StoreRefusal::lockedPeriod},
        {"negative cost", movement(widget, StockMovementType::saleDelivery, -1, -2.5), StoreRefusal::notPositive},
        {"dated before 1900",
         [&] {
             StockMovement old = movement(widget, StockMovementType::saleDelivery, -1, 2.5);
             // This date is also inside the locked period, yet outOfRange is expected, so the
             // range has to be checked before the lock.
             old.date = Calendar::utc().date({1850, 1, 1}).value();
             return old;
         }(),
         StoreRefusal::outOfRange},
        {"quantity not a number", movement(widget, StockMovementType::saleDelivery, kNaN, 2.5),
         StoreRefusal::quantityNotFinite},
    };
    // A copy, not a reference: a reference would follow the store's list and the comparison below
    // would pass whatever happened.
    const auto movementsBefore = store->stockMovements();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = StockOperations(*store).recordStockMovement(c.movement, true);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.refusal);
    }
    EXPECT_EQ(store->stockMovements(), movementsBefore);
    EXPECT_DOUBLE_EQ(storedItem(widget.id).quantityOnHand, 10);
    EXPECT_EQ(store->journalEntries().size(), 1u) << "the opening stock's entry only";
}

TEST_F(StoreStockTest, SellingAnItemThatCostNothingLowersTheStockAndPostsNoCost) {
    StockItem sample = addedItem("Sample", 10, 0);
    // No cost is given and none is posted, but the quantity must still fall. The second sale's
    // 0.004 rounds to 0.00 and is treated the same way, leaving 10 - 2 - 1 = 7.
    ASSERT_TRUE(
        StockOperations(*store).recordStockMovement(movement(sample, StockMovementType::saleDelivery, -2, 0), true));
    ASSERT_TRUE(
        StockOperations(*store).recordStockMovement(movement(sample, StockMovementType::saleDelivery, -1, 0.004), true))
        << "a cost that rounds to nothing is nothing";
    EXPECT_DOUBLE_EQ(storedItem(sample.id).quantityOnHand, 7);
    // Empty also means that opening stock worth nothing makes no entry.
    EXPECT_TRUE(store->journalEntries().empty());
}

TEST_F(StoreStockTest, ReceivingAnOrderAveragesTheCostAndOwesTheSupplier) {
    StockItem flour = addedItem("Flour", 5, 2.50);
    PurchaseOrder po = order({line(flour, 10, 4.00)});
    ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));
    EXPECT_EQ(StockFigures(*store).pendingPOCount(), 1u);

    // The map goes from order line id to the quantity delivered now. The full 10 ordered arrive,
    // so the order is closed in one step.
    ASSERT_TRUE(StockOperations(*store).receivePurchaseOrder(po.id, {{po.lineItems[0].id, 10}}));

    // The average is weighted by quantity: (5 × 2.50 + 10 × 4.00) ÷ 15 = 52.50 ÷ 15 = 3.50.
    EXPECT_DOUBLE_EQ(storedItem(flour.id).purchaseCost, 3.50);
    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 15);
    EXPECT_EQ(storedOrder(po.id).status, PurchaseOrderStatus::received);
    EXPECT_DOUBLE_EQ(storedOrder(po.id).lineItems[0].quantityReceived, 10);
    EXPECT_EQ(StockFigures(*store).pendingPOCount(), 0u);

    const StockMovement& receipt = store->stockMovements()[0];
    EXPECT_EQ(receipt.type, StockMovementType::purchaseReceipt);
    EXPECT_DOUBLE_EQ(receipt.quantityDelta, 10);
    EXPECT_EQ(receipt.referenceNumber, "PO-7");
    EXPECT_EQ(receipt.reason, "PO Receipt #PO-7");

    ASSERT_EQ(store->journalEntries().size(), 2u) << "the opening stock's entry, then the receipt";
    const JournalEntry& entry = store->journalEntries()[0];
    EXPECT_EQ(entry.memo, "Stock receipt for PO #PO-7 from Mill Co");
    // The receipt is booked at the order's price, 10 × 4.00, not at the new average. Added to the
    // 12.50 of opening stock it gives 52.50, the same as 15 units at 3.50.
    EXPECT_DOUBLE_EQ(posting(entry, "1040").amount, 40.00);
    EXPECT_EQ(posting(entry, "2010").direction, BalanceDirection::credit);
    EXPECT_DOUBLE_EQ(posting(entry, "2010").amount, 40.00);
    for (const auto& p : entry.postings) EXPECT_EQ(p.currencyCode(), "GBP");
}

TEST_F(StoreStockTest, TwoLinesOfOneItemAreReceivedSeparately) {
    // Starting from no stock at no cost means there is no opening entry, so the journal holds only
    // the two receipts.
    StockItem flour = addedItem("Flour", 0, 0);
    PurchaseOrder po = order({line(flour, 4, 2.00), line(flour, 6, 3.00)});
    ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));

    // Only the first line is named. The other must stay at 0 even though it is for the same item,
    // which would fail if deliveries were matched by item.
    ASSERT_TRUE(StockOperations(*store).receivePurchaseOrder(po.id, {{po.lineItems[0].id, 4}}));
    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 4);
    EXPECT_EQ(storedOrder(po.id).status, PurchaseOrderStatus::partiallyReceived);
    EXPECT_DOUBLE_EQ(storedOrder(po.id).lineItems[1].quantityReceived, 0);

    ASSERT_TRUE(StockOperations(*store).receivePurchaseOrder(po.id, {{po.lineItems[1].id, 6}}));
    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 10);
    EXPECT_DOUBLE_EQ(storedItem(flour.id).purchaseCost, 2.60);  // (4 × 2 + 6 × 3) ÷ 10
    EXPECT_EQ(storedOrder(po.id).status, PurchaseOrderStatus::received);
    ASSERT_EQ(store->journalEntries().size(), 2u);
    // Each receipt is owed at its own line's price: 6 × 3.00 for the later one, 4 × 2.00 for the
    // earlier.
    EXPECT_DOUBLE_EQ(posting(store->journalEntries()[0], "2010").amount, 18.00);
    EXPECT_DOUBLE_EQ(posting(store->journalEntries()[1], "2010").amount, 8.00);
}

TEST_F(StoreStockTest, ReceivingNothingLeavesTheOrderPartlyReceivedWithoutAnEntry) {
    StockItem flour = addedItem("Flour", 5, 2.50);
    PurchaseOrder po = order({line(flour, 10, 4.00)}, PurchaseOrderStatus::approved);
    ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));
    // A delivery of 0 is accepted, not refused, and it still moves the order on from approved.
    ASSERT_TRUE(StockOperations(*store).receivePurchaseOrder(po.id, {{po.lineItems[0].id, 0}}));
    EXPECT_EQ(storedOrder(po.id).status, PurchaseOrderStatus::partiallyReceived);
    EXPECT_EQ(store->journalEntries().size(), 1u) << "the opening stock's entry only";
    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 5);
}

TEST_F(StoreStockTest, RefusedDeliveriesChangeNothing) {
    StockItem flour = addedItem("Flour", 5, 2.50);
    PurchaseOrder draft = order({line(flour, 10, 4.00)}, PurchaseOrderStatus::draft);
    PurchaseOrder cancelled = order({line(flour, 10, 4.00)}, PurchaseOrderStatus::cancelled);
    PurchaseOrder sent = order({line(flour, 10, 4.00)});
    // The list holds copies, but they keep their ids, so the cases below can refer to the orders
    // by the originals.
    for (const auto& po : {draft, cancelled, sent}) ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));
    struct Case {
        const char* name;
        Uuid poId;
        std::map<Uuid, double> quantities;
        StoreRefusal refusal;
    };
    // The last two rows use an order that could be received, so the fault lies in the map: one is
    // keyed by the item's id where a line's id is needed, the other holds NaN.
    const Case cases[] = {
        {"draft", draft.id, {{draft.lineItems[0].id, 10}}, StoreRefusal::orderNotReceivable},
        {"cancelled", cancelled.id, {{cancelled.lineItems[0].id, 10}}, StoreRefusal::orderNotReceivable},
        {"unknown order", Uuid::random(), {}, StoreRefusal::unknownId},
        {"keyed by item", sent.id, {{flour.id, 10}}, StoreRefusal::unknownId},
        {"quantity not a number", sent.id, {{sent.lineItems[0].id, kNaN}}, StoreRefusal::quantityNotFinite},
    };
    // Copies taken before the loop, so a refusal that changed an order's status or a line's
    // received quantity would show up.
    const auto ordersBefore = store->purchaseOrders();
    const auto movementsBefore = store->stockMovements();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = StockOperations(*store).receivePurchaseOrder(c.poId, c.quantities);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.refusal);
    }
    EXPECT_EQ(store->purchaseOrders(), ordersBefore);
    EXPECT_EQ(store->stockMovements(), movementsBefore);
    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 5);
    EXPECT_DOUBLE_EQ(storedItem(flour.id).purchaseCost, 2.50);
    EXPECT_EQ(store->journalEntries().size(), 1u) << "the opening stock's entry only";
}

TEST_F(StoreStockTest, OrdersForNothingAndNegativeCountsAreRefused) {
    StockItem flour = addedItem("Flour", 5, 2.50);
    struct OrderCase {
        const char* name;
        double quantity;
        double unitCost;
        StoreRefusal refusal;
    };
    // A quantity must be above 0, while a cost only has to be not below 0. The accepted order of
    // 0.5 at no cost further down marks the other side of both limits.
    const OrderCase orders[] = {
        {"nothing ordered", 0, 2, StoreRefusal::notPositive},
        {"less than nothing", -5, 2, StoreRefusal::notPositive},
        {"negative cost", 3, -1, StoreRefusal::notPositive},
    };
    for (const auto& c : orders) {
        SCOPED_TRACE(c.name);
        auto result = StockOperations(*store).createPurchaseOrder(order({line(flour, c.quantity, c.unitCost)}));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.refusal);
    }
    // Has to come before the valid order below, which does get stored.
    EXPECT_TRUE(store->purchaseOrders().empty());
    EXPECT_TRUE(StockOperations(*store).createPurchaseOrder(order({line(flour, 0.5, 0)})))
        << "half a kilo at no cost is an order";

    // One line below 0 refuses the whole count, the good lines with it.
    StockItem sugar = addedItem("Sugar", 2, 1.0);
    const auto movementsBefore = store->stockMovements();
    // Flour's line, counted at 4 against 5, would be fine alone and stands first. Its quantity
    // staying at 5 shows that nothing is applied until the whole count has been accepted.
    auto counted = StockOperations(*store).recordStocktake(
        StocktakeRecord(Uuid::random(), day(0),
                        {StocktakeItemRecord(Uuid::random(), flour.id, "Flour", 5, 4, 2.5, "Physical Stocktake"),
                         StocktakeItemRecord(Uuid::random(), sugar.id, "Sugar", 2, -1, 1.0, "Physical Stocktake")},
                        std::nullopt));
    ASSERT_FALSE(counted);
    EXPECT_EQ(counted.error(), StoreRefusal::notPositive);
    EXPECT_TRUE(store->stocktakeRecords().empty());
    EXPECT_EQ(store->stockMovements(), movementsBefore);
    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 5);
    EXPECT_DOUBLE_EQ(storedItem(sugar.id).quantityOnHand, 2);
}

TEST_F(StoreStockTest, OrderNumbersRunOnFromTheHighest) {
    // With no orders in the store, numbering starts at 1001.
    EXPECT_EQ(StockOperations(*store).nextPurchaseOrderNumber(), "1001");
    StockItem flour = addedItem("Flour", 5, 2.50);
    // An ASSERT inside the lambda returns from the lambda only, so the test goes on after a failed
    // order.
    auto numbered = [&](std::string number) {
        PurchaseOrder po = order({line(flour, 1, 1)});
        po.poNumber = std::move(number);
        ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));
    };
    numbered("0999");
    EXPECT_EQ(StockOperations(*store).nextPurchaseOrderNumber(), "1001") << "below the first number";
    // The highest usable number is 4520, so 4521 follows. It is neither first nor last in the
    // list, so taking the latest order's number would fail. The long one is all digits but does
    // not fit a 64-bit integer, and must be skipped without an error.
    for (const char* number : {"1001", "4520", "PO-9000", "1002", "12a99", "99999999999999999999999"}) numbered(number);
    EXPECT_EQ(StockOperations(*store).nextPurchaseOrderNumber(), "4521")
        << "the highest plain number, whatever the order; other forms passed over";
}

TEST_F(StoreStockTest, AStocktakeSetsCountedQuantitiesAndRecordsTheDifferences) {
    StockItem flour = addedItem("Flour", 10, 2.0);
    StockItem sugar = addedItem("Sugar", 10, 1.0);
    StockItem salt = addedItem("Salt", 5, 1.0);
    const Uuid gone = Uuid::random();
    // Four cases in one count: a shortage, a difference too small to matter, a surplus, and an
    // item that is not in the stock list.
    StocktakeRecord count(Uuid::random(), day(0),
                          {StocktakeItemRecord(Uuid::random(), flour.id, "Flour", 10, 7, 2.006, "Mice"),
                           StocktakeItemRecord(Uuid::random(), sugar.id, "Sugar", 10, 10.0005, 1.0, ""),
                           StocktakeItemRecord(Uuid::random(), salt.id, "Salt", 5, 8, 1.0, "Found a box"),
                           StocktakeItemRecord(Uuid::random(), gone, "Gone", 1, 0, 1.0, "")},
                          std::nullopt);
    const std::size_t movementsBefore = store->stockMovements().size();
    ASSERT_TRUE(StockOperations(*store).recordStocktake(count));

    EXPECT_DOUBLE_EQ(storedItem(flour.id).quantityOnHand, 7);
    // The counted 10.0005 is within the tolerance, so the stored quantity stays at exactly 10 and
    // sugar gets no movement.
    EXPECT_DOUBLE_EQ(storedItem(sugar.id).quantityOnHand, 10);
    EXPECT_DOUBLE_EQ(storedItem(salt.id).quantityOnHand, 8);
    ASSERT_EQ(store->stocktakeRecords().size(), 1u);
    // Flour, salt and the unknown item each get a movement; having left the stock list does not
    // keep an item out of the history.
    ASSERT_EQ(store->stockMovements().size(), movementsBefore + 3);
    // Each correction goes first, so the last line's is at the front.
    const auto& movements = store->stockMovements();
    EXPECT_EQ(movements[0].itemId, gone);
    EXPECT_EQ(movements[1].type, StockMovementType::stocktakeCorrection);
    EXPECT_DOUBLE_EQ(movements[1].quantityDelta, 3);
    EXPECT_EQ(movements[1].reason, "Found a box");
    EXPECT_EQ(movements[2].type, StockMovementType::spoilageWastage);
    EXPECT_DOUBLE_EQ(movements[2].quantityDelta, -3);
    // The movement takes the count's own cost, 2.006 rounded to 2.01, not the 2.00 held on the
    // item.
    EXPECT_DOUBLE_EQ(movements[2].unitCost, 2.01);
    // Three opening entries, then the count's difference: 3 flour short at 2.00, 3 salt found at
    // 1.00, a stock adjustment of 3.00 off Inventory.
    ASSERT_EQ(store->journalEntries().size(), 4u);
    const JournalEntry& adjustment = store->journalEntries()[0];
    EXPECT_EQ(adjustment.memo, "Stocktake adjustment");
    // One entry covers the whole count: 3 × 2.00 short less 3 × 1.00 found. The unknown item adds
    // nothing, or the amount would be 4.00, and using the count's 2.01 for flour would give 3.03.
    EXPECT_DOUBLE_EQ(posting(adjustment, "1040").amount, 3);
    EXPECT_EQ(posting(adjustment, "1040").direction, BalanceDirection::credit);
    EXPECT_EQ(posting(adjustment, "5010").direction, BalanceDirection::debit);
}

TEST_F(StoreStockTest, PageCountsAndItemChanges) {
    StockItem low = item("Low", 2, 1.0, 5);
    StockItem inactiveLow = item("Inactive", 0, 1.0, 5);
    inactiveLow.isActive = false;
    StockItem plenty = item("Plenty", 20, 1.25, 5);
    for (const auto& i : {low, inactiveLow, plenty}) ASSERT_TRUE(StockOperations(*store).addStockItem(i));
    // Low has 2 against a reorder point of 5 and is counted. The inactive item is further below
    // its own point but left out, and Plenty is above.
    EXPECT_EQ(StockFigures(*store).lowStockItemsCount(), 1u);
    EXPECT_DOUBLE_EQ(StockFigures(*store).totalStockValuation(), 2 * 1.0 + 20 * 1.25);

    // One order for each status, all without lines and all numbered PO-7, so neither an empty
    // order nor a repeated number is refused.
    for (auto status : {PurchaseOrderStatus::draft, PurchaseOrderStatus::approved, PurchaseOrderStatus::sent,
                        PurchaseOrderStatus::partiallyReceived, PurchaseOrderStatus::received,
                        PurchaseOrderStatus::billed, PurchaseOrderStatus::cancelled})
        ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(order({}, status)));
    EXPECT_EQ(StockFigures(*store).pendingPOCount(), 3u);

    // An update stores what it is given, quantity included, without a movement.
    const std::size_t movementsBefore = store->stockMovements().size();
    // Moves the clock on so that updatedAt can only match if the update sets it; otherwise the
    // time of adding could pass.
    clock->advance(30);
    StockItem changed = storedItem(plenty.id);
    changed.quantityOnHand = 99;
    ASSERT_TRUE(StockOperations(*store).updateStockItem(changed));
    EXPECT_DOUBLE_EQ(storedItem(plenty.id).quantityOnHand, 99);
    EXPECT_EQ(storedItem(plenty.id).updatedAt, clock->now());
    EXPECT_EQ(store->stockMovements().size(), movementsBefore);
    auto unknown = StockOperations(*store).updateStockItem(item("Stranger", 1, 1));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), StoreRefusal::unknownId);

    // Removing an item keeps its movements as history.
    ASSERT_TRUE(StockOperations(*store).deleteStockItem(low.id));
    // The second attempt finds nothing to remove and reports it, so deleting twice is an error and
    // not a silent success.
    EXPECT_EQ(StockOperations(*store).deleteStockItem(low.id).error(), StoreRefusal::unknownId);
    EXPECT_EQ(store->stockItems().size(), 2u);
    // Low's opening movement is still among them, although its item is gone.
    EXPECT_EQ(store->stockMovements().size(), movementsBefore);
}

}  // namespace
}  // namespace vorstel::testing
