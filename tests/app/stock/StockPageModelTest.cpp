// The stock screen's rules: the header's figures, the tabs and the search, the rows of the three
// lists, and receiving an order into stock and the books.
#include "app/stock/StockFixture.h"

#include "stock/StockPageModel.h"

namespace vorstel::testing {
namespace {

// The page is driven the way its screen drives it: products and orders go into the books through
// the fixture's helpers, which run the event loop, and the test then reads the header's figures
// and the cells of the three row models by role name. The page holds no copy that a test refreshes
// by hand, so a stale figure after a change to the store shows up as a failure.
class StockPageModelTest : public StockFixture {
protected:
    // Built with the fixture, before a test body has put anything in the books, so the figures the
    // tests read come from following the store and not from a first load.
    StockPageModel page{services};

    QString itemRole(int row, const char* role) const { return page.items()->value(row, role).toString(); }
    QString orderRole(int row, const char* role) const { return page.orders()->value(row, role).toString(); }
    QString profitRole(int row, const char* role) const { return page.profits()->value(row, role).toString(); }
    // The names come in the order of the rows, so comparing the list checks the sorting as well as
    // the filter.
    QStringList names() const {
        QStringList listed;
        for (int row = 0; row < page.items()->count(); ++row) listed << itemRole(row, "name");
        return listed;
    }
};

TEST_F(StockPageModelTest, EmptyBooksShowNothingButNoughts) {
    EXPECT_EQ(page.totalValue(), "$0");
    EXPECT_EQ(page.activeItems(), 0);
    EXPECT_EQ(page.lowStock(), 0);
    EXPECT_EQ(page.openOrders(), 0);
    EXPECT_EQ(page.itemsTab(), "Items (0)");
    EXPECT_EQ(page.lowStockTab(), "Low Stock (0)");
    EXPECT_EQ(page.items()->count(), 0);
    EXPECT_EQ(page.orders()->count(), 0);
    EXPECT_EQ(page.profits()->count(), 0);
}

TEST_F(StockPageModelTest, ARowSaysWhatIsOnHandAndWhatItIsWorth) {
    // The worth is taken at cost: 12 kg at $12.50 is $150, where the selling price of $20 would
    // give $240. With 12 on hand against a reorder point of 5 the badge stays empty. Unit prices
    // keep their cents ("$20.00"), while a whole total drops them ("$150").
    added(product("Rice", 12, 12.5, 20, 5, "Bags", "kg"));
    ASSERT_EQ(page.items()->count(), 1);
    EXPECT_EQ(itemRole(0, "detail"), QString::fromUtf8("Bags \u00B7 Buy $12.50 \u00B7 Sell $20.00"));
    EXPECT_EQ(itemRole(0, "quantity"), "12 kg");
    EXPECT_EQ(itemRole(0, "value"), "$150 value");
    EXPECT_EQ(itemRole(0, "badge"), "");
    EXPECT_EQ(page.totalValue(), "$150");
    EXPECT_EQ(page.itemsTab(), "Items (1)");
}

TEST_F(StockPageModelTest, BadgesAndTheLowCount) {
    struct Case {
        const char* name;
        double onHand;
        double reorderPoint;
        const char* badge;
        const char* colour;
    };
    // The edges of the two badges. A trace such as 0.0005 counts as nothing left, as does a
    // negative quantity, and a product exactly at its reorder point is already LOW.
    const Case cases[] = {
        {"none left", 0, 5, "OUT OF STOCK", StockPageModel::kRed},
        {"a crumb", 0.0005, 5, "OUT OF STOCK", StockPageModel::kRed},
        {"owed", -2, 5, "OUT OF STOCK", StockPageModel::kRed},
        {"at the reorder point", 3, 3, "LOW", StockPageModel::kOrange},
        {"just above it", 3.5, 3, "", StockPageModel::kOrange},
    };
    std::vector<StockItem> items;
    // A cost of 1 makes the total value equal to the sum of the quantities.
    for (const Case& c : cases) items.push_back(product(c.name, c.onHand, 1, 2, c.reorderPoint));
    // Laid in directly, because the quantities have to stand as given, the negative one included,
    // without opening stock being booked for them.
    setItems(items);
    ASSERT_EQ(page.items()->count(), int(std::size(cases)));
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].name);
        EXPECT_EQ(itemRole(row, "badge"), cases[row].badge);
        // A row without a badge has no colour to check, so the colour in the last case is never
        // compared.
        if (*cases[row].badge) {
            EXPECT_EQ(itemRole(row, "badgeColor"), cases[row].colour);
        }
    }
    // The low count takes in the three products that are out of stock as well as the one marked
    // LOW.
    EXPECT_EQ(page.lowStock(), 4);
    EXPECT_EQ(page.lowStockTab(), "Low Stock (4)");
    EXPECT_EQ(page.totalValue(), "$4.50") << "0.0005 + -2 + 3 + 3.5 at $1: the owed stock takes value off";
}

// The active count, the low count and the value leave the inactive product out: the total is 50 ×
// $2 = $100, without the $10 of the spare. The Items tab's number still counts both products.
TEST_F(StockPageModelTest, AnInactiveLowProductIsListedButNotCounted) {
    StockItem spare = product("Spare", 1, 10, 0, 5);
    spare.isActive = false;
    setItems({spare, product("Beans", 50, 2, 0, 5)});
    EXPECT_EQ(page.activeItems(), 1);
    EXPECT_EQ(page.lowStock(), 0);
    EXPECT_EQ(page.itemsTab(), "Items (2)");
    EXPECT_EQ(page.lowStockTab(), "Low Stock (0)");
    EXPECT_EQ(page.totalValue(), "$100");
    // The low stock list does show the inactive product, so the list can be longer than the number
    // on its tab.
    page.setTab(1);
    EXPECT_EQ(names(), QStringList({"Spare"}));
}

TEST_F(StockPageModelTest, SearchFindsNameSkuOrCategoryInAnyCaseAndStaysAcrossTabs) {
    StockItem byName = product("Paper bag", 100, 1, 0, 5, "Packaging");
    StockItem bySku = product("Tote", 100, 1, 0, 5, "Merchandise");
    bySku.sku = "bag-01";
    // One on hand against a reorder point of 5 makes this the single low product, which the second
    // tab should find.
    StockItem byCategory = product("Jute sack", 1, 1, 0, 5, "Bags");
    StockItem bySupplier = product("Flour", 100, 1, 0, 5, "Baking", "bags");
    // "bag" stands in this product's unit and supplier but not in its name, SKU or category, so
    // finding it would mean the search had spread to other fields.
    bySupplier.preferredSupplierName = "Bagshaw Mills";
    setItems({byName, bySku, byCategory, bySupplier});

    page.setSearch("BAG");
    EXPECT_EQ(names(), QStringList({"Paper bag", "Tote", "Jute sack"})) << "neither supplier nor unit is searched";
    page.setTab(1);
    EXPECT_EQ(names(), QStringList({"Jute sack"})) << "low stock, still searched";
    page.setTab(2);
    EXPECT_EQ(page.search(), "BAG");
    page.setTab(0);
    EXPECT_EQ(names(), QStringList({"Paper bag", "Tote", "Jute sack"}));
    // The space is not trimmed away to an empty search, which would list all four. It matches the
    // two names that contain one; the space in the supplier's name does not count.
    page.setSearch(" ");
    EXPECT_EQ(names(), QStringList({"Paper bag", "Jute sack"})) << "a space is searched as it stands";
    page.setSearch("zzz");
    EXPECT_EQ(page.items()->count(), 0);
    page.setSearch("");
    EXPECT_EQ(page.items()->count(), 4);
}

TEST_F(StockPageModelTest, TheHeaderIsInTheCountrysForm) {
    // Each setItems() replaces the whole list, so the totals are of one product apiece: 1 ×
    // 1,234.50, then -2 × 6 = -12 with the sign ahead of the currency symbol.
    setCountry("Nepal");
    setItems({product("Tea", 1, 1234.5)});
    EXPECT_EQ(page.totalValue(), "Rs. 1,234.50");
    setCountry("Australia");
    setItems({product("Tea", -2, 6)});
    EXPECT_EQ(page.totalValue(), "-$12");
}

TEST_F(StockPageModelTest, OrdersAreListedWithTheirStatusAndOnlySentOnesCanBeReceived) {
    StockItem beans = added(product("Beans", 0, 12.55));
    // The total is of what was ordered, 10 × 12.55 = 125.50, and is not reduced by the 4 units
    // already received.
    raised("1001", {{beans, 10, 4, 12.55}});
    // The newest order goes on top, so these six fill rows 0 to 5 in reverse of this list and push
    // the sent order down to row 6.
    for (auto status :
         {PurchaseOrderStatus::draft, PurchaseOrderStatus::approved, PurchaseOrderStatus::partiallyReceived,
          PurchaseOrderStatus::received, PurchaseOrderStatus::billed, PurchaseOrderStatus::cancelled})
        raised("9", {{beans, 1, 0, 1}}, status);
    ASSERT_EQ(page.orders()->count(), 7);
    EXPECT_EQ(page.openOrders(), 3) << "approved, sent and partly received";
    const int first = 6;  // each new order goes first
    EXPECT_EQ(orderRole(first, "number"), "PO #1001");
    EXPECT_EQ(orderRole(first, "supplier"), "Harbour Supply");
    EXPECT_EQ(orderRole(first, "status"), "SENT");
    EXPECT_EQ(orderRole(first, "units"), "4 / 10 units received");
    EXPECT_EQ(orderRole(first, "total"), "$125.50");
    const QStringList statuses{"CANCELLED", "BILLED", "RECEIVED", "PARTIALLY RECEIVED", "APPROVED", "DRAFT"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(orderRole(row, "status"), statuses[row]);
        // Being open and being receivable differ: an approved order counts as open but can't be
        // received yet, while a sent or partly received one can.
        EXPECT_EQ(page.orders()->value(row, "receivable").toBool(), statuses[row] == "PARTIALLY RECEIVED");
    }
    EXPECT_TRUE(page.orders()->value(first, "receivable").toBool());
}

TEST_F(StockPageModelTest, ReceivingBooksWhatIsOutstandingIntoStockAndOwesTheSupplier) {
    StockItem beans = added(product("Beans", 2, 10));
    // Raising the order doesn't put the 4 units marked as received into stock. The product still
    // holds 2, and 6 remain outstanding.
    const PurchaseOrder order = raised("1001", {{beans, 10, 4, 12.5}});
    // Counted after the order is raised, so that the differences below come from the receipt
    // alone.
    const std::size_t movements = store().stockMovements().size();
    const std::size_t entries = store().journalEntries().size();  // the opening stock's
    ASSERT_TRUE(page.receive(key(order.id)));
    processEvents();

    EXPECT_EQ(orderRole(0, "units"), "10 / 10 units received");
    EXPECT_EQ(orderRole(0, "status"), "RECEIVED");
    EXPECT_FALSE(page.orders()->value(0, "receivable").toBool());
    EXPECT_DOUBLE_EQ(stored(beans.id).quantityOnHand, 8);
    EXPECT_DOUBLE_EQ(stored(beans.id).purchaseCost, 11.88) << "(6 × 12.50 + 2 × 10) ÷ 8";
    ASSERT_EQ(store().stockMovements().size(), movements + 1);
    EXPECT_EQ(store().stockMovements().front().reason, "PO Receipt #1001");
    EXPECT_DOUBLE_EQ(store().stockMovements().front().quantityDelta, 6);
    // The receipt, and the 4 cents the average cost of 11.88 rounds in (8 × 11.88 against 95.00).
    ASSERT_EQ(store().journalEntries().size(), entries + 2);
    EXPECT_EQ(store().journalEntries().front().memo, "Stock valuation for PO #1001");
    // Newest first: the valuation entry was posted after the receipt, which puts the receipt at
    // index 1.
    const JournalEntry& entry = store().journalEntries()[1];
    EXPECT_EQ(entry.memo, "Stock receipt for PO #1001 from Harbour Supply");
    // Without this flag the loop would pass even if no posting reached accounts payable. The
    // amount owed is for the outstanding units, 6 × 12.50 = 75.
    bool owed = false;
    for (const JournalPosting& posting : entry.postings)
        if (posting.accountId() == CanonicalCOA::accountsPayable().id) {
            owed = true;
            EXPECT_DOUBLE_EQ(posting.amount, 75);
        }
    EXPECT_TRUE(owed);
    EXPECT_EQ(page.problem(), "");

    EXPECT_FALSE(page.receive(key(order.id))) << "a received order cannot be received again";
    EXPECT_DOUBLE_EQ(stored(beans.id).quantityOnHand, 8);
    EXPECT_EQ(store().journalEntries().size(), entries + 2);
}

TEST_F(StockPageModelTest, ARefusedDeliveryIsSaidAndChangesNothing) {
    StockItem beans = added(product("Beans", 2, 10));
    const PurchaseOrder order = raised("1001", {{beans, 10, 0, 12.5}});
    // Closed after the opening stock and the order are in, so the receipt is what meets the closed
    // period.
    closeThrough(clock->now());
    EXPECT_FALSE(page.receive(key(order.id)));
    EXPECT_EQ(page.problem(), "That date is in a closed period; nothing was saved.");
    EXPECT_DOUBLE_EQ(stored(beans.id).quantityOnHand, 2);
    EXPECT_EQ(orderRole(0, "status"), "SENT");
    EXPECT_TRUE(page.orders()->value(0, "receivable").toBool());
}

// 5 units at 0 are worth 0, so stock moves but nothing is posted. The product also starts with
// none on hand, which keeps opening stock out of the journal.
TEST_F(StockPageModelTest, StockThatCostNothingIsReceivedWithoutAnEntry) {
    StockItem samples = added(product("Samples", 0, 0));
    const PurchaseOrder order = raised("1001", {{samples, 5, 0, 0}});
    ASSERT_TRUE(page.receive(key(order.id)));
    EXPECT_DOUBLE_EQ(stored(samples.id).quantityOnHand, 5);
    EXPECT_TRUE(store().journalEntries().empty());
}

// The lines have 3 and 5 outstanding, which makes 8. Each line is filled to its own 5, and the
// order becomes received once both are full.
TEST_F(StockPageModelTest, TwoLinesOfOneProductAreEachReceivedUpToTheirOwnOutstanding) {
    StockItem beans = added(product("Beans", 0, 2));
    const PurchaseOrder order = raised("1001", {{beans, 5, 2, 2}, {beans, 5, 0, 2}});
    ASSERT_TRUE(page.receive(key(order.id)));
    EXPECT_DOUBLE_EQ(stored(beans.id).quantityOnHand, 8);
    EXPECT_EQ(store().purchaseOrders().front().status, PurchaseOrderStatus::received);
    for (const PurchaseOrderLineItem& line : store().purchaseOrders().front().lineItems)
        EXPECT_DOUBLE_EQ(line.quantityReceived, 5);
}

TEST_F(StockPageModelTest, ProfitabilityIsBestFirstAndALossReadsAsOne) {
    StockItem quiet = added(product("Quiet", 10, 5, 8));
    StockItem quieter = added(product("Quieter", 10, 1, 2));
    StockItem seller = added(product("Seller", 20, 12, 20));
    StockItem loser = added(product("Loser", 20, 15, 12));
    // sale() carries the cost but no selling price, so the sales figure comes from the product: 12
    // × $20 = $240, less 12 × $12 = $144, leaves $96, or 40%. The loser takes 4 × $12 = $48
    // against a cost of $60, which is -$12, or -25%.
    for (const auto& [item, units] : {std::pair{seller, 12.0}, std::pair{loser, 4.0}})
        ASSERT_TRUE(StockOperations(store()).recordStockMovement(sale(item, units), false).ok());
    processEvents();
    ASSERT_EQ(page.profits()->count(), 4);
    EXPECT_EQ(profitRole(0, "name"), "Seller");
    EXPECT_EQ(profitRole(0, "sales"), QString::fromUtf8("12 sold \u00B7 $240 sales"));
    EXPECT_EQ(profitRole(0, "profit"), "+$96");
    EXPECT_EQ(profitRole(0, "margin"), "40.0% margin");
    EXPECT_TRUE(page.profits()->value(0, "marginGood").toBool());
    EXPECT_EQ(profitRole(1, "name"), "Quiet") << "equal profits keep the products' order";
    EXPECT_EQ(profitRole(2, "name"), "Quieter");
    EXPECT_EQ(profitRole(1, "sales"), QString::fromUtf8("0 sold \u00B7 $0 sales"));
    EXPECT_EQ(profitRole(1, "profit"), "+$0");
    // With no sales there is nothing to divide by, and the margin reads as zero.
    EXPECT_EQ(profitRole(1, "margin"), "0.0% margin");
    EXPECT_FALSE(page.profits()->value(1, "marginGood").toBool());
    EXPECT_EQ(profitRole(3, "profit"), "-$12");
    EXPECT_EQ(profitRole(3, "margin"), "-25.0% margin");
}

TEST_F(StockPageModelTest, TheListsFollowTheBooksAndANewVisitStartsAfresh) {
    page.setTab(2);
    // "x" matches nothing in the product added next, so the row listed at the end proves that the
    // search was cleared.
    page.setSearch("x");
    added(product("Beans", 3, 1));
    // The tab's number counts the books and ignores the search.
    EXPECT_EQ(page.itemsTab(), "Items (1)");
    page.setServices(nullptr);
    EXPECT_EQ(page.items()->count(), 0);
    page.setServices(&services);
    EXPECT_EQ(page.tab(), 0);
    EXPECT_EQ(page.search(), "");
    EXPECT_EQ(page.items()->count(), 1);
}

}  // namespace
}  // namespace vorstel::testing
