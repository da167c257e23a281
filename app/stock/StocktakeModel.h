#pragma once
// StocktakeModel: the rules of the "Stocktake" sheet: one physical count of every product of the
// books, active or not.
//
// - `rows`, one per product in the books' order, followed live while the sheet is open: `key` (the
//   product's id), `name`, `expected` ("Expected: 12 Bags", the quantity on hand as a whole
//   number), `count` (the text typed, else the quantity on hand as a whole number) and `problem`
//   (the sentence under a count that cannot be used).
// - A count typed and emptied again counts as the expected quantity; a product never typed into is
//   counted at exactly its quantity on hand (2.4, not the 2 its field shows).
// - "Save Count" needs at least one product and no refused count. Every product gives a line:
//   expected its quantity on hand at the save, counted as above, its cost price, the reason
//   "Physical Stocktake". The store puts the record first and corrects each product whose count
//   differs by more than 0.001, with one movement each; nothing is posted to the journal.
//
// Thread-safety: GUI thread only.

#include "stock/StockSheetModel.h"

#ifndef Q_MOC_RUN
#include "kit/Uuid.h"
#endif
#include "shell/RowListModel.h"

#include <map>

namespace vorstel {

class StocktakeModel : public vorstel::StockSheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::RowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY formChanged)

public:
    explicit StocktakeModel(QObject* parent = nullptr);
    explicit StocktakeModel(ScreenServices& services, QObject* parent = nullptr);

    RowListModel* rows() const { return rows_; }
    bool empty() const { return rows_->count() == 0; }
    // The text in the count field of the product `key`.
    Q_INVOKABLE void setCount(const QString& key, const QString& text);

    // Records the count; true when the store took it.
    Q_INVOKABLE bool save();

protected:
    bool ready() const override;
    void reset() override;
    std::vector<StoreProperty> followed() const override { return {StoreProperty::stockItems}; }
    void booksChanged() override;

private:
    // The product's count: what was typed, else its quantity on hand.
    Reading counted(const StockItem& item) const;
    void refresh();

    RowListModel* rows_;
    std::map<Uuid, QString> typed_;
};

}  // namespace vorstel
