/*
 * Builds a stock movement, refuses one whose numbers are not finite, and gives the money value of
 * the quantity moved. The constructor rounds the unit cost but tests nothing; `make` builds first
 * and then runs `checkFinite` on the result. The value is worked out from the stored fields, so it
 * uses the rounded cost.
 */
#include "model/StockMovement.h"

#include "kit/Money.h"

#include <cmath>
#include <utility>

namespace vorstel {

StockMovement::StockMovement(Uuid id, Uuid itemId, std::string itemName, StockMovementType type, double quantityDelta,
                             double unitCost, Date date, std::optional<std::string> referenceNumber,
                             std::optional<std::string> reason, std::optional<Uuid> journalEntryId)
    : id(id),
      itemId(itemId),
      itemName(std::move(itemName)),
      type(type),
      quantityDelta(quantityDelta),
      unitCost(roundMoney(unitCost)),
      date(date),
      referenceNumber(std::move(referenceNumber)),
      reason(std::move(reason)),
      journalEntryId(journalEntryId) {}

Result<StockMovement, StockError> StockMovement::make(Uuid id, Uuid itemId, std::string itemName,
                                                      StockMovementType type, double quantityDelta, double unitCost,
                                                      Date date, std::optional<std::string> referenceNumber,
                                                      std::optional<std::string> reason,
                                                      std::optional<Uuid> journalEntryId) {
    StockMovement movement(id, itemId, std::move(itemName), type, quantityDelta, unitCost, date,
                           std::move(referenceNumber), std::move(reason), journalEntryId);
    if (auto checked = movement.checkFinite(); !checked) return makeFailure(checked.error());
    return movement;
}

Result<void, StockError> StockMovement::checkFinite() const {
    // Tested first, so when both numbers are bad the error names quantityDelta.
    if (auto checked = checkFiniteQuantity("quantityDelta", quantityDelta); !checked) return checked;
    return checkFiniteAmount("unitCost", unitCost);
}

// Both -3 and 3 units at 2.50 give 7.50. A caller that needs the direction must read the sign of
// quantityDelta.
double StockMovement::totalValueDelta() const { return roundMoney(std::fabs(quantityDelta) * unitCost); }

}  // namespace vorstel
