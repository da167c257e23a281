/*
 * Checks the arithmetic, validation and JSON coding of StockItem and StockMovement. New values
 * come in through a constructor, which rounds money to cents and leaves quantities alone, or
 * through make, which refuses NaN and infinity with an error that names the field. Decoding is a
 * third path that keeps stored prices exactly as they are, so the same number gives different
 * results in the rounding tests and the decoding tests. The helpers item and movement fill in
 * fields a test does not vary, and tables of cases run the same checks on each row under a trace
 * with its text.
 */
#include "model/StockItem.h"
#include "model/StockMovement.h"

#include "kit/JsonCoding.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// NaN compares unequal to everything, itself included, so it serves here only as an input and is
// never the expected side of a comparison.
constexpr double kStockNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kStockInfinity = std::numeric_limits<double>::infinity();

// The parse results are dereferenced unchecked during static initialisation, so these literals
// must stay valid UUID texts.
const Uuid kItemId = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid kSupplierId = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const Date kCreated = Date::fromReferenceSeconds(700000000);
const Date kUpdated = Date::fromReferenceSeconds(700086400);

// Takes the four numbers the tests vary. The target level stays 20, the item is active and no
// supplier is set, so its JSON lacks both supplier keys. Prices go through the rounding
// constructor, so a test that needs an unrounded price has to put it in afterwards, as the
// decoding test does.
StockItem item(double salesPrice, double purchaseCost, double quantityOnHand, double reorderPoint) {
    return StockItem(kItemId, "Flour", "FL-1", "Baking", salesPrice, purchaseCost, quantityOnHand, reorderPoint, 20,
                     "kg", std::nullopt, std::nullopt, true, kCreated, kUpdated);
}

// Each call draws a new random id, so two movements made from the same arguments are not equal; a
// movement can only be compared with its own decoded copy.
StockMovement movement(double quantityDelta, double unitCost) {
    return StockMovement(Uuid::random(), kItemId, "Flour", StockMovementType::saleDelivery, quantityDelta, unitCost,
                         kCreated, std::nullopt, std::nullopt, std::nullopt);
}

// ---- StockItem ----------------------------------------------------------------------------------

TEST(StockItemTest, ConstructorRoundsPricesToCentsAndKeepsQuantities) {
    // 0.125 is exact in binary, so 12.5 cents is a true tie and shows the direction of rounding:
    // away from zero, to 0.13 and -0.13. The quantities have three to five decimals and are
    // compared with EXPECT_EQ, which would fail if they were rounded to cents.
    StockItem made(kItemId, "Flour", "FL-1", "Baking", 0.125, -0.125, 1.23456, 2.0005, 19.999, "kg", kSupplierId,
                   "Mill Co", false, kCreated, kUpdated);
    EXPECT_DOUBLE_EQ(made.salesPrice, 0.13);
    EXPECT_DOUBLE_EQ(made.purchaseCost, -0.13);
    EXPECT_EQ(made.quantityOnHand, 1.23456);
    EXPECT_EQ(made.reorderPoint, 2.0005);
    EXPECT_EQ(made.targetStockLevel, 19.999);
    EXPECT_EQ(made.preferredSupplierId, kSupplierId);
    EXPECT_EQ(made.preferredSupplierName, "Mill Co");
    EXPECT_FALSE(made.isActive);
    EXPECT_EQ(made.createdAt, kCreated);
    EXPECT_EQ(made.updatedAt, kUpdated);
}

TEST(StockItemTest, StockLevelFlags) {
    struct Case {
        const char* name;
        double quantityOnHand;
        double reorderPoint;
        bool low;
        bool out;
    };
    // The rows fit two separate rules: low means on hand at or below the reorder point, and out
    // means on hand at or below 0.001. The flags can therefore disagree: 0.001 with reorder point
    // 0 is out but not low, since 0.001 > 0, and 5 with reorder point 5 is low but not out.
    const std::vector<Case> cases{
        {"a thousandth left is out of stock", 0.001, 0, false, true},
        {"just over a thousandth is not", 0.0011, 0, false, false},
        {"negative is out and low at reorder point 0", -2, 0, true, true},
        {"negative is low at a positive reorder point", -2, 3, true, true},
        {"exactly at the reorder point is low", 5, 5, true, false},
        {"above the reorder point is not low", 5.5, 5, false, false},
        {"zero on hand with a negative reorder point", 0, -1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StockItem subject = item(3, 1, c.quantityOnHand, c.reorderPoint);
        EXPECT_EQ(subject.isLowStock(), c.low);
        EXPECT_EQ(subject.isOutOfStock(), c.out);
    }
}

TEST(StockItemTest, ProfitAndMargin) {
    struct Case {
        const char* name;
        double salesPrice;
        double purchaseCost;
        double profit;
        double margin;
    };
    // Profit is sales price less cost, and margin is profit over sales price as a percentage to
    // one decimal: 2.00 / 3.00 gives 66.67, so 66.7, and 2.50 / 9.99 gives 25.03, so 25.0. A sales
    // price of zero or less yields 0, which avoids a division by zero and, for -1.00, a misleading
    // +150 from -1.50 / -1.00.
    const std::vector<Case> cases{
        {"two thirds", 3.00, 1.00, 2.00, 66.7},
        {"a quarter, from a profit already in cents", 9.99, 7.49, 2.50, 25.0},
        {"selling at a loss", 2.00, 2.50, -0.50, -25.0},
        {"no sales price gives no margin", 0, 1.00, -1.00, 0},
        {"a negative sales price gives no margin", -1.00, 0.50, -1.50, 0},
        {"nothing at all", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StockItem subject = item(c.salesPrice, c.purchaseCost, 1, 0);
        EXPECT_DOUBLE_EQ(subject.unitGrossProfit(), c.profit);
        EXPECT_DOUBLE_EQ(subject.grossMarginPercentage(), c.margin);
    }
}

TEST(StockItemTest, ValuationRoundsHalfCentsAwayFromZero) {
    // The valuation is quantity on hand times purchase cost, and the sales price of 1 plays no
    // part: 1.5 * 0.25 is 0.375, a tie that becomes 0.38, and the negative quantity mirrors it to
    // -0.38.
    EXPECT_DOUBLE_EQ(item(1, 0.25, 1.5, 0).totalValuation(), 0.38);
    EXPECT_DOUBLE_EQ(item(1, 0.25, -1.5, 0).totalValuation(), -0.38);
    EXPECT_DOUBLE_EQ(item(1, 4.50, 0, 0).totalValuation(), 0);
    EXPECT_DOUBLE_EQ(item(1, 2.50, 12, 0).totalValuation(), 30.00);
}

TEST(StockItemTest, MakeRefusesNumbersThatAreNotFinite) {
    struct Case {
        const char* name;
        double salesPrice;
        double purchaseCost;
        double quantityOnHand;
        double reorderPoint;
        double targetStockLevel;
        StockError expected;
        const char* text;
    };
    // One number per row is bad and the others are 1, so the error can only come from that field.
    // Prices report nonFiniteAmount and quantities nonFiniteQuantity; the rows include NaN and
    // infinities of both signs.
    const std::vector<Case> cases{
        {"price",
         kStockNaN,
         1,
         1,
         1,
         1,
         {StockError::Kind::nonFiniteAmount, "salesPrice"},
         "salesPrice is not a finite amount."},
        {"cost",
         1,
         -kStockInfinity,
         1,
         1,
         1,
         {StockError::Kind::nonFiniteAmount, "purchaseCost"},
         "purchaseCost is not a finite amount."},
        {"on hand",
         1,
         1,
         kStockInfinity,
         1,
         1,
         {StockError::Kind::nonFiniteQuantity, "quantityOnHand"},
         "quantityOnHand is not a finite quantity."},
        {"reorder point",
         1,
         1,
         1,
         kStockNaN,
         1,
         {StockError::Kind::nonFiniteQuantity, "reorderPoint"},
         "reorderPoint is not a finite quantity."},
        {"target",
         1,
         1,
         1,
         1,
         kStockNaN,
         {StockError::Kind::nonFiniteQuantity, "targetStockLevel"},
         "targetStockLevel is not a finite quantity."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = StockItem::make(kItemId, "Flour", "FL-1", "Baking", c.salesPrice, c.purchaseCost, c.quantityOnHand,
                                    c.reorderPoint, c.targetStockLevel, "kg", std::nullopt, std::nullopt, true,
                                    kCreated, kUpdated);
        ASSERT_FALSE(made.ok());
        EXPECT_EQ(made.error(), c.expected);
        EXPECT_EQ(description(made.error()), c.text);
    }

    // Zeros are finite and accepted, and make rounds the price just as the constructor does.
    auto fine = StockItem::make(kItemId, "Flour", "FL-1", "Baking", 0.125, 0, 0, 0, 0, "kg", std::nullopt, std::nullopt,
                                true, kCreated, kUpdated);
    ASSERT_TRUE(fine.ok());
    EXPECT_DOUBLE_EQ(fine->salesPrice, 0.13);
}

TEST(StockItemTest, JsonRoundTripKeepsEveryFieldAndLeavesOutAbsentOptionals) {
    StockItem full(kItemId, "Flour", "FL-1", "Baking", 4.99, 3.25, 12.5, 5, 40, "kg", kSupplierId, "Mill Co", true,
                   kCreated, kUpdated);
    auto encoded = json::encode(full);
    ASSERT_TRUE(encoded.ok()) << encoded.error().description();
    std::vector<std::string> keys;
    for (auto it = encoded->begin(); it != encoded->end(); ++it) keys.push_back(it.key());
    // The order of the keys is part of the check, and it follows the order of the constructor's
    // parameters.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "sku", "category", "salesPrice", "purchaseCost", "quantityOnHand",
                                        "reorderPoint", "targetStockLevel", "unitOfMeasure", "preferredSupplierId",
                                        "preferredSupplierName", "isActive", "createdAt", "updatedAt"}));
    EXPECT_EQ((*encoded)["id"], "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ((*encoded)["createdAt"], 700000000.0);
    auto decoded = json::decode<StockItem>(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, full);

    const StockItem bare = item(1, 1, 1, 1);
    auto bareJson = json::encode(bare);
    ASSERT_TRUE(bareJson.ok());
    EXPECT_FALSE(bareJson->contains("preferredSupplierId"));
    EXPECT_FALSE(bareJson->contains("preferredSupplierName"));
    auto bareBack = json::decode<StockItem>(*bareJson);
    ASSERT_TRUE(bareBack.ok());
    EXPECT_EQ(*bareBack, bare);
}

TEST(StockItemTest, DecodingKeepsUnroundedPrices) {
    Json stored = *json::encode(item(1, 1, 1, 1));
    // The constructor would turn these into 0.13 and 1.00. EXPECT_EQ demands the exact stored
    // doubles, so a decoder that built its result through the rounding constructor would fail
    // here, and loading and saving would alter stored records.
    stored["salesPrice"] = 0.125;
    stored["purchaseCost"] = 1.005;
    auto decoded = json::decode<StockItem>(stored);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->salesPrice, 0.125);
    EXPECT_EQ(decoded->purchaseCost, 1.005);
}

TEST(StockItemTest, DecodingFailures) {
    Json valid = *json::encode(item(3, 1, 1, 1));
    // The helper item sets no supplier, so both optional keys are added to give a document with
    // all fifteen keys.
    valid["preferredSupplierId"] = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    valid["preferredSupplierName"] = "Mill Co";
    testing::expectRecordCoding<StockItem>(
        valid, {.required = {"id", "name", "sku", "category", "salesPrice", "purchaseCost", "quantityOnHand",
                             "reorderPoint", "targetStockLevel", "unitOfMeasure", "isActive", "createdAt", "updatedAt"},
                .optional = {"preferredSupplierId", "preferredSupplierName"},
                .wrong = {{"quantityOnHand", "12"},
                          {"id", "flour-1"},
                          {"preferredSupplierId", "mill"},
                          {"purchaseCost", kStockNaN},
                          {"targetStockLevel", kStockInfinity}}});
}

TEST(StockItemTest, EncodingRefusesNumbersThatAreNotFinite) {
    StockItem broken = item(1, 1, 1, 1);
    // Members can be assigned after construction, which bypasses the check in make, so the writer
    // has to refuse the value itself. The error path has the form Type.field.
    broken.quantityOnHand = kStockNaN;
    auto encoded = json::encode(broken);
    ASSERT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error().path, "StockItem.quantityOnHand");
}

// ---- StockMovement ------------------------------------------------------------------------------

TEST(StockMovementTest, ConstructorRoundsUnitCostOnly) {
    const Uuid journal = Uuid::random();
    StockMovement made(kSupplierId, kItemId, "Flour", StockMovementType::purchaseReceipt, 2.3456, 1.005, kCreated,
                       "PO-0001", "Delivery", journal);
    // 1.005 is stored as just under 1.005 in binary, so it rounds down.
    EXPECT_DOUBLE_EQ(made.unitCost, 1.00);
    EXPECT_EQ(made.quantityDelta, 2.3456);
    EXPECT_EQ(made.referenceNumber, "PO-0001");
    EXPECT_EQ(made.reason, "Delivery");
    EXPECT_EQ(made.journalEntryId, journal);
    EXPECT_DOUBLE_EQ(movement(1, 0.125).unitCost, 0.13);
    EXPECT_DOUBLE_EQ(movement(1, -0.125).unitCost, -0.13);
}

TEST(StockMovementTest, ValueChangeIsTheSameWhicheverWayStockMoves) {
    struct Case {
        const char* name;
        double quantityDelta;
        double unitCost;
        double value;
    };
    // The value is the size of the movement times the unit cost, rounded to cents; the sign is
    // dropped from the quantity only. So -3 at 2.50 gives 7.50, and -2 at -1.00 gives 2 * -1.00 =
    // -2.00, where a plain product would give +2.00. Code that needs to know which way stock moved
    // must look at quantityDelta.
    const std::vector<Case> cases{
        {"three removed", -3, 2.50, 7.50},
        {"three added", 3, 2.50, 7.50},
        {"nothing moved", 0, 2.50, 0},
        {"half a cent rounds away from zero", -1.5, 0.25, 0.38},
        {"a negative cost gives a negative value", -2, -1.00, -2.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(movement(c.quantityDelta, c.unitCost).totalValueDelta(), c.value);
    }
}

TEST(StockMovementTest, MakeRefusesNumbersThatAreNotFinite) {
    auto badQuantity = StockMovement::make(Uuid::random(), kItemId, "Flour", StockMovementType::saleDelivery,
                                           -kStockInfinity, 2.50, kCreated, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_FALSE(badQuantity.ok());
    EXPECT_EQ(badQuantity.error(), (StockError{StockError::Kind::nonFiniteQuantity, "quantityDelta"}));

    auto badCost = StockMovement::make(Uuid::random(), kItemId, "Flour", StockMovementType::saleDelivery, -3, kStockNaN,
                                       kCreated, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_FALSE(badCost.ok());
    EXPECT_EQ(description(badCost.error()), "unitCost is not a finite amount.");

    auto fine = StockMovement::make(Uuid::random(), kItemId, "Flour", StockMovementType::saleDelivery, 0, 0, kCreated,
                                    std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(fine.ok());
    EXPECT_DOUBLE_EQ(fine->totalValueDelta(), 0);
}

TEST(StockMovementTest, JsonRoundTripAndStoredValues) {
    StockMovement full(kSupplierId, kItemId, "Flour", StockMovementType::spoilageWastage, -1.5, 4.5, kCreated, "ST-7",
                       "Weevils", Uuid::random());
    auto encoded = json::encode(full);
    ASSERT_TRUE(encoded.ok());
    // The stored type is this display text, spaces and slash included, so changing it would leave
    // records already written with it unreadable.
    EXPECT_EQ((*encoded)["type"], "Spoilage / Wastage");
    auto decoded = json::decode<StockMovement>(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, full);

    const StockMovement bare = movement(-1, 1);
    Json bareJson = *json::encode(bare);
    for (const char* key : {"referenceNumber", "reason", "journalEntryId"}) EXPECT_FALSE(bareJson.contains(key));

    // Stored costs are read as they are: no rounding on the way in.
    bareJson["unitCost"] = 1.005;
    auto unrounded = json::decode<StockMovement>(bareJson);
    ASSERT_TRUE(unrounded.ok());
    EXPECT_EQ(unrounded->unitCost, 1.005);
    // A second trip through writer and reader shows that writing does not round either, so a
    // record can be loaded and saved repeatedly without drifting.
    auto again = json::decode<StockMovement>(*json::encode(*unrounded));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->unitCost, 1.005);
}

TEST(StockMovementTest, TypeTextsMustMatchExactly) {
    const Json valid = *json::encode(movement(-1, 1));
    struct Case {
        const char* text;
        bool decodes;
    };
    // The match is on the exact text: a change of case, a trailing space, no spaces around the
    // slash or the enumerator's own name all fail, so nothing may be trimmed or case-folded before
    // the lookup.
    const std::vector<Case> cases{
        {"Sale / Delivery", true},       {"sale / delivery", false},
        {"Sale / Delivery ", false},     {"Sale/Delivery", false},
        {"saleDelivery", false},         {"Stocktake Correction", true},
        {"STOCKTAKE CORRECTION", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json stored = valid;
        stored["type"] = c.text;
        auto decoded = json::decode<StockMovement>(stored);
        EXPECT_EQ(decoded.ok(), c.decodes);
        if (!decoded.ok()) {
            EXPECT_EQ(decoded.error().path, "StockMovement.type");
        }
    }
}

TEST(StockMovementTest, OptionalAndRequiredKeys) {
    const Json valid = *json::encode(StockMovement(Uuid::random(), kItemId, "Flour", StockMovementType::openingStock,
                                                   10, 2, kCreated, "OPEN", "Opening count", Uuid::random()));
    Json withoutReason = valid;
    withoutReason.erase("reason");
    Json nullReason = valid;
    nullReason["reason"] = nullptr;
    // An erased key and an explicit null must read the same. The check on referenceNumber shows
    // that dropping one optional leaves another in place.
    for (const Json& stored : {withoutReason, nullReason}) {
        auto decoded = json::decode<StockMovement>(stored);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded->reason, std::nullopt);
        EXPECT_EQ(decoded->referenceNumber, "OPEN");
    }

    testing::expectRecordCoding<StockMovement>(
        valid, {.required = {"id", "itemId", "itemName", "type", "quantityDelta", "unitCost", "date"},
                .optional = {"referenceNumber", "reason", "journalEntryId"},
                .wrong = {{"journalEntryId", "not-a-uuid"}}});
}

}  // namespace
}  // namespace vorstel
