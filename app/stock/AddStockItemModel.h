#pragma once
// AddStockItemModel: the rules of the "New Product" sheet: a product's name, SKU, category and
// unit, its selling and cost prices, the quantity already on hand and its reorder levels.
//
// - A fresh sheet: the category "Products", the unit "Units", the reorder point "5", the target
//   level "20", every other field empty.
// - The fields are set by name (`setField`) and read back from `fields`; the figures' sentences are
//   in `problems` (StockSheetModel says which). Empty figures take 0 for the prices and the
//   starting quantity, 5 for the reorder point and 20 for the target level.
// - "Save" needs a name that is not blank and every figure usable. The item is active, its name,
//   SKU, category and unit trimmed (an emptied category or unit stays empty), its prices rounded
//   to cents; the store appends it and books a starting quantity above 0 as its opening stock.
//
// Thread-safety: GUI thread only.

#include "stock/StockSheetModel.h"

#include <QVariantMap>

namespace vorstel {

class AddStockItemModel : public vorstel::StockSheetModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AddStockItemModel(QObject* parent = nullptr);
    explicit AddStockItemModel(ScreenServices& services, QObject* parent = nullptr);

    // The field names: name, sku, category, unit, salesPrice, purchaseCost, quantity, reorderPoint,
    // targetLevel.
    QVariantMap problems() const override;

    // Adds the product; true when the store took it.
    Q_INVOKABLE bool save();

protected:
    bool ready() const override;
    void reset() override;

private:
    struct Figures;
    Figures figures() const;
};

}  // namespace vorstel
