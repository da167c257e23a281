#pragma once
// Stock movements: one change of one item's quantity on hand, with its kind, unit cost and date.
// A movement is never edited after it is made. Which kind an operation records, the sign it gives
// the quantity and whether it posts to the journal are the recording operation's business: no kind
// fixes any of them here.

#include "kit/Date.h"
#include "kit/EnumRaw.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/StockItem.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

// The raw value is both the stored text and the text shown to the person.
enum class StockMovementType {
    openingStock,
    purchaseReceipt,
    saleDelivery,
    customerReturn,
    supplierReturn,
    manualAdjustment,
    spoilageWastage,
    stocktakeCorrection,
};

template <>
struct EnumRaw<StockMovementType> {
    static constexpr std::array<EnumCase<StockMovementType>, 8> cases{{
        {StockMovementType::openingStock, "Opening Stock"},
        {StockMovementType::purchaseReceipt, "Purchase Receipt"},
        {StockMovementType::saleDelivery, "Sale / Delivery"},
        {StockMovementType::customerReturn, "Customer Return"},
        {StockMovementType::supplierReturn, "Supplier Return"},
        {StockMovementType::manualAdjustment, "Manual Adjustment"},
        {StockMovementType::spoilageWastage, "Spoilage / Wastage"},
        {StockMovementType::stocktakeCorrection, "Stocktake Correction"},
    }};
};

struct StockMovement {
    static constexpr std::string_view codingName = "StockMovement";

    Uuid id;
    Uuid itemId;
    std::string itemName;  // copied from the item when the movement was made
    StockMovementType type = StockMovementType::manualAdjustment;
    double quantityDelta = 0;  // positive adds stock, negative removes it
    double unitCost = 0;       // currency units
    Date date;
    std::optional<std::string> referenceNumber;  // e.g. the purchase-order number
    std::optional<std::string> reason;
    std::optional<Uuid> journalEntryId;

    StockMovement() = default;
    // Rounds the unit cost to cents; the quantity is kept exactly as given.
    StockMovement(Uuid id, Uuid itemId, std::string itemName, StockMovementType type, double quantityDelta,
                  double unitCost, Date date, std::optional<std::string> referenceNumber,
                  std::optional<std::string> reason, std::optional<Uuid> journalEntryId);

    // The constructor, refusing a quantity or unit cost that is not finite.
    static Result<StockMovement, StockError> make(Uuid id, Uuid itemId, std::string itemName, StockMovementType type,
                                                  double quantityDelta, double unitCost, Date date,
                                                  std::optional<std::string> referenceNumber,
                                                  std::optional<std::string> reason,
                                                  std::optional<Uuid> journalEntryId);

    Result<void, StockError> checkFinite() const;

    // |quantityDelta| × unitCost, rounded to cents: the same whichever way the stock moved.
    double totalValueDelta() const;

    bool operator==(const StockMovement&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("itemId", itemId);
        f.required("itemName", itemName);
        f.required("type", type);
        finiteNumber(f, "quantityDelta", quantityDelta);
        finiteNumber(f, "unitCost", unitCost);
        f.required("date", date);
        f.optional("referenceNumber", referenceNumber);
        f.optional("reason", reason);
        f.optional("journalEntryId", journalEntryId);
    }
};

}  // namespace vorstel
