/*
 * Exercises the stock calculations: inventory value, weighted average cost, profit per item,
 * reorder advice and supplier cost changes. Small builders make items and movements, which are
 * tied together by the item's id, and the engine's static functions are called on lists of them.
 * Most expectations are tables of cases worked out by hand, including rounding, order of results
 * and ties. Numbers that are not finite get special attention: the average cost returns an error
 * for them, while the functions over lists leave the entry out and write a log line, which
 * LogCapture picks up.
 */
#include "engines/StockEngine.h"

#include "kit/JsonCoding.h"
#include "kit/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Three moments exactly one day apart. The tests depend on their order, not on the dates
// themselves.
const Date kDay1 = Date::fromReferenceSeconds(700000000);
const Date kDay2 = kDay1.addingSeconds(86400);
const Date kDay3 = kDay1.addingSeconds(2 * 86400);

// The figures of a test item; the rest of it is fixed.
struct ItemFigures {
    // Not explicit, so that a braced list in a case table turns into an item's figures. The
    // numbers go by position: {"Flour", 0, 2.50, 10} has no sales price, costs 2.50 and has 10 in
    // stock. Two swapped numbers still compile, so count the places when adding a row.
    ItemFigures(std::string name, double salesPrice = 0, double purchaseCost = 0, double quantityOnHand = 0,
                double reorderPoint = 0, double targetStockLevel = 0, bool isActive = true,
                std::optional<std::string> supplier = std::nullopt)
        : name(std::move(name)),
          salesPrice(salesPrice),
          purchaseCost(purchaseCost),
          quantityOnHand(quantityOnHand),
          reorderPoint(reorderPoint),
          targetStockLevel(targetStockLevel),
          isActive(isActive),
          supplier(std::move(supplier)) {}
    std::string name;
    double salesPrice;
    double purchaseCost;
    double quantityOnHand;
    double reorderPoint;
    double targetStockLevel;
    bool isActive;
    std::optional<std::string> supplier;
};

// The id is random, so two items with the same name stay distinct and a movement must be built
// from the very item it belongs to. The SKU is the first three letters of the name plus "-1", for
// example "Sug-1" for Sugar.
StockItem makeItem(const ItemFigures& figures) {
    return StockItem(Uuid::random(), figures.name, figures.name.substr(0, 3) + "-1", "Pantry", figures.salesPrice,
                     figures.purchaseCost, figures.quantityOnHand, figures.reorderPoint, figures.targetStockLevel, "kg",
                     std::nullopt, figures.supplier, figures.isActive, kDay1, kDay1);
}

// Copies the item's id and name into the movement; the engine can match the two only if the same
// item is also in the list it gets.
StockMovement moved(const StockItem& item, StockMovementType type, double quantityDelta, double unitCost, Date date) {
    return StockMovement(Uuid::random(), item.id, item.name, type, quantityDelta, unitCost, date, std::nullopt,
                         std::nullopt, std::nullopt);
}

// The quantity is fixed at 10 because the tests that use receipts look only at unit cost and date.
StockMovement receipt(const StockItem& item, double unitCost, Date date) {
    return moved(item, StockMovementType::purchaseReceipt, 10, unitCost, date);
}

// Stock leaves on a sale, so the quantity is normally negative. The unit cost is 0 on purpose: the
// expected cost of goods comes from the item's purchase cost, not from the movement.
StockMovement sale(const StockItem& item, double quantityDelta) {
    return moved(item, StockMovementType::saleDelivery, quantityDelta, 0, kDay1);
}

// Collects the log lines written while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so the object must stay where it was made and not
    // be copied. Create it just before the call under test, since earlier lines are not collected.
    LogCapture() {
        log::setSink([this](log::Level, const std::string& line) { lines.push_back(line); });
    }
    // Removes the sink before the lines it writes to are gone. It does not bring back an earlier
    // sink, so two captures should not overlap.
    ~LogCapture() { log::setSink({}); }
    std::vector<std::string> lines;
};

// ---- Valuation ----------------------------------------------------------------------------------

TEST(StockEngineTest, TotalValuation) {
    struct Case {
        const char* name;
        std::vector<ItemFigures> items;
        double total;
    };
    // In the second row Flour gives 10 × 2.50 = 25.00 and Salt 3 × 0.99 = 2.97, while inactive
    // Sugar adds nothing: 27.97. In the last row the shortage takes 3.00 off 20.00.
    const std::vector<Case> cases{
        {"no items", {}, 0},
        {"active items only",
         {{"Flour", 0, 2.50, 10}, {"Sugar", 0, 1.00, 4, 0, 0, false}, {"Salt", 0, 0.99, 3}},
         27.97},
        {"every item inactive", {{"Sugar", 0, 1.00, 4, 0, 0, false}}, 0},
        // 0.4 × 0.01 is 0.004 each, rounded to 0 before the sum (not 0.008 rounded to 0.01).
        {"each item rounded before the sum", {{"Saffron", 0, 0.01, 0.4}, {"Vanilla", 0, 0.01, 0.4}}, 0},
        {"negative stock counts against the total", {{"Flour", 0, 2.00, 10}, {"Oats", 0, 1.00, -3}}, 17.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StockItem> items;
        for (const auto& figures : c.items) items.push_back(makeItem(figures));
        EXPECT_DOUBLE_EQ(StockEngine::calculateTotalInventoryValuation(items), c.total);
    }
}

TEST(StockEngineTest, ValuationLeavesOutAnItemThatIsNotFiniteAndSaysSo) {
    std::vector<StockItem> items{makeItem({"Flour", 0, 2.50, 10}), makeItem({"Sugar", 0, 1.00, 4})};
    // Set on the finished item, so the bad value reaches the engine without passing through the
    // constructor.
    items[1].purchaseCost = kNaN;
    LogCapture log;
    // Flour's 25.00 must survive: one bad item costs its own share and does not turn the whole sum
    // into NaN.
    EXPECT_DOUBLE_EQ(StockEngine::calculateTotalInventoryValuation(items), 25.00);
    // One line for the one item left out. It has to name the engine, the item and the field, so
    // that the bad record can be found.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("[StockEngine]"), std::string::npos);
    EXPECT_NE(log.lines[0].find("Sugar"), std::string::npos);
    EXPECT_NE(log.lines[0].find("purchaseCost is not a finite amount."), std::string::npos);
}

// ---- Weighted average ---------------------------------------------------------------------------

TEST(StockEngineTest, WeightedAverageCost) {
    struct Case {
        const char* name;
        double currentQuantity;
        double currentUnitCost;
        double receivedQuantity;
        double receivedUnitCost;
        double expected;
    };
    // The average is total cost over total quantity: (10 × 2.00 + 10 × 3.00) / 20 = 2.50. Negative
    // stock is raised to 0 first; otherwise the second row would give (-10 + 30) / 5 = 4.00. When
    // the total quantity is not above 0 there is nothing to divide by, and the received cost comes
    // back unrounded, as 3.333 and 4.567 show. Otherwise the result is rounded to cents: 3.02 / 3
    // becomes 1.01.
    const std::vector<Case> cases{
        {"equal quantities", 10, 2.00, 10, 3.00, 2.50},
        {"negative stock counts as none", -5, 2.00, 10, 3.00, 3.00},
        {"nothing before or after: received cost as given", 0, 2.00, 0, 3.333, 3.333},
        {"a return leaving nothing: received cost as given", 0, 2.00, -5, 4.567, 4.567},
        {"nothing received keeps the current cost", 3, 1.00, 0, 9.00, 1.00},
        {"rounded to cents", 1, 1.00, 2, 1.01, 1.01},
        {"fractional quantities", 0.5, 4.00, 1.5, 2.00, 2.50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cost = StockEngine::calculateWeightedAverageCost(c.currentQuantity, c.currentUnitCost, c.receivedQuantity,
                                                              c.receivedUnitCost);
        // Must come before the cost is read, because a failed result holds an error and no value.
        ASSERT_TRUE(cost.ok());
        EXPECT_DOUBLE_EQ(*cost, c.expected);
    }
}

TEST(StockEngineTest, WeightedAverageRefusesNumbersThatAreNotFinite) {
    struct Case {
        double currentQuantity;
        double currentUnitCost;
        double receivedQuantity;
        double receivedUnitCost;
        const char* text;
    };
    // A single argument is bad in each row, and the message must name that one. It speaks of a
    // quantity or an amount depending on the argument.
    const std::vector<Case> cases{
        {kNaN, 2, 10, 3, "currentQuantity is not a finite quantity."},
        {10, kInfinity, 10, 3, "currentUnitCost is not a finite amount."},
        {10, 2, -kInfinity, 3, "receivedQuantity is not a finite quantity."},
        // Without the check this would come back as NaN, which then becomes the item's cost.
        {0, 2, 0, kNaN, "receivedUnitCost is not a finite amount."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto cost = StockEngine::calculateWeightedAverageCost(c.currentQuantity, c.currentUnitCost, c.receivedQuantity,
                                                              c.receivedUnitCost);
        ASSERT_FALSE(cost.ok());
        EXPECT_EQ(description(cost.error()), c.text);
    }
}

// ---- Profitability ------------------------------------------------------------------------------

TEST(StockEngineTest, ItemProfitabilityFromSalesMovements) {
    const StockItem flour = makeItem({"Flour", 5.00, 3.00});
    const StockItem sugar = makeItem({"Sugar", 4.00, 1.00, 0, 0, 0, false});  // inactive still counts
    const StockItem salt = makeItem({"Salt", 2.00, 1.00});                    // no movements at all
    const StockItem free = makeItem({"Samples", 0, 2.00});
    const StockItem oats = makeItem({"Oats", 3.00, 3.00});  // sold, but no profit: ties with Salt
    const std::vector<StockItem> items{flour, sugar, salt, free, oats};
    // Only sale deliveries count towards units sold. Flour's two sales are apart in the list and
    // add up to 3 units; its receipt and its customer return change nothing.
    const std::vector<StockMovement> movements{
        sale(flour, -2),
        receipt(flour, 2.00, kDay1),                                   // not a sale
        moved(flour, StockMovementType::customerReturn, 1, 3, kDay2),  // not a sale either
        sale(sugar, -3),
        sale(flour, -1),
        sale(free, 1),  // recorded with the wrong sign: units are the magnitude
        sale(oats, -4),
    };

    const auto results = StockEngine::calculateItemProfitability(items, movements, {});
    ASSERT_EQ(results.size(), 5u);

    struct Expected {
        std::string name;
        double units, revenue, cogs, profit, margin;
    };
    // Rows run from the highest gross profit to the lowest. Salt and Oats tie at 0 and keep the
    // order of the item list, so the sort must be stable. Sugar earns 3 × (4.00 - 1.00) = 9.00 on
    // 12.00, a margin of 75%. Samples has no revenue, so its margin is given as 0 instead of
    // dividing by zero, although it loses 2.00.
    const std::vector<Expected> expected{
        {"Sugar", 3, 12.00, 3.00, 9.00, 75.0}, {"Flour", 3, 15.00, 9.00, 6.00, 40.0}, {"Salt", 0, 0, 0, 0, 0},
        {"Oats", 4, 12.00, 12.00, 0, 0},       {"Samples", 1, 0, 2.00, -2.00, 0},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(results[i].itemName, expected[i].name);
        EXPECT_DOUBLE_EQ(results[i].unitsSold, expected[i].units);
        EXPECT_DOUBLE_EQ(results[i].revenue, expected[i].revenue);
        EXPECT_DOUBLE_EQ(results[i].cogs, expected[i].cogs);
        EXPECT_DOUBLE_EQ(results[i].grossProfit, expected[i].profit);
        EXPECT_DOUBLE_EQ(results[i].grossMarginPercentage, expected[i].margin);
    }
    EXPECT_EQ(results[0].itemId, sugar.id);
    // The record's id is the item's id, so it stays the same when the figures are calculated
    // again.
    EXPECT_EQ(results[0].id(), sugar.id);
    EXPECT_EQ(results[0].sku, "Sug-1");
}

TEST(StockEngineTest, ProfitabilityRoundsFiguresFromUnroundedValues) {
    // 1.5 units at 0.25 is 0.375 revenue (0.38); at 0.15 the cost is just under 0.225 in binary
    // (0.22). Profit and margin come from the unrounded figures: 0.15 and 40.0, where the rounded
    // ones would give 0.16 and 42.1.
    const StockItem twine = makeItem({"Twine", 0.25, 0.15});
    // The two sales are added before rounding, giving the 1.5 units used above.
    const auto results = StockEngine::calculateItemProfitability({twine}, {sale(twine, -1), sale(twine, -0.5)}, {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_DOUBLE_EQ(results[0].unitsSold, 1.5);
    EXPECT_DOUBLE_EQ(results[0].revenue, 0.38);
    EXPECT_DOUBLE_EQ(results[0].cogs, 0.22);
    EXPECT_DOUBLE_EQ(results[0].grossProfit, 0.15);
    EXPECT_DOUBLE_EQ(results[0].grossMarginPercentage, 40.0);
}

TEST(StockEngineTest, ProfitabilityOfNothing) {
    EXPECT_TRUE(StockEngine::calculateItemProfitability({}, {}, {}).empty());
    const StockItem flour = makeItem({"Flour", 5.00, 3.00});
    // Movements of items not in the list are ignored.
    const StockItem stranger = makeItem({"Stranger", 5.00, 3.00});
    const auto results = StockEngine::calculateItemProfitability({flour}, {sale(stranger, -5)}, {});
    // The item still gets its row, filled with zeros, because rows come from the item list and not
    // from the movements.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_DOUBLE_EQ(results[0].unitsSold, 0);
}

TEST(StockEngineTest, ProfitabilityLeavesOutASaleThatIsNotFinite) {
    const StockItem flour = makeItem({"Flour", 5.00, 3.00});
    LogCapture log;
    const auto results = StockEngine::calculateItemProfitability({flour}, {sale(flour, -2), sale(flour, kNaN)}, {});
    ASSERT_EQ(results.size(), 1u);
    // The good sale of 2 units is kept, with a profit of 2 × (5.00 - 3.00) = 4.00. Had the NaN
    // been added, units and profit would both be NaN.
    EXPECT_DOUBLE_EQ(results[0].unitsSold, 2);
    EXPECT_DOUBLE_EQ(results[0].grossProfit, 4.00);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("quantityDelta is not a finite quantity."), std::string::npos);
}

// ---- Reorder recommendations --------------------------------------------------------------------

TEST(StockEngineTest, ReorderRecommendations) {
    // An active item is listed when its stock is at or below its reorder point, so Yeast with 4 of
    // 4 is included and Rice with 10 of 5 is not.
    const std::vector<StockItem> items{
        makeItem({"Flour", 6.00, 4.50, 3, 5, 20, true, "Mill Co"}),
        makeItem({"Rice", 3.00, 2.00, 10, 5, 20}),  // above its reorder point
        makeItem({"Sugar", 2.00, 1.25, 0, 2, 10}),
        makeItem({"Oil", 9.00, 6.00, 0, 5, 10, false}),  // inactive
        makeItem({"Salt", 1.00, 0.50, 0.0005, 1, 4}),
        makeItem({"Yeast", 2.00, 0.99, 4, 4, 3}),       // at its point, target below stock
        makeItem({"Butter", 5.00, 3.00, 4.6, 5, 5.2}),  // short of target by less than one
    };
    const auto recommendations = StockEngine::generateReorderRecommendations(items);

    struct Expected {
        std::string name;
        double quantity, suggested, cost;
        std::string reason;
    };
    // Results keep the order of the items. The suggested quantity is target minus stock but at
    // least 1: Flour gets 20 - 3 = 17, Yeast would get -1 and Butter 0.6, so both get 1. The cost
    // is that quantity times the purchase cost, rounded to cents: 3.9995 × 0.50 gives 2.00 for
    // Salt. Salt's remnant of 0.0005 counts as out of stock. The reason shows whole numbers only,
    // so Butter's 4.6 reads as 5.
    const std::vector<Expected> expected{
        {"Flour", 3, 17, 76.50, "Below reorder threshold (3 remaining, min 5)"},
        {"Sugar", 0, 10, 12.50, "Out of stock! (0 remaining)"},
        {"Salt", 0.0005, 3.9995, 2.00, "Out of stock! (0 remaining)"},
        {"Yeast", 4, 1, 0.99, "Below reorder threshold (4 remaining, min 4)"},
        {"Butter", 4.6, 1, 3.00, "Below reorder threshold (5 remaining, min 5)"},
    };
    ASSERT_EQ(recommendations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(recommendations[i].itemName, expected[i].name);
        EXPECT_DOUBLE_EQ(recommendations[i].currentQuantity, expected[i].quantity);
        EXPECT_DOUBLE_EQ(recommendations[i].suggestedOrderQuantity, expected[i].suggested);
        EXPECT_DOUBLE_EQ(recommendations[i].estimatedCost, expected[i].cost);
        EXPECT_EQ(recommendations[i].reason, expected[i].reason);
    }
    EXPECT_EQ(recommendations[0].itemId, items[0].id);
    EXPECT_DOUBLE_EQ(recommendations[0].reorderPoint, 5);
    EXPECT_EQ(recommendations[0].preferredSupplierName, "Mill Co");
    // Sugar has no supplier, and here that stays empty; the cost changes below use a placeholder
    // name instead.
    EXPECT_EQ(recommendations[1].preferredSupplierName, std::nullopt);

    EXPECT_TRUE(StockEngine::generateReorderRecommendations({}).empty());
}

// ---- Supplier cost changes ----------------------------------------------------------------------

TEST(StockEngineTest, SupplierCostChangeExplanations) {
    const StockItem flour = makeItem({"Flour", 6.00, 4.50, 10, 0, 0, true, "Mill Co"});
    const StockItem sugar = makeItem({"Sugar", 3.00, 2.00});
    const StockItem oats = makeItem({"Oats", 3.00, 2.00, 0, 0, 0, false});  // inactive items count
    // For each item the two latest receipts by date are compared. Sugar's list order is the
    // reverse of its dates, so reading the list as it stands would turn its fall from 2.50 to 2.00
    // into a rise. The two receipts for Oats share a date, so sorting must keep their order for
    // 1.00 to come before 1.10.
    const std::vector<StockMovement> movements{
        receipt(sugar, 2.00, kDay3),  // given first, dated last
        receipt(flour, 4.00, kDay1), receipt(sugar, 2.50, kDay1), receipt(flour, 4.50, kDay2),
        receipt(oats, 1.00, kDay2),  receipt(oats, 1.10, kDay2),  // same day: the order given decides
    };
    const auto changes = StockEngine::detectSupplierCostChanges({flour, sugar, oats}, movements);

    struct Expected {
        std::string name, supplier;
        double previous, current, percentage;
        std::string explanation;
    };
    // The percentage is the difference over the previous cost: 0.50 / 4.00 is 12.5%, and -0.50 /
    // 2.50 is -20%. An item without a supplier is reported under "Supplier". The explanation
    // carries a sign as well as the word increased or decreased.
    const std::vector<Expected> expected{
        {"Flour", "Mill Co", 4.00, 4.50, 12.5, "Flour purchase cost increased by +12.5% ($4.00 \u2794 $4.50)"},
        {"Sugar", "Supplier", 2.50, 2.00, -20.0, "Sugar purchase cost decreased by -20.0% ($2.50 \u2794 $2.00)"},
        {"Oats", "Supplier", 1.00, 1.10, 10.0, "Oats purchase cost increased by +10.0% ($1.00 \u2794 $1.10)"},
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(changes[i].itemName, expected[i].name);
        EXPECT_EQ(changes[i].supplierName, expected[i].supplier);
        EXPECT_DOUBLE_EQ(changes[i].previousCost, expected[i].previous);
        EXPECT_DOUBLE_EQ(changes[i].currentCost, expected[i].current);
        EXPECT_DOUBLE_EQ(changes[i].percentageChange, expected[i].percentage);
        EXPECT_EQ(changes[i].explanation, expected[i].explanation);
    }
    EXPECT_EQ(changes[0].itemId, flour.id);
    // The arrow is one character, U+2794, written as UTF-8.
    EXPECT_NE(changes[0].explanation.find("\xE2\x9E\x94"), std::string::npos);
}

TEST(StockEngineTest, CostChangesThatAreNotReported) {
    struct Case {
        const char* name;
        std::vector<double> receiptCosts;  // in date order
    };
    // A change of one cent is too small to report. Both 1.00 and 2.00 are tried because the
    // differences are not equal in binary: 1.01 - 1.00 comes out just above 0.01 and 2.01 - 2.00
    // just below, so a plain comparison with 0.01 would treat them differently.
    const std::vector<Case> cases{
        {"no receipts", {}},
        {"one receipt", {4.00}},
        {"half a cent", {1.00, 1.005}},
        {"one cent up from 1.00", {1.00, 1.01}},
        {"one cent up from 2.00", {2.00, 2.01}},
        {"one cent down", {2.01, 2.00}},
        {"only the last two receipts count", {1.00, 3.00, 3.00}},
        {"unchanged", {4.50, 4.50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StockItem item = makeItem({"Flour", 6.00, 4.50});
        std::vector<StockMovement> movements;
        Date date = kDay1;
        for (double cost : c.receiptCosts) {
            StockMovement stored = receipt(item, 0, date);
            stored.unitCost = cost;  // as decoded: not rounded to cents
            movements.push_back(stored);
            // Each receipt is a day later than the one before, which makes the order of the costs
            // the order of the dates.
            date = date.addingSeconds(86400);
        }
        EXPECT_TRUE(StockEngine::detectSupplierCostChanges({item}, movements).empty());
    }
}

TEST(StockEngineTest, CostChangeFromZeroIsNotReportedAsInfinite) {
    const StockItem gift = makeItem({"Gift Box", 6.00, 0});
    const StockItem flour = makeItem({"Flour", 6.00, 4.50});
    const auto changes = StockEngine::detectSupplierCostChanges(
        {gift, flour}, {receipt(gift, 0, kDay1), receipt(gift, 2.00, kDay2), receipt(flour, 4.00, kDay1),
                        receipt(flour, 5.00, kDay2)});
    // A rise from 0 to 2.00 has no percentage, as the previous cost is the divisor, so Gift Box is
    // left out. Flour follows it in the list and must still be reported, with 1.00 / 4.00 = 25%.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].itemName, "Flour");
    EXPECT_EQ(changes[0].explanation, "Flour purchase cost increased by +25.0% ($4.00 \u2794 $5.00)");
}

TEST(StockEngineTest, CostChangesIgnoreOtherMovementsAndBadReceipts) {
    const StockItem flour = makeItem({"Flour", 6.00, 4.50});
    // The adjustment at 9.00 and the opening stock at 1.00 carry unit costs but are not purchase
    // receipts. Without them the last two costs are 4.00 and 4.00, so there is no change.
    std::vector<StockMovement> movements{
        receipt(flour, 4.00, kDay1),
        moved(flour, StockMovementType::manualAdjustment, 1, 9.00, kDay2),
        moved(flour, StockMovementType::openingStock, 5, 1.00, kDay3),
        receipt(flour, 4.00, kDay3),
    };
    EXPECT_TRUE(StockEngine::detectSupplierCostChanges({flour}, movements).empty());

    // Dated after the others, so it would be the current cost if it were not dropped. Once it is,
    // the comparison falls back to the two receipts at 4.00.
    StockMovement broken = receipt(flour, 0, kDay3.addingSeconds(86400));
    broken.unitCost = kInfinity;
    movements.push_back(broken);
    LogCapture log;
    EXPECT_TRUE(StockEngine::detectSupplierCostChanges({flour}, movements).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("unitCost is not a finite amount."), std::string::npos);

    EXPECT_TRUE(StockEngine::detectSupplierCostChanges({}, movements).empty());
}

// ---- Result records -----------------------------------------------------------------------------

TEST(StockEngineTest, ResultRecordsCodeAsJson) {
    const StockItem flour = makeItem({"Flour", 6.00, 4.50, 3, 5, 20});
    // at() throws on an empty list, so a missing recommendation fails the test here instead of
    // reading past the end.
    const auto recommendation = StockEngine::generateReorderRecommendations({flour}).at(0);
    auto encoded = json::encode(recommendation);
    ASSERT_TRUE(encoded.ok());
    // An absent supplier is left out of the JSON instead of being written as null, and decoding
    // below must accept the missing key.
    EXPECT_FALSE(encoded->contains("preferredSupplierName"));
    EXPECT_EQ((*encoded)["reason"], "Below reorder threshold (3 remaining, min 5)");
    auto decoded = json::decode<ReorderRecommendation>(*encoded);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, recommendation);

    Json withoutReason = *encoded;
    // Unlike the supplier, the reason is required: decoding without it must fail and not fill in
    // an empty text.
    withoutReason.erase("reason");
    EXPECT_FALSE(json::decode<ReorderRecommendation>(withoutReason).ok());

    const auto change =
        StockEngine::detectSupplierCostChanges({flour}, {receipt(flour, 4.00, kDay1), receipt(flour, 4.50, kDay2)})
            .at(0);
    auto changeBack = json::decode<SupplierCostChange>(*json::encode(change));
    ASSERT_TRUE(changeBack.ok());
    EXPECT_EQ(*changeBack, change);

    const auto profit = StockEngine::calculateItemProfitability({flour}, {sale(flour, -2)}, {}).at(0);
    auto profitJson = *json::encode(profit);
    // Two units sold at 6.00 that cost 4.50 each give 2 × 1.50 = 3.0, stored as a JSON number.
    EXPECT_EQ(profitJson["grossProfit"], 3.0);
    auto profitBack = json::decode<ItemProfitability>(profitJson);
    ASSERT_TRUE(profitBack.ok());
    EXPECT_EQ(*profitBack, profit);
}

}  // namespace
}  // namespace vorstel
