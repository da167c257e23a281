/*
 * Builds stocktake lines and the stocktake that holds them, values the differences and tests the
 * numbers. Values flow upward: a line's discrepancy gives its value in cents, and the stocktake's
 * constructor adds those into the stored total. That total does not follow later changes to the
 * lines. Checking takes the same path, lines first and then the total.
 */
#include "model/Stocktake.h"

#include "kit/Money.h"

#include <fmt/format.h>

#include <utility>

namespace vorstel {

StocktakeItemRecord::StocktakeItemRecord(Uuid id, Uuid itemId, std::string itemName, double expectedQuantity,
                                         double countedQuantity, double unitCost, std::string reason)
    : id(id),
      itemId(itemId),
      itemName(std::move(itemName)),
      expectedQuantity(expectedQuantity),
      countedQuantity(countedQuantity),
      unitCost(unitCost),
      reason(std::move(reason)) {}

Result<StocktakeItemRecord, StockError> StocktakeItemRecord::make(Uuid id, Uuid itemId, std::string itemName,
                                                                  double expectedQuantity, double countedQuantity,
                                                                  double unitCost, std::string reason) {
    StocktakeItemRecord line(id, itemId, std::move(itemName), expectedQuantity, countedQuantity, unitCost,
                             std::move(reason));
    if (auto checked = line.checkFinite(); !checked) return makeFailure(checked.error());
    return line;
}

Result<void, StockError> StocktakeItemRecord::checkFinite() const {
    if (auto checked = checkFiniteQuantity("expectedQuantity", expectedQuantity); !checked) return checked;
    if (auto checked = checkFiniteQuantity("countedQuantity", countedQuantity); !checked) return checked;
    return checkFiniteAmount("unitCost", unitCost);
}

double StocktakeItemRecord::discrepancy() const { return countedQuantity - expectedQuantity; }

// Rounding comes after the multiplication, so small unit costs still count: 100 units over at
// 0.004 come to 0.40, where a cost rounded first would give 0.
double StocktakeItemRecord::discrepancyValue() const { return roundMoney(discrepancy() * unitCost); }

StocktakeRecord::StocktakeRecord(Uuid id, Date date, std::vector<StocktakeItemRecord> items,
                                 std::optional<std::string> notes)
    : id(id), date(date), items(std::move(items)), notes(std::move(notes)) {
    double sum = 0;
    // `this->` matters: the plain name is the constructor's parameter, already moved from above.
    // Surpluses and shortfalls offset each other: lines of -3.75 and 1.25 total -2.50.
    for (const auto& line : this->items) sum += line.discrepancyValue();
    // Rounded again because adding cents as doubles can leave a tiny binary remainder.
    totalVarianceValue = roundMoney(sum);
}

Result<StocktakeRecord, StockError> StocktakeRecord::make(Uuid id, Date date, std::vector<StocktakeItemRecord> items,
                                                          std::optional<std::string> notes) {
    StocktakeRecord stocktake(id, date, std::move(items), std::move(notes));
    if (auto checked = stocktake.checkFinite(); !checked) return makeFailure(checked.error());
    return stocktake;
}

Result<void, StockError> StocktakeRecord::checkFinite() const {
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (auto checked = items[index].checkFinite(); !checked) {
            StockError error = checked.error();
            // Puts the line's position, counted from 0, before the field name the line reported,
            // so a bad cost on the second line reads "items[1].unitCost".
            error.field = fmt::format("items[{}].{}", index, error.field);
            return makeFailure(std::move(error));
        }
    }
    // Tested separately because finite quantities and costs can still multiply or add up beyond
    // the range of a double. A stocktake without lines comes straight here.
    return checkFiniteAmount("totalVarianceValue", totalVarianceValue);
}

}  // namespace vorstel
