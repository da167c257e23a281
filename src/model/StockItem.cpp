/*
 * Builds one stock item, tests its numbers and works out its stock flags and profit figures. The
 * constructor rounds the two prices and tests nothing; `make` runs that constructor and then
 * `checkFinite`, so a refused item never reaches the caller. The two free check functions also
 * serve stock movements and stocktake lines, which pass in their own field names. The flags and
 * figures are computed from the current fields on each call, so a changed price or quantity shows
 * at once.
 */
#include "model/StockItem.h"

#include "kit/Money.h"

#include <utility>

namespace vorstel {
namespace {

// Halves go away from zero: 33.25 becomes 332.5, then 333, then 33.3, and -33.25 becomes -33.3.
double roundedToOneDecimal(double value) { return std::round(value * 10.0) / 10.0; }

}  // namespace

std::string description(const StockError& error) {
    switch (error.kind) {
        case StockError::Kind::nonFiniteAmount: return error.field + " is not a finite amount.";
        case StockError::Kind::nonFiniteQuantity: return error.field + " is not a finite quantity.";
    }
    // Reached only by a kind outside the enumeration. The switch has no default label, so a
    // compiler that warns about unhandled enumerators can point here when a kind is added.
    return error.field + " is not a finite number.";
}

Result<void, StockError> checkFiniteAmount(std::string_view field, double value) {
    if (!std::isfinite(value)) return makeFailure(StockError{StockError::Kind::nonFiniteAmount, std::string(field)});
    return {};
}

Result<void, StockError> checkFiniteQuantity(std::string_view field, double value) {
    if (!std::isfinite(value)) return makeFailure(StockError{StockError::Kind::nonFiniteQuantity, std::string(field)});
    return {};
}

StockItem::StockItem(Uuid id, std::string name, std::string sku, std::string category, double salesPrice,
                     double purchaseCost, double quantityOnHand, double reorderPoint, double targetStockLevel,
                     std::string unitOfMeasure, std::optional<Uuid> preferredSupplierId,
                     std::optional<std::string> preferredSupplierName, bool isActive, Date createdAt, Date updatedAt)
    : id(id),
      name(std::move(name)),
      sku(std::move(sku)),
      category(std::move(category)),
      salesPrice(roundMoney(salesPrice)),
      purchaseCost(roundMoney(purchaseCost)),
      quantityOnHand(quantityOnHand),
      reorderPoint(reorderPoint),
      targetStockLevel(targetStockLevel),
      unitOfMeasure(std::move(unitOfMeasure)),
      preferredSupplierId(preferredSupplierId),
      preferredSupplierName(std::move(preferredSupplierName)),
      isActive(isActive),
      createdAt(createdAt),
      updatedAt(updatedAt) {}

Result<StockItem, StockError> StockItem::make(Uuid id, std::string name, std::string sku, std::string category,
                                              double salesPrice, double purchaseCost, double quantityOnHand,
                                              double reorderPoint, double targetStockLevel, std::string unitOfMeasure,
                                              std::optional<Uuid> preferredSupplierId,
                                              std::optional<std::string> preferredSupplierName, bool isActive,
                                              Date createdAt, Date updatedAt) {
    StockItem item(id, std::move(name), std::move(sku), std::move(category), salesPrice, purchaseCost, quantityOnHand,
                   reorderPoint, targetStockLevel, std::move(unitOfMeasure), preferredSupplierId,
                   std::move(preferredSupplierName), isActive, createdAt, updatedAt);
    // The test runs on the built item, so it sees the prices as rounded by the constructor, not as
    // passed in.
    if (auto checked = item.checkFinite(); !checked) return makeFailure(checked.error());
    return item;
}

Result<void, StockError> StockItem::checkFinite() const {
    // Prices are tested before quantities and the first failure ends the search: with a NaN
    // salesPrice and an infinite reorderPoint, only salesPrice is reported. The names match the
    // JSON keys in `coding`.
    for (auto [field, value] : {std::pair{"salesPrice", salesPrice}, std::pair{"purchaseCost", purchaseCost}})
        if (auto checked = checkFiniteAmount(field, value); !checked) return checked;
    for (auto [field, value] : {std::pair{"quantityOnHand", quantityOnHand}, std::pair{"reorderPoint", reorderPoint},
                                std::pair{"targetStockLevel", targetStockLevel}})
        if (auto checked = checkFiniteQuantity(field, value); !checked) return checked;
    return {};
}

// Reaching the reorder point already counts: 5 on hand with a reorder point of 5 is low. This is
// independent of `isOutOfStock`: 0.0005 on hand with a reorder point of 0 is out of stock but not
// low.
bool StockItem::isLowStock() const { return quantityOnHand <= reorderPoint; }

bool StockItem::isOutOfStock() const { return quantityOnHand <= 0.001; }

// The sign of the quantity carries through: -2 on hand at 3.50 values at -7.00.
double StockItem::totalValuation() const { return roundMoney(quantityOnHand * purchaseCost); }

double StockItem::unitGrossProfit() const { return roundMoney(salesPrice - purchaseCost); }

double StockItem::grossMarginPercentage() const {
    // Guards the division below. Written as a negated test so that a NaN price, which fails every
    // comparison, also gives 0.
    if (!(salesPrice > 0)) return 0;
    // Sold at 12.00 and bought at 8.00 gives 4.00 ÷ 12.00 × 100, so 33.3. A cost above the price
    // gives a negative margin: 8.00 against 10.00 is -25.0.
    return roundedToOneDecimal(unitGrossProfit() / salesPrice * 100.0);
}

}  // namespace vorstel
