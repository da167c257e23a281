// The rules of the stock screen's sheets: "New Product", "New Purchase Order", "Stocktake" and
// "Product Details": what a fresh sheet holds, the figures each field takes or refuses and why, and
// what a save leaves in the books.
#include "app/stock/StockFixture.h"

#include "stock/AddStockItemModel.h"
#include "stock/NewPurchaseOrderModel.h"
#include "stock/StockDetailModel.h"
#include "stock/StocktakeModel.h"

#include <tuple>

namespace vorstel::testing {
namespace {

// The one sentence for text that doesn't read as a plain number, shared by prices, costs, counts
// and order quantities. A number that reads well but lies out of range gets a sentence of its own,
// so these tests also pin down which of the two checks refuses a text.
const QString kNotANumber = "Enter a number like 12.50";

// ---- Sentences under the fields ----------------------------------------------------------------

TEST(StockSheetReading, EachFigureSaysWhyItCannotBeUsed) {
    using Figure = StockSheetModel::Figure;
    // A case without a value is a refusal and must carry a sentence; a case with a value must
    // leave the sentence empty.
    struct Case {
        const char* text;
        Figure figure;
        std::optional<double> value;
        QString problem;
    };
    // The limits are inclusive: 0 and 10,000,000 are prices, and one cent more is not. Text that
    // overflows a double (1e400) or names infinity is refused as no number at all, while 2e7 is
    // read as 20,000,000 and refused for its size. Spaces and commas are refused too, not skipped.
    // A negative cost has its own sentence, but one that is too high shares the price's.
    const Case cases[] = {
        {"", Figure::price, 7, ""},
        {"12.50", Figure::price, 12.5, ""},
        {"0", Figure::price, 0, ""},
        {"10000000", Figure::price, 10'000'000, ""},
        {"10000000.01", Figure::price, std::nullopt, "Prices are from 0 to 10,000,000"},
        {"-1", Figure::price, std::nullopt, "Prices are from 0 to 10,000,000"},
        {"1,5", Figure::price, std::nullopt, kNotANumber},
        {"12abc", Figure::price, std::nullopt, kNotANumber},
        {"inf", Figure::price, std::nullopt, kNotANumber},
        {"1e400", Figure::price, std::nullopt, kNotANumber},
        {" 12", Figure::price, std::nullopt, kNotANumber},
        {"-0.01", Figure::cost, std::nullopt, "Cost can't be below 0"},
        {"2e7", Figure::cost, std::nullopt, "Prices are from 0 to 10,000,000"},
        {"0", Figure::cost, 0, ""},
        {"-3", Figure::quantity, std::nullopt, "A count can't be below 0"},
        {"2.5", Figure::quantity, 2.5, ""},
        {"0", Figure::orderQuantity, std::nullopt, "Order at least 1 unit"},
        {"-5", Figure::orderQuantity, std::nullopt, "Order at least 1 unit"},
        {"0.5", Figure::orderQuantity, 0.5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 7 is the fallback for an empty field. It differs from the other figures in the
        // cases, so the first case shows that an empty text takes the fallback and does not become
        // 0.
        const StockSheetModel::Reading reading = StockSheetModel::read(c.text, c.figure, 7);
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.problem, c.problem);
    }
}

// ---- New Product ------------------------------------------------------------------------------

class AddStockItemModelTest : public StockFixture {
protected:
    // Opened on empty books, so whatever the store holds afterwards came from this sheet.
    AddStockItemModel sheet{services};
};

TEST_F(AddStockItemModelTest, ANameAloneAddsAProductWithTheDefaults) {
    EXPECT_FALSE(sheet.canSave());
    // The outer spaces are trimmed from the stored name. The other fields are left alone to show
    // their defaults.
    sheet.setField("name", "  Espresso Beans  ");
    ASSERT_TRUE(sheet.canSave());
    ASSERT_TRUE(sheet.save());
    ASSERT_EQ(store().stockItems().size(), 1u);
    const StockItem& item = store().stockItems().front();
    EXPECT_EQ(item.name, "Espresso Beans");
    EXPECT_EQ(item.sku, "");
    EXPECT_EQ(item.category, "Products");
    EXPECT_EQ(item.unitOfMeasure, "Units");
    EXPECT_DOUBLE_EQ(item.salesPrice, 0);
    EXPECT_DOUBLE_EQ(item.purchaseCost, 0);
    EXPECT_DOUBLE_EQ(item.quantityOnHand, 0);
    EXPECT_DOUBLE_EQ(item.reorderPoint, 5);
    EXPECT_DOUBLE_EQ(item.targetStockLevel, 20);
    EXPECT_TRUE(item.isActive);
    // Nothing on hand means no opening stock, so no movement is written for the product.
    EXPECT_TRUE(store().stockMovements().empty());
    EXPECT_FALSE(sheet.save()) << "a second press while the sheet closes adds nothing";
    EXPECT_EQ(store().stockItems().size(), 1u);
}

TEST_F(AddStockItemModelTest, TypedFiguresAreKeptRoundedAndAStartingQuantityIsOpeningStock) {
    sheet.setField("name", "Beans");
    // Emptying a text field and emptying a figure differ: the category is stored empty, while the
    // reorder point below goes back to its default of 5.
    sheet.setField("category", "");
    sheet.setField("unit", "Bags");
    sheet.setField("salesPrice", "12");
    // Rounded to cents when saved, 4.126 to 4.13, and the opening movement carries the same
    // rounded cost as the product.
    sheet.setField("purchaseCost", "4.126");
    sheet.setField("quantity", "2.5");
    sheet.setField("reorderPoint", "");
    // A typed 0 is a real target and is kept. Treating it like an empty field would store the
    // default of 20.
    sheet.setField("targetLevel", "0");
    ASSERT_TRUE(sheet.save());
    const StockItem& item = store().stockItems().front();
    EXPECT_EQ(item.category, "") << "an emptied category stays empty";
    EXPECT_DOUBLE_EQ(item.salesPrice, 12);
    EXPECT_DOUBLE_EQ(item.purchaseCost, 4.13);
    EXPECT_DOUBLE_EQ(item.quantityOnHand, 2.5);
    EXPECT_DOUBLE_EQ(item.reorderPoint, 5);
    EXPECT_DOUBLE_EQ(item.targetStockLevel, 0);
    ASSERT_EQ(store().stockMovements().size(), 1u);
    EXPECT_EQ(store().stockMovements().front().reason, "Initial opening stock");
    EXPECT_DOUBLE_EQ(store().stockMovements().front().quantityDelta, 2.5);
    EXPECT_DOUBLE_EQ(store().stockMovements().front().unitCost, 4.13);
}

TEST_F(AddStockItemModelTest, AFieldThatCannotBeUsedSaysWhyAndStopsTheSave) {
    struct Case {
        const char* field;
        const char* typed;
        QString problem;
    };
    // Numbers are not tidied as names are: a currency sign, a thousands comma or a trailing space
    // makes the field unusable. On this sheet a negative purchase cost gets the price range's
    // sentence, unlike on the purchase order sheet, where it is told that cost can't be below 0.
    const Case cases[] = {
        {"salesPrice", "$12", kNotANumber},
        {"salesPrice", "1,200", kNotANumber},
        {"salesPrice", "12 ", kNotANumber},
        {"purchaseCost", "-4", "Prices are from 0 to 10,000,000"},
        {"quantity", "-3", "A count can't be below 0"},
        {"reorderPoint", "nan", kNotANumber},
        {"targetLevel", "-1", "A count can't be below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // A fresh sheet for each case, so one field's problem can't hold back the next.
        AddStockItemModel typed(services);
        // With a valid name in place, the field under test is the one thing that stops the save.
        typed.setField("name", "Beans");
        typed.setField(c.field, c.typed);
        EXPECT_EQ(typed.problems().value(c.field).toString(), c.problem);
        EXPECT_FALSE(typed.canSave());
        // save() refuses by itself and doesn't rely on the button having been disabled through
        // canSave().
        EXPECT_FALSE(typed.save());
    }
    EXPECT_TRUE(store().stockItems().empty());
}

// ---- New Purchase Order -----------------------------------------------------------------------

class NewPurchaseOrderModelTest : public StockFixture {};

TEST_F(NewPurchaseOrderModelTest, WithoutProductsThereIsNothingToOrder) {
    NewPurchaseOrderModel sheet(services);
    EXPECT_FALSE(sheet.hasProducts());
    // The unit cost is filled from the chosen product, so without one it starts empty and not at
    // zero.
    EXPECT_EQ(sheet.field("unitCost"), "");
    // With the supplier given, the missing product is what still blocks the sheet.
    sheet.setField("supplier", "Harbour Supply");
    EXPECT_FALSE(sheet.canSave());
    EXPECT_FALSE(sheet.save());
    EXPECT_TRUE(store().purchaseOrders().empty());
}

TEST_F(NewPurchaseOrderModelTest, ItOpensOnTheFirstProductAndRaisesASentOrder) {
    StockItem rice = added(product("Rice", 3, 12.5));
    StockItem beans = added(product("Beans", 3, 8));
    NewPurchaseOrderModel sheet(services);
    // Entry 0 is the prompt, so products are numbered from 1 in this list: Rice is 1 and Beans is
    // 2. The figure in brackets is the product's cost.
    EXPECT_EQ(sheet.products(), QStringList({"Select a product...", "Rice ($12.50)", "Beans ($8.00)"}));
    EXPECT_EQ(sheet.productIndex(), 1);
    EXPECT_EQ(sheet.field("unitCost"), "12.50");
    EXPECT_EQ(sheet.field("quantity"), "10");
    EXPECT_FALSE(sheet.canSave()) << "no supplier yet";
    sheet.setField("supplier", "  Harbour Supply ");
    EXPECT_TRUE(sheet.canSave());
    sheet.setProductIndex(0);
    EXPECT_FALSE(sheet.canSave()) << "no product chosen";
    sheet.setProductIndex(2);
    // The cost was filled in when the sheet opened, from Rice, and isn't replaced by the $8.00 of
    // Beans. Refilling it on each choice would overwrite a cost the person had typed.
    EXPECT_EQ(sheet.field("unitCost"), "12.50") << "choosing a product keeps the cost as typed";
    // Stored to the cent, as 3.46.
    sheet.setField("unitCost", "3.456");
    // Both products came with opening stock, so the books already hold movements and entries. The
    // order is checked against these counts and not against zero.
    const std::size_t movements = store().stockMovements().size();
    const std::size_t entries = store().journalEntries().size();  // the opening stock's
    ASSERT_TRUE(sheet.save());

    ASSERT_EQ(store().purchaseOrders().size(), 1u);
    const PurchaseOrder& order = store().purchaseOrders().front();
    // The first number given when the books hold no orders yet.
    EXPECT_EQ(order.poNumber, "1001");
    EXPECT_EQ(order.status, PurchaseOrderStatus::sent);
    EXPECT_EQ(order.supplierName, "Harbour Supply");
    // The supplier is kept as a typed name, without a link to a supplier record.
    EXPECT_FALSE(order.supplierId);
    EXPECT_EQ(order.orderDate, clock->now());
    ASSERT_EQ(order.lineItems.size(), 1u);
    EXPECT_EQ(order.lineItems[0].itemId, beans.id);
    EXPECT_DOUBLE_EQ(order.lineItems[0].quantityOrdered, 10);
    EXPECT_DOUBLE_EQ(order.lineItems[0].quantityReceived, 0);
    EXPECT_DOUBLE_EQ(order.lineItems[0].unitCost, 3.46);
    EXPECT_EQ(store().stockMovements().size(), movements);
    EXPECT_EQ(store().journalEntries().size(), entries) << "an order raised posts nothing";
    EXPECT_DOUBLE_EQ(stored(rice.id).quantityOnHand, 3);

    // The next order comes first, numbered one above; empty figures take their defaults.
    NewPurchaseOrderModel next(services);
    // This sheet opens on Rice again, so the emptied cost falls back to 12.50. It takes neither
    // the 8.00 of Beans nor the 3.46 of the last order. The emptied quantity goes back to 10.
    next.setField("supplier", "Mill Co");
    next.setField("quantity", "");
    next.setField("unitCost", "");
    ASSERT_TRUE(next.save());
    EXPECT_EQ(store().purchaseOrders().front().poNumber, "1002");
    EXPECT_DOUBLE_EQ(store().purchaseOrders().front().lineItems[0].quantityOrdered, 10);
    EXPECT_DOUBLE_EQ(store().purchaseOrders().front().lineItems[0].unitCost, 12.5);
}

TEST_F(NewPurchaseOrderModelTest, OrdersForNothingOrBelowCostAreRefused) {
    // A product and a supplier are in place in each case below, which leaves the typed figure as
    // the reason for the refusal.
    added(product("Rice", 3, 12.5));
    struct Case {
        const char* field;
        const char* typed;
        QString problem;
    };
    // Zero and negative quantities share one sentence, since neither orders anything; text that
    // can't be read gets the number sentence.
    for (const Case& c : {Case{"quantity", "0", "Order at least 1 unit"},
                          Case{"quantity", "-5", "Order at least 1 unit"}, Case{"quantity", "ten", kNotANumber},
                          Case{"unitCost", "-1", "Cost can't be below 0"}, Case{"unitCost", "12,5", kNotANumber}}) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        NewPurchaseOrderModel sheet(services);
        sheet.setField("supplier", "Mill Co");
        sheet.setField(c.field, c.typed);
        EXPECT_EQ(sheet.problems().value(c.field).toString(), c.problem);
        EXPECT_FALSE(sheet.canSave());
        EXPECT_FALSE(sheet.save());
    }
    EXPECT_TRUE(store().purchaseOrders().empty());
}

// ---- Stocktake --------------------------------------------------------------------------------

class StocktakeModelTest : public StockFixture {
protected:
    // Takes the sheet as an argument because the tests lay their products first and open the sheet
    // afterwards, sometimes more than one in a test.
    QString role(const StocktakeModel& sheet, int row, const char* name) const {
        return sheet.rows()->value(row, name).toString();
    }
};

TEST_F(StocktakeModelTest, WithoutProductsThereIsNothingToCount) {
    StocktakeModel sheet(services);
    EXPECT_TRUE(sheet.empty());
    EXPECT_FALSE(sheet.canSave());
    EXPECT_FALSE(sheet.save());
    EXPECT_TRUE(store().stocktakeRecords().empty());
}

// The variance is the difference times the unit cost: 3 × 4.10 = 12.30 for a count of 15 against
// 12, and -2 × 4.10 = -8.20 for a count of 10. A surplus is booked as a correction and a shortage
// as wastage, so the sign of the difference picks the type of movement.
TEST_F(StocktakeModelTest, ACountAboveOrBelowTheBooksCorrectsTheStock) {
    struct Case {
        const char* typed;
        double variance;
        StockMovementType type;
        double delta;
    };
    for (const Case& c : {Case{"15", 12.30, StockMovementType::stocktakeCorrection, 3},
                          Case{"10", -8.20, StockMovementType::spoilageWastage, -2}}) {
        SCOPED_TRACE(c.typed);
        // B is left uncounted in both rounds: it adds nothing to the variance, keeps its 5 and
        // gets no movement.
        setItems({product("A", 12, 4.10, 0, 5, "Products", "Bags"), product("B", 5, 2.00)});
        // Clears the last round's movement, so that the single one expected below belongs to this
        // round. Records and journal entries are left to build up, which is why there are two of
        // each after the loop.
        StoreTestAccess{store()}.setStockMovements({});
        // The products get new random ids in each round, so the keys are read again from the
        // store.
        const Uuid a = store().stockItems()[0].id;
        const Uuid b = store().stockItems()[1].id;
        StocktakeModel sheet(services);
        EXPECT_EQ(role(sheet, 0, "expected"), "Expected: 12 Bags");
        EXPECT_EQ(role(sheet, 0, "count"), "12");
        sheet.setCount(key(a), c.typed);
        EXPECT_EQ(role(sheet, 0, "count"), c.typed);
        ASSERT_TRUE(sheet.save());

        const StocktakeRecord& record = store().stocktakeRecords().front();
        EXPECT_DOUBLE_EQ(record.totalVarianceValue, c.variance);
        // The record holds a line for the uncounted product too, not just for the one that
        // differed.
        ASSERT_EQ(record.items.size(), 2u);
        EXPECT_EQ(record.items[0].reason, "Physical Stocktake");
        EXPECT_DOUBLE_EQ(stored(a).quantityOnHand, std::stod(c.typed));
        EXPECT_DOUBLE_EQ(stored(b).quantityOnHand, 5);
        ASSERT_EQ(store().stockMovements().size(), 1u);
        EXPECT_EQ(store().stockMovements().front().type, c.type);
        EXPECT_DOUBLE_EQ(store().stockMovements().front().quantityDelta, c.delta);
        EXPECT_EQ(store().stockMovements().front().reason, "Physical Stocktake");
    }
    EXPECT_EQ(store().stocktakeRecords().size(), 2u);
    // Each count's difference reaches Inventory as a stock adjustment: 3 bags found at 4.10, then
    // 2 short.
    ASSERT_EQ(store().journalEntries().size(), 2u);
    // Newest first, so the surplus of the first round is entry 1 and the shortage is entry 0.
    for (const auto& [entry, amount, raises] :
         {std::tuple{store().journalEntries()[1], 12.30, true}, std::tuple{store().journalEntries()[0], 8.20, false}}) {
        EXPECT_EQ(entry.memo, "Stocktake adjustment");
        for (const JournalPosting& posting : entry.postings) {
            EXPECT_DOUBLE_EQ(posting.amount, amount);
            // Amounts are positive on both sides of an entry, and the direction tells a gain from
            // a loss: stock found debits Inventory, stock missing credits it.
            if (posting.accountId() == CanonicalCOA::inventoryAsset().id) {
                EXPECT_EQ(posting.direction, raises ? BalanceDirection::debit : BalanceDirection::credit);
            }
        }
    }
}

TEST_F(StocktakeModelTest, AnUntouchedCountIsTheExactQuantityOnHand) {
    // Chosen so that what the sheet shows differs from what is held: both quantities read as 2 in
    // the count field.
    setItems({product("Flour", 2.4, 1), product("Salt", 2.0005, 1)});
    const Uuid flour = store().stockItems()[0].id;
    const Uuid salt = store().stockItems()[1].id;
    StocktakeModel untouched(services);
    // The field shows a rounded count. Saving must use the exact 2.4 behind it, or opening the
    // sheet and saving it would shave 0.4 off the stock.
    EXPECT_EQ(role(untouched, 0, "count"), "2");
    ASSERT_TRUE(untouched.save());
    EXPECT_EQ(store().stocktakeRecords().size(), 1u) << "the record goes first even without changes";
    EXPECT_DOUBLE_EQ(store().stocktakeRecords().front().totalVarianceValue, 0);
    EXPECT_DOUBLE_EQ(stored(flour).quantityOnHand, 2.4);
    EXPECT_TRUE(store().stockMovements().empty());

    StocktakeModel typed(services);
    // The same "2" that the field already showed, but now typed, so it is a real count and takes
    // the stock from 2.4 down to 2.
    typed.setCount(key(flour), "2");
    typed.setCount(key(salt), "2");
    ASSERT_TRUE(typed.save());
    EXPECT_DOUBLE_EQ(stored(flour).quantityOnHand, 2);
    ASSERT_EQ(store().stockMovements().size(), 1u) << "a difference of 0.0005 is a line but no movement";
    // Written as a subtraction so that the expected value carries the same floating-point rounding
    // as the difference the model works out.
    EXPECT_DOUBLE_EQ(store().stockMovements().front().quantityDelta, 2 - 2.4);
    // The tiny difference is not applied either: the stock keeps its 2.0005 and does not drift
    // from its movements.
    EXPECT_DOUBLE_EQ(stored(salt).quantityOnHand, 2.0005);
    EXPECT_EQ(store().stocktakeRecords().front().items.size(), 2u);
}

TEST_F(StocktakeModelTest, ACountThatCannotBeUsedSaysWhyAndAnEmptyOneIsTheExpected) {
    setItems({product("Flour", 4, 1)});
    const Uuid flour = store().stockItems()[0].id;
    StocktakeModel sheet(services);
    // One sheet takes these in turn, so each sentence has to replace the one before it.
    for (const auto& [typed, problem] : {std::pair{"-1", QString("A count can't be below 0")},
                                         std::pair{"1,5", kNotANumber}, std::pair{" 3", kNotANumber}}) {
        SCOPED_TRACE(typed);
        sheet.setCount(key(flour), typed);
        EXPECT_EQ(role(sheet, 0, "problem"), problem);
        EXPECT_FALSE(sheet.canSave());
    }
    // Emptying the field clears the problem and stands for the expected quantity. It is not a
    // count of 0, which would write off all 4.
    sheet.setCount(key(flour), "");
    EXPECT_EQ(role(sheet, 0, "count"), "");
    EXPECT_EQ(role(sheet, 0, "problem"), "");
    ASSERT_TRUE(sheet.save());
    EXPECT_DOUBLE_EQ(stored(flour).quantityOnHand, 4);
    EXPECT_TRUE(store().stockMovements().empty());
}

TEST_F(StocktakeModelTest, TheRowsFollowTheBooksAndKeepWhatWasTyped) {
    // A typed count is held by the product's key, not by its row, so it has to survive the rows
    // being rebuilt when Sugar arrives.
    StockItem flour = added(product("Flour", 4, 1));
    StocktakeModel sheet(services);
    sheet.setCount(key(flour.id), "7");
    added(product("Sugar", 2, 1));
    ASSERT_EQ(sheet.rows()->count(), 2);
    EXPECT_EQ(role(sheet, 0, "count"), "7");
    EXPECT_EQ(role(sheet, 1, "name"), "Sugar");
}

// ---- Product Details --------------------------------------------------------------------------

class StockDetailModelTest : public StockFixture {};

TEST_F(StockDetailModelTest, TheCardShowsTheProductAsItWasWhenOpened) {
    struct Case {
        double price;
        double cost;
        const char* margin;
    };
    // The margin is a share of the price: (5.50 - 4.10) ÷ 5.50 is 25.5%, and (10 - 12.50) ÷ 10 is
    // -25.0%. A price of 0 has nothing to divide by and reads as 0.0%.
    for (const Case& c : {Case{5.50, 4.10, "25.5%"}, Case{10, 12.50, "-25.0%"}, Case{0, 4.10, "0.0%"}}) {
        SCOPED_TRACE(c.margin);
        // Each round adds one more product called "Beans", so the sheet has to find its product by
        // key and not by name.
        StockItem item = added(product("Beans", 12, c.cost, c.price, 5, "Coffee", "Bags"));
        StockDetailModel detail(services);
        detail.setItemKey(key(item.id));
        EXPECT_EQ(detail.margin(), c.margin);
        EXPECT_EQ(detail.name(), "Beans");
        EXPECT_EQ(detail.onHand(), "12 Bags");
    }
    StockItem valued = added(product("Tea", 12, 4.10, 6));
    StockDetailModel detail(services);
    detail.setItemKey(key(valued.id));
    // At cost, 12 × 4.10 = 49.20, and not at the price of 6.00.
    EXPECT_EQ(detail.valuation(), "$49.20");
    EXPECT_EQ(detail.cost(), "$4.10");
    EXPECT_EQ(detail.price(), "$6.00");

    // The history follows the books; the card keeps its opening figures.
    ASSERT_TRUE(StockOperations(store()).recordStockMovement(sale(valued, 2), false).ok());
    processEvents();
    // Still the 12 from opening, though two have just been sold. The movements below are read
    // live, so the two parts of the sheet can differ while it is open.
    EXPECT_EQ(detail.onHand(), "12 Units");
    // Newest first: the sale, then the opening stock that added() booked for the 12 units.
    ASSERT_EQ(detail.movements()->count(), 2);
    EXPECT_EQ(detail.movements()->value(0, "type").toString(), "Sale / Delivery");
    // sale() gives no reason, so the line falls back to the day; the opening stock has a reason
    // and shows that.
    EXPECT_EQ(detail.movements()->value(0, "detail").toString(), "13 Dec 2025") << "no reason: the day";
    EXPECT_EQ(detail.movements()->value(0, "quantity").toString(), "-2");
    EXPECT_FALSE(detail.movements()->value(0, "added").toBool());
    EXPECT_EQ(detail.movements()->value(1, "type").toString(), "Opening Stock");
    EXPECT_EQ(detail.movements()->value(1, "detail").toString(), "Initial opening stock");
    EXPECT_TRUE(detail.movements()->value(1, "added").toBool());
}

TEST_F(StockDetailModelTest, AProductWithoutMovementsHasNoHistory) {
    // With 0 on hand no opening stock is booked, so this product has no movements. Tea does have
    // one, and it would appear here if the history weren't filtered by product.
    StockItem item = added(product("Beans", 0, 1));
    added(product("Tea", 4, 1));
    StockDetailModel detail(services);
    detail.setItemKey(key(item.id));
    EXPECT_EQ(detail.movements()->count(), 0) << "only the product's own movements";
    // A key that matches no product empties the sheet, so the name of the last product doesn't
    // linger.
    detail.setItemKey("not a product");
    EXPECT_EQ(detail.name(), "");
}

TEST(StockDetailQuantity, ADeltaCarriesItsSign) {
    // The number is rounded to whole units but the sign comes from the delta itself, so 0.4 reads
    // as "+0" and -0.4 as "-0". An exact 0 takes the plus.
    for (const auto& [delta, text] : {std::pair{3.0, "+3"}, std::pair{0.0, "+0"}, std::pair{0.4, "+0"},
                                      std::pair{-0.4, "-0"}, std::pair{-2.0, "-2"}})
        EXPECT_EQ(StockDetailModel::quantityText(delta), text) << delta;
}

}  // namespace
}  // namespace vorstel::testing
