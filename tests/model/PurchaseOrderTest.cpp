/*
 * Checks the arithmetic and the JSON form of purchase orders and stocktakes, which share the rule
 * that line values are rounded to cents before they are added. Small builders supply lines and
 * records with the identity fields filled in, so each case shows just its numbers. Records come
 * into being in three ways that treat numbers differently: constructors work out or round derived
 * values, make refuses numbers that are not finite, and decoding keeps finite stored numbers as
 * they are. Several tests set one route against another to keep those differences in place.
 */
#include "model/PurchaseOrder.h"
#include "model/Stocktake.h"

#include "kit/JsonCoding.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

constexpr double kOrderNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kOrderInfinity = std::numeric_limits<double>::infinity();

// The parse result is dereferenced without a check, so these texts must stay well-formed
// identifiers.
const Uuid kFlourId = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Uuid kSugarId = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const Date kOrdered = Date::fromReferenceSeconds(700000000);

// Goes through the constructor, which rounds the unit cost to cents but takes a quantity that is
// not finite; the make tests rely on that to prepare bad lines. The random id means two calls with
// the same numbers give different lines.
PurchaseOrderLineItem line(double ordered, double received, double unitCost) {
    return PurchaseOrderLineItem(Uuid::random(), kFlourId, "Flour", ordered, received, unitCost);
}

// Optional fields are left empty, which the JSON tests use to see which keys are dropped.
PurchaseOrder order(std::vector<PurchaseOrderLineItem> lines) {
    return PurchaseOrder(Uuid::random(), "PO-0001", std::nullopt, "Mill Co", PurchaseOrderStatus::sent, kOrdered,
                         std::nullopt, std::move(lines), std::nullopt, std::nullopt);
}

// Expected comes before counted. Swapping them still compiles and flips the sign of the
// discrepancy.
StocktakeItemRecord count(double expected, double counted, double unitCost) {
    return StocktakeItemRecord(Uuid::random(), kFlourId, "Flour", expected, counted, unitCost, "Shelf count");
}

// ---- Purchase orders ----------------------------------------------------------------------------

TEST(PurchaseOrderTest, LineFigures) {
    struct Case {
        const char* name;
        double ordered;
        double received;
        double unitCost;
        double total;
        bool fullyReceived;
    };
    // The total is ordered quantity times unit cost, rounded to cents: 10 at 1.25 is 12.50
    // although 4 arrived, and 0.5 at 0.05 is 0.025, which becomes 0.03. A line is fully received
    // once received reaches ordered, without tolerance, so 9.999 of 10 is not enough while 0 of 0
    // is.
    const std::vector<Case> cases{
        {"ordered quantity counts, not received", 10, 4, 1.25, 12.50, false},
        {"more received than ordered", 10, 12, 1.00, 10.00, true},
        {"just short", 10, 9.999, 1.00, 10.00, false},
        {"exactly received", 10, 10, 0.99, 9.90, true},
        {"half a cent rounds away from zero", 0.5, 0, 0.05, 0.03, false},
        {"nothing ordered", 0, 0, 3.00, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseOrderLineItem subject = line(c.ordered, c.received, c.unitCost);
        EXPECT_DOUBLE_EQ(subject.lineTotal(), c.total);
        EXPECT_EQ(subject.isFullyReceived(), c.fullyReceived);
    }
}

TEST(PurchaseOrderTest, TotalsAddLinesAlreadyInCents) {
    // The lines are 2 × 1.25 = 2.50 and 3 × 0.99 = 2.97, together 5.47. Units are added
    // separately: 2 + 3 ordered and 0 + 1 received.
    const PurchaseOrder mixed = order({line(2, 0, 1.25), line(3, 1, 0.99)});
    EXPECT_DOUBLE_EQ(mixed.totalAmount(), 5.47);
    EXPECT_DOUBLE_EQ(mixed.totalUnitsOrdered(), 5);
    EXPECT_DOUBLE_EQ(mixed.totalUnitsReceived(), 1);

    // Each 0.025 line is 0.03; rounding the unrounded sum 0.075 instead would give 0.08.
    const PurchaseOrder halves = order({line(0.5, 0.25, 0.05), line(0.5, 0.25, 0.05), line(0.5, 0, 0.05)});
    EXPECT_DOUBLE_EQ(halves.lineItems[0].lineTotal(), 0.03);
    EXPECT_DOUBLE_EQ(halves.totalAmount(), 0.09);
    // Quantities are added as they stand, fractions included: three halves ordered make 1.5, and
    // two quarters received make 0.5.
    EXPECT_DOUBLE_EQ(halves.totalUnitsOrdered(), 1.5);
    EXPECT_DOUBLE_EQ(halves.totalUnitsReceived(), 0.5);
}

TEST(PurchaseOrderTest, Completeness) {
    const PurchaseOrder empty = order({});
    // An order without lines is not complete, even though a check that all lines are received
    // would hold trivially for an empty list. It needs a case of its own.
    EXPECT_FALSE(empty.isComplete());
    EXPECT_EQ(empty.totalAmount(), 0);
    EXPECT_EQ(empty.totalUnitsOrdered(), 0);
    EXPECT_EQ(empty.totalUnitsReceived(), 0);

    EXPECT_TRUE(order({line(10, 12, 1), line(3, 3, 2)}).isComplete());
    // A surplus on one line can't make up for a shortage on another. Here 21.999 units arrived
    // against 20 ordered, so comparing the order's totals would wrongly call it complete.
    EXPECT_FALSE(order({line(10, 12, 1), line(10, 9.999, 2)}).isComplete());
    EXPECT_FALSE(order({line(10, 0, 1), line(3, 3, 2)}).isComplete());
}

TEST(PurchaseOrderTest, LineRoundsUnitCostButOrderKeepsLinesAsGiven) {
    const PurchaseOrderLineItem rounded = line(1, 0, 0.125);
    EXPECT_DOUBLE_EQ(rounded.unitCost, 0.13);
    // Quantities are compared exactly because they must not be rounded: 2.3456 keeps its four
    // decimals, while the cost above goes from 0.125 to 0.13.
    EXPECT_EQ(line(2.3456, 1.2345, 1).quantityOrdered, 2.3456);
    EXPECT_EQ(line(2.3456, 1.2345, 1).quantityReceived, 1.2345);

    // A line holding an unrounded cost (as decoded) keeps it inside a new order.
    PurchaseOrderLineItem stored = line(1, 0, 1);
    // Writing to the field bypasses the constructor's rounding. The order must then leave the line
    // alone, or building one from decoded lines would change their costs.
    stored.unitCost = 0.125;
    const PurchaseOrder kept = order({stored});
    EXPECT_EQ(kept.lineItems[0].unitCost, 0.125);
}

TEST(PurchaseOrderTest, MakeRefusesNumbersThatAreNotFinite) {
    auto badLine = PurchaseOrderLineItem::make(Uuid::random(), kFlourId, "Flour", 2, 0, kOrderNaN);
    ASSERT_FALSE(badLine.ok());
    // The error tells amounts from quantities: a bad unit cost is a nonFiniteAmount, a bad ordered
    // or received figure a nonFiniteQuantity. The second part names the field.
    EXPECT_EQ(badLine.error(), (StockError{StockError::Kind::nonFiniteAmount, "unitCost"}));

    auto badOrdered = PurchaseOrderLineItem::make(Uuid::random(), kFlourId, "Flour", kOrderInfinity, 0, 1);
    ASSERT_FALSE(badOrdered.ok());
    EXPECT_EQ(description(badOrdered.error()), "quantityOrdered is not a finite quantity.");

    // The bad line was built by the constructor, so the order's make has to check its lines again.
    // The first line is fine, which is why the path points to lineItems[1].
    auto badOrder =
        PurchaseOrder::make(Uuid::random(), "PO-0002", std::nullopt, "Mill Co", PurchaseOrderStatus::draft, kOrdered,
                            std::nullopt, {line(1, 0, 1), line(1, kOrderNaN, 1)}, std::nullopt, std::nullopt);
    ASSERT_FALSE(badOrder.ok());
    EXPECT_EQ(badOrder.error(), (StockError{StockError::Kind::nonFiniteQuantity, "lineItems[1].quantityReceived"}));
    EXPECT_EQ(description(badOrder.error()), "lineItems[1].quantityReceived is not a finite quantity.");

    // An empty list of lines is accepted by make; such an order is merely not complete.
    auto fine = PurchaseOrder::make(Uuid::random(), "PO-0003", std::nullopt, "Mill Co", PurchaseOrderStatus::draft,
                                    kOrdered, std::nullopt, {}, std::nullopt, std::nullopt);
    ASSERT_TRUE(fine.ok());
    EXPECT_FALSE(fine->isComplete());
}

TEST(PurchaseOrderTest, JsonRoundTrip) {
    // All optional fields are set, so the comparison after decoding covers them too. The delivery
    // date lies 604,800 seconds, or seven days, after the order date.
    const PurchaseOrder full(Uuid::random(), "PO-0042", kSugarId, "Mill Co", PurchaseOrderStatus::partiallyReceived,
                             kOrdered, kOrdered.addingSeconds(86400 * 7), {line(2, 1, 1.25), line(3, 0, 0.99)},
                             "Call before delivery", Uuid::random());
    auto encoded = json::encode(full);
    ASSERT_TRUE(encoded.ok()) << encoded.error().description();
    EXPECT_EQ((*encoded)["status"], "Partially Received");
    EXPECT_EQ((*encoded)["lineItems"].size(), 2u);
    auto decoded = json::decode<PurchaseOrder>(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, full);

    const Json bare = *json::encode(order({}));
    // An absent optional leaves no key behind, not even one holding null. The list of lines is
    // different: it is written as an array even when empty, because reading requires it.
    for (const char* key : {"supplierId", "expectedDeliveryDate", "notes", "supplierBillInvoiceId"})
        EXPECT_FALSE(bare.contains(key)) << key;
    EXPECT_TRUE(bare["lineItems"].is_array());
}

TEST(PurchaseOrderTest, Decoding) {
    const Json valid = *json::encode(order({line(2, 1, 1.25), line(3, 0, 0.99)}));
    const PurchaseOrder full(Uuid::random(), "PO-0042", kSugarId, "Mill Co", PurchaseOrderStatus::partiallyReceived,
                             kOrdered, kOrdered.addingSeconds(86400 * 7), {line(2, 1, 1.25), line(3, 0, 0.99)},
                             "Call before delivery", Uuid::random());
    // The required paths reach into the second line, so a missing key inside a line counts as much
    // as one at the top. Status must be the stored text: "draft" is refused because "Draft" is
    // what is written, and "partiallyReceived" is the name in code.
    testing::expectRecordCoding<PurchaseOrder>(
        *json::encode(full),
        {.required = {"id", "poNumber", "supplierName", "status", "orderDate", "lineItems", "lineItems[1].id",
                      "lineItems[1].itemId", "lineItems[1].itemName", "lineItems[1].quantityOrdered",
                      "lineItems[1].quantityReceived", "lineItems[1].unitCost"},
         .optional = {"supplierId", "expectedDeliveryDate", "notes", "supplierBillInvoiceId"},
         .wrong = {{"status", "draft"},
                   {"status", "partiallyReceived"},
                   {"lineItems[0].itemId", "flour"},
                   {"lineItems[0].quantityReceived", kOrderNaN},
                   {"orderDate", "yesterday"}}});

    Json unrounded = valid;
    unrounded["lineItems"][0]["unitCost"] = 0.125;
    auto decoded = json::decode<PurchaseOrder>(unrounded);
    ASSERT_TRUE(decoded.ok());
    // The constructor would have made this 0.13. Reading keeps 0.125, so loading a stored order
    // and saving it again doesn't alter its costs.
    EXPECT_EQ(decoded->lineItems[0].unitCost, 0.125);
}

// ---- Stocktakes ---------------------------------------------------------------------------------

TEST(StocktakeTest, LineDiscrepancies) {
    struct Case {
        const char* name;
        double expected;
        double counted;
        double unitCost;
        double discrepancy;
        double value;
    };
    // The discrepancy is counted minus expected, so a shortage is negative: 8 - 10 = -2, worth
    // -5.00 at 2.50. The value is rounded to cents, with halves going away from zero on the
    // negative side as well: -0.5 × 0.25 = -0.125 becomes -0.13. Negative stock in the books is
    // valid input, and 0 - (-3) gives a surplus of 3.
    const std::vector<Case> cases{
        {"shortfall", 10, 8, 2.50, -2, -5.00},
        {"surplus", 5, 6, 1.20, 1, 1.20},
        {"as expected", 4, 4, 9.99, 0, 0},
        {"half a cent short rounds away from zero", 1, 0.5, 0.25, -0.5, -0.13},
        {"negative books quantity", -3, 0, 1.00, 3, 3.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StocktakeItemRecord subject = count(c.expected, c.counted, c.unitCost);
        EXPECT_DOUBLE_EQ(subject.discrepancy(), c.discrepancy);
        EXPECT_DOUBLE_EQ(subject.discrepancyValue(), c.value);
    }
}

TEST(StocktakeTest, TotalVarianceIsWorkedOutAtCreation) {
    const StocktakeRecord two(Uuid::random(), kOrdered, {count(10, 8, 2.50), count(5, 6, 1.20)}, "Year end");
    // The shortage of 2 × 2.50 and the surplus of 1 × 1.20 offset each other: -5.00 + 1.20 =
    // -3.80. The total is a stored field, set when the record is constructed.
    EXPECT_DOUBLE_EQ(two.totalVarianceValue, -3.80);

    const StocktakeRecord none(Uuid::random(), kOrdered, {}, std::nullopt);
    EXPECT_EQ(none.totalVarianceValue, 0);

    // Lines rounded first: three half-cent shortfalls are -0.03 each, -0.09 in all (not -0.08).
    const StocktakeRecord halves(Uuid::random(), kOrdered,
                                 {count(1, 0.5, 0.05), count(1, 0.5, 0.05), count(1, 0.5, 0.05)}, std::nullopt);
    EXPECT_DOUBLE_EQ(halves.totalVarianceValue, -0.09);
}

TEST(StocktakeTest, LineKeepsUnitCostUnroundedUnlikeOrderLines) {
    // The two kinds of line differ here: a count keeps 0.125 while an order line rounds it to
    // 0.13. Sharing one constructor rule between them would break one of these expectations.
    EXPECT_EQ(count(1, 2, 0.125).unitCost, 0.125);
    EXPECT_DOUBLE_EQ(line(1, 0, 0.125).unitCost, 0.13);
}

TEST(StocktakeTest, DecodedStocktakeKeepsItsStoredTotal) {
    const StocktakeRecord made(Uuid::random(), kOrdered, {count(10, 8, 2.50), count(5, 6, 1.20)}, std::nullopt);
    Json stored = *json::encode(made);
    EXPECT_FALSE(stored.contains("notes"));
    EXPECT_EQ(stored["totalVarianceValue"], -3.8);

    auto roundTrip = json::decode<StocktakeRecord>(stored);
    ASSERT_TRUE(roundTrip.ok()) << roundTrip.error().description();
    EXPECT_EQ(*roundTrip, made);

    // This figure contradicts the lines, which add up to -3.80, and has three decimals. Decoding
    // must neither recompute nor round it, so a stored stocktake keeps the total it was saved
    // with.
    stored["totalVarianceValue"] = 123.456;
    auto disagreeing = json::decode<StocktakeRecord>(stored);
    ASSERT_TRUE(disagreeing.ok());
    EXPECT_EQ(disagreeing->totalVarianceValue, 123.456);
}

TEST(StocktakeTest, Decoding) {
    const Json valid = *json::encode(StocktakeRecord(Uuid::random(), kOrdered, {count(10, 8, 2.50)}, "Counted twice"));
    // Notes may be missing, but each item's reason may not. An object in place of the items array
    // is refused even though it is empty.
    testing::expectRecordCoding<StocktakeRecord>(
        valid, {.required = {"id", "date", "items", "totalVarianceValue", "items[0].id", "items[0].itemId",
                             "items[0].itemName", "items[0].expectedQuantity", "items[0].countedQuantity",
                             "items[0].unitCost", "items[0].reason"},
                .optional = {"notes"},
                .wrong = {{"totalVarianceValue", kOrderInfinity}, {"items", Json::object()}}});

    Json emptyReason = valid;
    // The reason key is required, its content is not: an empty text decodes and stays empty.
    emptyReason["items"][0]["reason"] = "";
    auto decoded = json::decode<StocktakeRecord>(emptyReason);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(decoded->items[0].reason, "");
}

TEST(StocktakeTest, MakeRefusesNumbersThatAreNotFinite) {
    auto badLine = StocktakeItemRecord::make(Uuid::random(), kFlourId, "Flour", 10, kOrderNaN, 2.50, "Recount");
    ASSERT_FALSE(badLine.ok());
    EXPECT_EQ(badLine.error(), (StockError{StockError::Kind::nonFiniteQuantity, "countedQuantity"}));

    auto badStocktake =
        StocktakeRecord::make(Uuid::random(), kOrdered, {count(1, 1, 1), count(1, 1, kOrderInfinity)}, std::nullopt);
    ASSERT_FALSE(badStocktake.ok());
    // The infinite cost gets through the item's constructor and is caught by the stocktake's make,
    // which puts items[1] before the field name. Unit cost is reported as an amount, unlike the
    // counted quantity above.
    EXPECT_EQ(description(badStocktake.error()), "items[1].unitCost is not a finite amount.");

    auto fine = StocktakeRecord::make(Uuid::random(), kOrdered, {count(10, 8, 2.50)}, std::nullopt);
    ASSERT_TRUE(fine.ok());
    // A stocktake built through make gets its total worked out just as with the constructor: (8 -
    // 10) × 2.50 = -5.00.
    EXPECT_DOUBLE_EQ(fine->totalVarianceValue, -5.00);
}

}  // namespace
}  // namespace vorstel
