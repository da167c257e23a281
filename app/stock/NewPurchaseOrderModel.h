#pragma once
// NewPurchaseOrderModel: the rules of the "New Purchase Order" sheet: one product ordered from a
// supplier whose name is typed.
//
// - A fresh sheet chooses the first product of the books and fills its cost price with two decimals
//   ("12.50"); the quantity reads "10"; the supplier is empty. With no products nothing is chosen.
// - `products` lists "Select a product..." (no product) and then every product of the books,
//   inactive ones too, as "Beans ($12.50)"; `productIndex` is the chosen row. Choosing another
//   product changes only the choice: the unit cost text stays as it was.
// - Fields by name (`setField`: supplier, quantity, unitCost), sentences in `problems`. An empty
//   quantity orders 10, an empty unit cost takes the product's cost price.
// - "Create PO" needs a supplier (as typed: spaces count), a product still in the books and usable
//   figures. The order takes the next order number (StockOperations::nextPurchaseOrderNumber), the
//   trimmed supplier without a link to a contact, status sent, dated now, one line with nothing
//   received and its unit cost in cents; the store puts it first. No stock moves until it is
//   received.
//
// Thread-safety: GUI thread only.

#include "stock/StockSheetModel.h"

#ifndef Q_MOC_RUN
#include "kit/Uuid.h"
#endif

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vorstel {

class NewPurchaseOrderModel : public vorstel::StockSheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList products READ products NOTIFY formChanged)
    Q_PROPERTY(QVariantList productChoices READ productChoices NOTIFY formChanged)
    Q_PROPERTY(int productIndex READ productIndex WRITE setProductIndex NOTIFY formChanged)
    Q_PROPERTY(bool hasProducts READ hasProducts NOTIFY formChanged)

public:
    explicit NewPurchaseOrderModel(QObject* parent = nullptr);
    explicit NewPurchaseOrderModel(ScreenServices& services, QObject* parent = nullptr);

    QVariantMap problems() const override;

    QStringList products() const;
    // The rows' indexes, 0 to the number of products: what the picker chooses among.
    QVariantList productChoices() const;
    // 0 for "Select a product...", else the product's place in the books plus one; 0 too when the
    // chosen product has left the books.
    int productIndex() const;
    void setProductIndex(int index);
    bool hasProducts() const;

    // Raises the order; true when the store took it.
    Q_INVOKABLE bool save();

protected:
    bool ready() const override;
    void reset() override;
    std::vector<StoreProperty> followed() const override { return {StoreProperty::stockItems}; }

private:
    const StockItem* chosen() const;
    std::optional<Uuid> chosenId_;
};

}  // namespace vorstel
