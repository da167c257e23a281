#pragma once
// Stock items: one product a business keeps in stock, with its prices, quantity on hand and reorder
// levels. The item is a value; the store replaces it with changed copies and sets `updatedAt`
// itself. Valuing the whole stock and reorder advice belong to the stock engine; the figures here
// are those of one item, worked out on every read.
//
// Also here: what every stock record refuses (numbers that are not finite) and how the stock
// records read their numbers from JSON.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// The two ways of valuing stock. No record of the books stores one.
enum class ValuationMethod { averageCost, fifo };

template <>
struct EnumRaw<ValuationMethod> {
    static constexpr std::array<EnumCase<ValuationMethod>, 2> cases{{
        {ValuationMethod::averageCost, "Weighted Average Cost"},
        {ValuationMethod::fifo, "FIFO"},
    }};
};

// Why a stock record, or a figure asked of the stock engine, was refused. The records' plain
// constructors take any number; `make` and `checkFinite` are where callers holding outside input
// (a typed figure, an assistant's proposal) learn that a value cannot enter the books.
struct StockError {
    enum class Kind {
        nonFiniteAmount,    // a price or cost is NaN or infinite
        nonFiniteQuantity,  // a quantity or stock level is NaN or infinite
    };
    Kind kind = Kind::nonFiniteAmount;
    std::string field;  // the key of the refused value: "purchaseCost", "lineItems[1].unitCost"

    bool operator==(const StockError&) const = default;
};

// "purchaseCost is not a finite amount." / "quantityOnHand is not a finite quantity."
std::string description(const StockError& error);

// The first value of a record that is not finite, as an error; success when all are finite.
Result<void, StockError> checkFiniteAmount(std::string_view field, double value);
Result<void, StockError> checkFiniteQuantity(std::string_view field, double value);

// A number field of a stock record. JSON text cannot carry NaN or infinities, but a document built
// in memory can; decoding refuses them so that no such value enters the books that way.
template <class Fields>
void finiteNumber(Fields& f, std::string_view key, double& value) {
    f.required(key, value);
    if constexpr (Fields::decoding) {
        if (!std::isfinite(value)) f.fail(key, "not a finite number");
    }
}

struct StockItem {
    static constexpr std::string_view codingName = "StockItem";

    Uuid id;
    std::string name;
    std::string sku;
    std::string category;
    double salesPrice = 0;    // currency units, one unit sold
    double purchaseCost = 0;  // currency units, one unit bought
    double quantityOnHand = 0;
    double reorderPoint = 0;  // at or below this the item is low
    double targetStockLevel = 0;
    std::string unitOfMeasure;
    std::optional<Uuid> preferredSupplierId;
    std::optional<std::string> preferredSupplierName;
    bool isActive = true;
    Date createdAt;
    Date updatedAt;

    StockItem() = default;
    // Rounds the two prices to cents; quantities and levels are kept exactly as given.
    StockItem(Uuid id, std::string name, std::string sku, std::string category, double salesPrice, double purchaseCost,
              double quantityOnHand, double reorderPoint, double targetStockLevel, std::string unitOfMeasure,
              std::optional<Uuid> preferredSupplierId, std::optional<std::string> preferredSupplierName, bool isActive,
              Date createdAt, Date updatedAt);

    // The constructor, refusing a price, quantity or level that is not finite.
    static Result<StockItem, StockError> make(Uuid id, std::string name, std::string sku, std::string category,
                                              double salesPrice, double purchaseCost, double quantityOnHand,
                                              double reorderPoint, double targetStockLevel, std::string unitOfMeasure,
                                              std::optional<Uuid> preferredSupplierId,
                                              std::optional<std::string> preferredSupplierName, bool isActive,
                                              Date createdAt, Date updatedAt);

    Result<void, StockError> checkFinite() const;

    // quantityOnHand <= reorderPoint.
    bool isLowStock() const;
    // quantityOnHand <= 0.001: a thousandth of a unit left counts as none.
    bool isOutOfStock() const;
    // quantityOnHand × purchaseCost, rounded to cents.
    double totalValuation() const;
    // salesPrice − purchaseCost, rounded to cents.
    double unitGrossProfit() const;
    // unitGrossProfit ÷ salesPrice × 100 to one decimal; 0 when the sales price is not above 0.
    double grossMarginPercentage() const;

    bool operator==(const StockItem&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("name", name);
        f.required("sku", sku);
        f.required("category", category);
        finiteNumber(f, "salesPrice", salesPrice);
        finiteNumber(f, "purchaseCost", purchaseCost);
        finiteNumber(f, "quantityOnHand", quantityOnHand);
        finiteNumber(f, "reorderPoint", reorderPoint);
        finiteNumber(f, "targetStockLevel", targetStockLevel);
        f.required("unitOfMeasure", unitOfMeasure);
        f.optional("preferredSupplierId", preferredSupplierId);
        f.optional("preferredSupplierName", preferredSupplierName);
        f.required("isActive", isActive);
        f.required("createdAt", createdAt);
        f.required("updatedAt", updatedAt);
    }
};

}  // namespace vorstel
