/*
 * Builds a one-line purchase order from a chosen product and three typed texts. The choice is kept
 * as an id and looked up in the store at each use, so a product that leaves the books makes
 * chosen() null and ready() false. Picker rows are the store's items shifted by one, because row 0
 * stands for no product. save() dereferences the product and both figures unchecked and so relies
 * on ready() having held.
 */
#include "stock/NewPurchaseOrderModel.h"

#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "model/PurchaseOrder.h"
#include "store/stock/StockOperations.h"

namespace vorstel {

NewPurchaseOrderModel::NewPurchaseOrderModel(QObject* parent) : StockSheetModel(parent) { reset(); }

NewPurchaseOrderModel::NewPurchaseOrderModel(ScreenServices& services, QObject* parent) : StockSheetModel(parent) {
    setServices(&services);
}

void NewPurchaseOrderModel::reset() {
    fields_ = {{"supplier", QString()}, {"quantity", QStringLiteral("10")}, {"unitCost", QString()}};
    chosenId_.reset();
    // The defaults are set before this return, so the sheet has its three fields even without
    // services or products; front() below needs a list that is not empty.
    if (!services() || services()->store().stockItems().empty()) return;
    const StockItem& first = services()->store().stockItems().front();
    chosenId_ = first.id;
    // From here on this text counts as typed: a cost of 12.345 is ordered at the two-decimal
    // figure shown, and the exact purchase cost is used only if the field is emptied.
    fields_.insert("unitCost", QString::fromStdString(numbertext::fixed(first.purchaseCost, 2)));
}

// The pointer leads into the store's own list, so use it at once and don't keep it across a change
// to the store.
const StockItem* NewPurchaseOrderModel::chosen() const {
    if (!services() || !chosenId_) return nullptr;
    for (const StockItem& item : services()->store().stockItems())
        if (item.id == *chosenId_) return &item;
    return nullptr;
}

QVariantMap NewPurchaseOrderModel::problems() const {
    const StockItem* item = chosen();
    // Without a product an empty unit cost falls back to 0 and shows no sentence; ready() still
    // refuses because it tests the product first.
    return {{"quantity", read(field("quantity"), Figure::orderQuantity, 10).problem},
            {"unitCost", read(field("unitCost"), Figure::cost, item ? item->purchaseCost : 0).problem}};
}

QStringList NewPurchaseOrderModel::products() const {
    QStringList rows{QStringLiteral("Select a product...")};
    if (!services()) return rows;
    const std::string sign = services()->store().moneySign();
    for (const StockItem& item : services()->store().stockItems())
        rows.append(QString::fromStdString(item.name + " (" + moneytext::cents(item.purchaseCost, sign) + ")"));
    return rows;
}

QVariantList NewPurchaseOrderModel::productChoices() const {
    QVariantList choices;
    for (int row = 0; row < products().size(); ++row) choices.append(row);
    return choices;
}

int NewPurchaseOrderModel::productIndex() const {
    if (!services() || !chosenId_) return 0;
    const auto& items = services()->store().stockItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == *chosenId_) return int(i) + 1;
    return 0;
}

void NewPurchaseOrderModel::setProductIndex(int index) {
    if (!services()) return;
    const auto& items = services()->store().stockItems();
    std::optional<Uuid> id;
    // With 3 products, index 3 picks items[2], while 0, 4 or a negative index leaves the id empty
    // and clears the choice.
    if (index >= 1 && std::size_t(index) <= items.size()) id = items[std::size_t(index) - 1].id;
    if (id == chosenId_) return;
    chosenId_ = id;
    edited();
}

bool NewPurchaseOrderModel::hasProducts() const { return services() && !services()->store().stockItems().empty(); }

bool NewPurchaseOrderModel::ready() const {
    const StockItem* item = chosen();
    return item && !field("supplier").isEmpty() && read(field("quantity"), Figure::orderQuantity, 10).value &&
           read(field("unitCost"), Figure::cost, item->purchaseCost).value;
}

bool NewPurchaseOrderModel::save() {
    return runSave([this] {
        const StockItem& item = *chosen();
        const double quantity = *read(field("quantity"), Figure::orderQuantity, 10).value;
        const double unitCost = *read(field("unitCost"), Figure::cost, item.purchaseCost).value;
        StockOperations stock(services()->store());
        // The order is complete before the store is asked to change, so `item` is still valid
        // while it is read.
        const PurchaseOrder order(Uuid::random(), stock.nextPurchaseOrderNumber(), std::nullopt,
                                  text::trimmed(field("supplier").toStdString()), PurchaseOrderStatus::sent,
                                  services()->clock().now(), std::nullopt,
                                  {PurchaseOrderLineItem(Uuid::random(), item.id, item.name, quantity, 0, unitCost)},
                                  std::nullopt, std::nullopt);
        return stock.createPurchaseOrder(order);
    });
}

}  // namespace vorstel

#include "moc_NewPurchaseOrderModel.cpp"
