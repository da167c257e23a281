#pragma once
// Stocktakes: one physical count of stock. Each line sets the quantity the books expected beside the
// quantity counted; the store's stocktake operation adjusts stock from the lines. The total value of
// the differences is worked out once, when the stocktake is made, and stored with it: a decoded
// stocktake keeps the stored total even where it disagrees with its lines.

#include "kit/Date.h"
#include "kit/JsonCoding.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/StockItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct StocktakeItemRecord {
    static constexpr std::string_view codingName = "StocktakeItemRecord";

    Uuid id;
    Uuid itemId;
    std::string itemName;         // copied from the stock item
    double expectedQuantity = 0;  // on hand in the books when the count was taken
    double countedQuantity = 0;
    double unitCost = 0;  // values the difference; kept exactly as given, unlike other stock costs
    std::string reason;   // always present, may be empty

    StocktakeItemRecord() = default;
    StocktakeItemRecord(Uuid id, Uuid itemId, std::string itemName, double expectedQuantity, double countedQuantity,
                        double unitCost, std::string reason);

    // The constructor, refusing a quantity or unit cost that is not finite.
    static Result<StocktakeItemRecord, StockError> make(Uuid id, Uuid itemId, std::string itemName,
                                                        double expectedQuantity, double countedQuantity,
                                                        double unitCost, std::string reason);

    Result<void, StockError> checkFinite() const;

    // countedQuantity − expectedQuantity: negative for a shortfall; not rounded.
    double discrepancy() const;
    // discrepancy × unitCost, rounded to cents.
    double discrepancyValue() const;

    bool operator==(const StocktakeItemRecord&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("itemId", itemId);
        f.required("itemName", itemName);
        finiteNumber(f, "expectedQuantity", expectedQuantity);
        finiteNumber(f, "countedQuantity", countedQuantity);
        finiteNumber(f, "unitCost", unitCost);
        f.required("reason", reason);
    }
};

struct StocktakeRecord {
    static constexpr std::string_view codingName = "StocktakeRecord";

    Uuid id;
    Date date;
    std::vector<StocktakeItemRecord> items;
    std::optional<std::string> notes;
    double totalVarianceValue = 0;  // stored; see the constructor

    StocktakeRecord() = default;
    // Works out totalVarianceValue: the lines' discrepancy values (each already in cents) added in
    // order, the sum rounded to cents; 0 without lines.
    StocktakeRecord(Uuid id, Date date, std::vector<StocktakeItemRecord> items, std::optional<std::string> notes);

    // The constructor, refusing a line whose quantity or unit cost is not finite.
    static Result<StocktakeRecord, StockError> make(Uuid id, Date date, std::vector<StocktakeItemRecord> items,
                                                    std::optional<std::string> notes);

    // Names the first bad value by its line: "items[0].countedQuantity".
    Result<void, StockError> checkFinite() const;

    bool operator==(const StocktakeRecord&) const = default;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("date", date);
        f.required("items", items);
        f.optional("notes", notes);
        finiteNumber(f, "totalVarianceValue", totalVarianceValue);
    }
};

}  // namespace vorstel
