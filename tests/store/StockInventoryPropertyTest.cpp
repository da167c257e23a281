// Stock reaches the books: after every stock operation, the journal's Inventory Asset (1040)
// holds the value the stock page shows.
#include "StoreFixture.h"
#include "engines/StockEngine.h"
#include "kit/Money.h"
#include "model/ChartOfAccounts.h"
#include "store/stock/StockOperations.h"

#include <cstdint>
#include <random>

namespace vorstel::testing {
namespace {

// Measures stock from two sides in whole cents, once from the journal's postings and once from the
// stock items, so the tests can compare integers exactly instead of doubles within a tolerance.
class StockInventoryPropertyTest : public StoreFixture {
protected:
    void SetUp() override {
        store = makeStore();
        finishSaves();
    }

    // Inventory Asset in the journal, debits less credits, in cents.
    std::int64_t journalInventoryCents() const {
        std::int64_t cents = 0;
        for (const JournalEntry& entry : store->journalEntries())
            for (const JournalPosting& posting : entry.postings)
                if (posting.accountId() == CanonicalCOA::inventoryAsset().id) {
                    // Each posting becomes cents before it is added, so no floating-point error
                    // builds up over many entries. A debit of 200.00 and a credit of 40.00 leave
                    // 20000 - 4000 = 16000.
                    const std::int64_t amount = toCents(posting.amount).value();
                    cents += posting.direction == BalanceDirection::debit ? amount : -amount;
                }
        return cents;
    }
    // Adds up the items as doubles inside StockEngine and converts once at the end, so it is the
    // total that becomes cents and not each item's value.
    std::int64_t stockPageCents() const {
        return toCents(StockEngine::calculateTotalInventoryValuation(store->stockItems())).value();
    }
    // Debits count as positive for any account, so one that normally carries a credit balance,
    // such as owner's equity, comes out negative.
    std::int64_t accountCents(const Account& account) const {
        std::int64_t cents = 0;
        for (const JournalEntry& entry : store->journalEntries())
            for (const JournalPosting& posting : entry.postings)
                if (posting.accountId() == account.id) {
                    const std::int64_t amount = toCents(posting.amount).value();
                    cents += posting.direction == BalanceDirection::debit ? amount : -amount;
                }
        return cents;
    }

    static StockItem item(std::string name, double quantity, double cost) {
        StockItem i;
        i.id = Uuid::random();
        i.name = std::move(name);
        i.quantityOnHand = quantity;
        i.purchaseCost = cost;
        return i;
    }
    // Builds an order with a single line but does not store it. The caller passes it to
    // createPurchaseOrder first and then receives it, using the id of lineItems[0] to say which
    // line arrived.
    PurchaseOrder order(const StockItem& of, double quantity, double unitCost) {
        return PurchaseOrder(Uuid::random(), StockOperations(*store).nextPurchaseOrderNumber(), std::nullopt, "Mill Co",
                             PurchaseOrderStatus::sent, clock->now(), std::nullopt,
                             {PurchaseOrderLineItem(Uuid::random(), of.id, of.name, quantity, 0, unitCost)},
                             std::nullopt, std::nullopt);
    }
    // Returns null for an id the store does not hold. The pointer leads into the store's own list,
    // so look the item up again after an operation that changes stock.
    const StockItem* stored(const Uuid& id) const {
        for (const auto& i : store->stockItems())
            if (i.id == id) return &i;
        return nullptr;
    }

    std::unique_ptr<AccountingStore> store;
};

// Mended: the opening quantity and the stocktake's difference never reached the journal, which
// held only the order's receipt ($200 against the stock page's $360).
TEST_F(StockInventoryPropertyTest, OpeningStockAnOrderAndAStocktakeAllReachInventory) {
    const StockItem beans = item("Beans", 10, 20);
    ASSERT_TRUE(StockOperations(*store).addStockItem(beans));
    EXPECT_EQ(journalInventoryCents(), 20000);
    // Ten at $20 debit inventory with 20000 cents, and the matching credit to equity reads as
    // -20000.
    EXPECT_EQ(accountCents(CanonicalCOA::ownersEquity()), -20000) << "opening stock is the owner's";

    const PurchaseOrder po = order(beans, 10, 20);
    ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));
    // Ten more at the same $20 add another 20000, so the unit cost does not move and the stocktake
    // below can be worked out by hand.
    ASSERT_TRUE(StockOperations(*store).receivePurchaseOrder(po.id, {{po.lineItems[0].id, 10}}));
    EXPECT_EQ(journalInventoryCents(), 40000);

    // The books expect 20 and 18 are counted at $20 each. Two missing take 4000 cents out of
    // inventory, leaving 18 * 2000 = 36000, and the same 4000 lands in cost of goods sold.
    ASSERT_TRUE(StockOperations(*store).recordStocktake(StocktakeRecord(
        Uuid::random(), clock->now(),
        {StocktakeItemRecord(Uuid::random(), beans.id, "Beans", 20, 18, 20, "Physical Stocktake")}, std::nullopt)));
    EXPECT_EQ(stockPageCents(), 36000);
    EXPECT_EQ(journalInventoryCents(), 36000);
    EXPECT_EQ(accountCents(CanonicalCOA::cogs()), 4000) << "the two missing are a stock adjustment expense";
}

TEST_F(StockInventoryPropertyTest, EveryStockOperationLeavesInventoryAtTheStockPagesValue) {
    // A fixed seed repeats the same steps on each run, so a failing step can be replayed. The
    // distributions are not specified bit for bit, so another standard library may draw a
    // different sequence.
    std::mt19937 random(31102);
    // The bounds are whole cents: cents(1, 3999) gives a price from 0.01 to 39.99.
    const auto cents = [&](int low, int high) {
        return fromCents(std::uniform_int_distribution<int>(low, high)(random));
    };
    std::vector<Uuid> items;
    for (int step = 0; step < 120; ++step) {
        // With no items left the step has to be an add, which is the one case that does not read
        // current. Deletes can empty the list again later in the run.
        const int kind = items.empty() ? 0 : std::uniform_int_distribution<int>(0, 6)(random);
        // The empty list is handled first because size() - 1 would wrap round to a huge index.
        const Uuid target =
            items.empty() ? Uuid() : items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
        const StockItem* current = stored(target);
        std::string did;
        switch (kind) {
            case 0: {
                const StockItem added = item("Item " + std::to_string(step),
                                             std::uniform_int_distribution<int>(0, 30)(random), cents(0, 5000));
                ASSERT_TRUE(StockOperations(*store).addStockItem(added));
                items.push_back(added.id);
                did = "add";
                break;
            }
            case 1: {
                // Odd quantities and costs, so the average cost rounds.
                const PurchaseOrder po =
                    order(*current, std::uniform_int_distribution<int>(1, 13)(random), cents(1, 3999));
                ASSERT_TRUE(StockOperations(*store).createPurchaseOrder(po));
                // The quantity received is drawn apart from the quantity ordered, so a delivery
                // may fall short of the order or exceed it. Averages seldom land on a cent: 3 held
                // at 10.00 and 4 received at 5.01 make 50.04 over 7, about 7.149 each.
                ASSERT_TRUE(StockOperations(*store).receivePurchaseOrder(
                    po.id, {{po.lineItems[0].id, double(std::uniform_int_distribution<int>(1, 13)(random))}}));
                did = "receive";
                break;
            }
            case 2: {
                // This continue belongs to the for loop, not the switch, so the step ends without
                // the check below; nothing has changed since the last one.
                if (current->quantityOnHand < 1) continue;
                const StockMovement sale(Uuid::random(), current->id, current->name, StockMovementType::saleDelivery,
                                         -1, current->purchaseCost, clock->now(), std::nullopt, std::nullopt,
                                         std::nullopt);
                ASSERT_TRUE(StockOperations(*store).recordStockMovement(sale, true));
                did = "sell";
                break;
            }
            case 3: {
                // The count may lie on either side of the quantity on hand, so the run meets
                // surpluses as well as shortages: 12 held and 30 counted is 18 over.
                const double counted = std::uniform_int_distribution<int>(0, 40)(random);
                ASSERT_TRUE(StockOperations(*store).recordStocktake(StocktakeRecord(
                    Uuid::random(), clock->now(),
                    {StocktakeItemRecord(Uuid::random(), current->id, current->name, current->quantityOnHand, counted,
                                         current->purchaseCost, "Physical Stocktake")},
                    std::nullopt)));
                did = "count";
                break;
            }
            case 4: {
                StockItem edited = *current;
                // A new cost revalues what is on hand without moving any quantity. Five items
                // going from 10.00 to 12.00 raise the stock page by 1000 cents, and the journal
                // has to follow.
                edited.purchaseCost = cents(0, 5000);
                ASSERT_TRUE(StockOperations(*store).updateStockItem(edited));
                did = "reprice";
                break;
            }
            case 5: {
                const StockMovement spoilt(Uuid::random(), current->id, current->name,
                                           StockMovementType::spoilageWastage, -1, current->purchaseCost, clock->now(),
                                           std::nullopt, std::nullopt, std::nullopt);
                // Unlike a sale, spoilage is recorded at whatever quantity is on hand, zero
                // included, and has to succeed and keep both sides equal there too.
                ASSERT_TRUE(StockOperations(*store).recordStockMovement(spoilt, false));
                did = "spoil";
                break;
            }
            case 6: {
                ASSERT_TRUE(StockOperations(*store).deleteStockItem(current->id));
                // The erase uses target, which is a copy of the id, because current may no longer
                // point at a live item once the delete has run.
                std::erase(items, target);
                did = "delete";
                break;
            }
        }
        // Stops at the first difference, since each later step builds on the same books and would
        // fail for the same cause. The message names the step and what it did.
        ASSERT_EQ(journalInventoryCents(), stockPageCents()) << "step " << step << ": " << did;
    }
}

}  // namespace
}  // namespace vorstel::testing
