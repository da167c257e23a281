/*
 * Joins the books' stock items with the texts typed against them, shows the result as rows and
 * saves it as one stocktake. Typed texts are kept by product id, and counted() is the one place
 * that weighs them against the quantity on hand, for the rows, the save check and the record
 * alike. When a text or the books change, the rows are rebuilt before QML is told, because `empty`
 * reads the row count.
 */
#include "stock/StocktakeModel.h"

#include "kit/NumberText.h"
#include "model/Stocktake.h"
#include "store/stock/StockOperations.h"

namespace vorstel {

StocktakeModel::StocktakeModel(QObject* parent)
    : StockSheetModel(parent), rows_(new RowListModel({"key", "name", "expected", "count", "problem"}, this)) {}

StocktakeModel::StocktakeModel(ScreenServices& services, QObject* parent) : StocktakeModel(parent) {
    setServices(&services);
}

void StocktakeModel::reset() {
    typed_.clear();
    refresh();
}

void StocktakeModel::booksChanged() {
    refresh();
    emit formChanged();
}

StockSheetModel::Reading StocktakeModel::counted(const StockItem& item) const {
    const auto typed = typed_.find(item.id);
    if (typed == typed_.end()) return {item.quantityOnHand, {}};
    return read(typed->second, Figure::quantity, item.quantityOnHand);
}

void StocktakeModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services()) {
        for (const StockItem& item : services()->store().stockItems()) {
            const std::string whole = numbertext::fixed(item.quantityOnHand, 0);
            const auto typed = typed_.find(item.id);
            rows.push_back({{"key", QString::fromStdString(item.id.text())},
                            {"name", QString::fromStdString(item.name)},
                            {"expected", QString::fromStdString("Expected: " + whole + " " + item.unitOfMeasure)},
                            {"count", typed != typed_.end() ? typed->second : QString::fromStdString(whole)},
                            {"problem", counted(item).problem}});
        }
    }
    rows_->setRows(std::move(rows));
}

void StocktakeModel::setCount(const QString& key, const QString& text) {
    const std::optional<Uuid> id = Uuid::parse(key.toStdString());
    if (!id) return;
    const auto typed = typed_.find(*id);
    if (typed != typed_.end() && typed->second == text) return;
    // A first text is stored even when it matches what the field shows: with 2.4 on hand the field
    // shows 2, and typing "2" makes the count 2, no longer 2.4.
    typed_[*id] = text;
    refresh();
    edited();
}

// canSave() tests services() before it calls this, so there is no null check here. all_of is true
// for an empty list, hence the separate test for products.
bool StocktakeModel::ready() const {
    const auto& items = services()->store().stockItems();
    return !items.empty() && std::all_of(items.begin(), items.end(),
                                         [this](const StockItem& item) { return counted(item).value.has_value(); });
}

bool StocktakeModel::save() {
    return runSave([this] {
        std::vector<StocktakeItemRecord> lines;
        // runSave has just passed ready(), which is why each count is dereferenced without a test.
        for (const StockItem& item : services()->store().stockItems())
            lines.emplace_back(Uuid::random(), item.id, item.name, item.quantityOnHand, *counted(item).value,
                               item.purchaseCost, "Physical Stocktake");
        const StocktakeRecord record(Uuid::random(), services()->clock().now(), std::move(lines), std::nullopt);
        return StockOperations(services()->store()).recordStocktake(record);
    });
}

}  // namespace vorstel

#include "moc_StocktakeModel.cpp"
