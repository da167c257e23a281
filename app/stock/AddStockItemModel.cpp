/*
 * Turns the texts typed into the sheet into one StockItem and hands it to the store. reset() fills
 * the starting texts and figures() parses the five numeric ones. problems(), ready() and save()
 * each parse them afresh through figures(), so the sentences shown, the condition for saving and
 * the saved item follow the same ranges and fallbacks. save() dereferences the parsed figures
 * unchecked and so relies on ready() having held.
 */
#include "stock/AddStockItemModel.h"

#include "kit/Text.h"
#include "model/StockItem.h"
#include "store/stock/StockOperations.h"

namespace vorstel {

struct AddStockItemModel::Figures {
    Reading salesPrice;
    Reading purchaseCost;
    Reading quantity;
    Reading reorderPoint;
    Reading targetLevel;

    // Tests whether a value is present, not whether it is non-zero: a price or count of 0 is
    // usable, and only a refused text leaves an optional empty.
    bool usable() const {
        return salesPrice.value && purchaseCost.value && quantity.value && reorderPoint.value && targetLevel.value;
    }
};

AddStockItemModel::AddStockItemModel(QObject* parent) : StockSheetModel(parent) { reset(); }

// No reset() here because setServices() runs it once the services are in place.
AddStockItemModel::AddStockItemModel(ScreenServices& services, QObject* parent) : StockSheetModel(parent) {
    setServices(&services);
}

void AddStockItemModel::reset() {
    fields_ = {{"name", QString()},
               {"sku", QString()},
               {"category", QStringLiteral("Products")},
               {"unit", QStringLiteral("Units")},
               {"salesPrice", QString()},
               {"purchaseCost", QString()},
               {"quantity", QString()},
               {"reorderPoint", QStringLiteral("5")},
               {"targetLevel", QStringLiteral("20")}};
}

// The fallbacks 5 and 20 repeat the texts reset() starts with, so an emptied reorder point means
// the same as an untouched one; change both together.
AddStockItemModel::Figures AddStockItemModel::figures() const {
    return {read(field("salesPrice"), Figure::price, 0), read(field("purchaseCost"), Figure::price, 0),
            read(field("quantity"), Figure::quantity, 0), read(field("reorderPoint"), Figure::quantity, 5),
            read(field("targetLevel"), Figure::quantity, 20)};
}

QVariantMap AddStockItemModel::problems() const {
    const Figures f = figures();
    return {{"salesPrice", f.salesPrice.problem},
            {"purchaseCost", f.purchaseCost.problem},
            {"quantity", f.quantity.problem},
            {"reorderPoint", f.reorderPoint.problem},
            {"targetLevel", f.targetLevel.problem}};
}

bool AddStockItemModel::ready() const { return !text::isBlank(field("name").toStdString()) && figures().usable(); }

bool AddStockItemModel::save() {
    return runSave([this] {
        const Figures f = figures();
        // Read once so that both dates of the new item are equal.
        const Date now = services()->clock().now();
        auto trimmed = [this](const char* name) {
            return text::trimmed(field(QString::fromLatin1(name)).toStdString());
        };
        const StockItem item(Uuid::random(), trimmed("name"), trimmed("sku"), trimmed("category"), *f.salesPrice.value,
                             *f.purchaseCost.value, *f.quantity.value, *f.reorderPoint.value, *f.targetLevel.value,
                             trimmed("unit"), std::nullopt, std::nullopt, true, now, now);
        return StockOperations(services()->store()).addStockItem(item);
    });
}

}  // namespace vorstel

#include "moc_AddStockItemModel.cpp"
