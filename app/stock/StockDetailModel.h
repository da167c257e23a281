#pragma once
// StockDetailModel: the "Product Details" sheet: one product as it was when the sheet opened, and
// its movements as the books hold them now.
//
// - Set `itemKey` (the product's id) to open it: the card's figures are taken then and kept
//   ("12 Bags" on hand, valuation "$49.20", cost and price with cents, the gross margin "25.5%"),
//   with the book's sign. A key naming no product shows nothing.
// - `movements`, newest first and followed live: `key`, `type` (the movement kind as the books name
//   it, "Purchase Receipt"), `detail` (the reason when there is one, even empty; else the day in the
//   person's locale, "13 Dec 2025"), `quantity` ("+3", "+0" for 0 and 0.4, "-2", "-0" for -0.4) and
//   `added` (the delta is 0 or more: green).
//
// Thread-safety: GUI thread only.

#include "stock/StockSheetModel.h"

#ifndef Q_MOC_RUN
#include "model/StockItem.h"
#endif
#include "shell/RowListModel.h"

namespace vorstel {

class StockDetailModel : public vorstel::StockSheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY itemChanged)
    Q_PROPERTY(QString name READ name NOTIFY itemChanged)
    Q_PROPERTY(QString onHand READ onHand NOTIFY itemChanged)
    Q_PROPERTY(QString valuation READ valuation NOTIFY itemChanged)
    Q_PROPERTY(QString cost READ cost NOTIFY itemChanged)
    Q_PROPERTY(QString price READ price NOTIFY itemChanged)
    Q_PROPERTY(QString margin READ margin NOTIFY itemChanged)
    Q_PROPERTY(vorstel::RowListModel* movements READ movements CONSTANT)

public:
    explicit StockDetailModel(QObject* parent = nullptr);
    explicit StockDetailModel(ScreenServices& services, QObject* parent = nullptr);

    QString itemKey() const { return itemKey_; }
    void setItemKey(const QString& key);
    QString name() const;
    QString onHand() const;
    QString valuation() const;
    QString cost() const;
    QString price() const;
    QString margin() const;
    RowListModel* movements() const { return movements_; }

    // "+3", "-2": a movement's change as a whole number with its sign.
    static QString quantityText(double delta);

signals:
    void itemChanged();

protected:
    void reset() override;
    std::vector<StoreProperty> followed() const override { return {StoreProperty::stockMovements}; }
    void booksChanged() override { refresh(); }

private:
    void take();
    void refresh();
    QString money(double amount) const;

    QString itemKey_;
    std::optional<StockItem> item_;
    RowListModel* movements_;
};

}  // namespace vorstel
