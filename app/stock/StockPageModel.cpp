/*
 * Fills the screen's three lists and header figures from the store and passes the receiving of an
 * order to StockOperations. setServices() subscribes to the store, and a change to a followed
 * property runs refresh(), which rebuilds all the lists and then announces the figures. The tab
 * and search shape the item list alone, so changing them runs just refreshItems(). The header
 * figures are not cached: their getters compute them from the store at each read.
 */
#include "stock/StockPageModel.h"

#include "engines/StockEngine.h"
#include "engines/TaxEngine.h"
#include "figures/StockFigures.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "schedule/ScheduleEntryForm.h"
#include "shell/MoneyText.h"
#include "store/stock/StockOperations.h"

#include <algorithm>
#include <map>

namespace vorstel {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Whether `text` holds `needle`, both lower-cased already.
bool holds(const std::string& text, const QString& needle) { return q(text).toLower().contains(needle); }

}  // namespace

StockPageModel::StockPageModel(QObject* parent)
    : QObject(parent),
      items_(
          new RowListModel({"key", "name", "badge", "badgeColor", "badgeFill", "detail", "quantity", "value"}, this)),
      orders_(new RowListModel({"key", "number", "supplier", "status", "units", "total", "receivable"}, this)),
      profits_(new RowListModel({"key", "name", "sales", "profit", "margin", "marginGood"}, this)) {}

// Delegates so that the three lists exist before setServices() fills them.
StockPageModel::StockPageModel(ScreenServices& services, QObject* parent) : StockPageModel(parent) {
    setServices(&services);
}

// Giving the same services again does nothing; to start afresh they must first be set to null or
// to another object. With null, the closing refresh() empties the lists and the counts read 0.
void StockPageModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    // Drops the subscription to the previous services, which would otherwise go on refreshing this
    // page. On the first call there is no connection yet and this has no effect.
    QObject::disconnect(watch_);
    tab_ = 0;
    search_.clear();
    problem_.clear();
    if (services_) {
        // The business is followed as well as the stock because totalValue() takes its sign from
        // the business's country.
        watch_ = services_->bridge().onChange(this,
                                              {StoreProperty::stockItems, StoreProperty::stockMovements,
                                               StoreProperty::purchaseOrders, StoreProperty::currentBusiness},
                                              [this] { refresh(); });
    }
    emit servicesChanged();
    emit tabChanged();
    emit searchChanged();
    emit problemChanged();
    refresh();
}

void StockPageModel::setTab(int tab) {
    // A tab outside 0 to 3 is ignored and the current one stays.
    if (tab < 0 || tab > 3 || tab == tab_) return;
    tab_ = tab;
    emit tabChanged();
    refreshItems();
}

void StockPageModel::setSearch(const QString& search) {
    if (search == search_) return;
    search_ = search;
    emit searchChanged();
    refreshItems();
}

QString StockPageModel::totalValue() const {
    if (!services_) return {};
    const AccountingStore& store = services_->store();
    // This sign comes from the country's tax system, whereas the rows take theirs from
    // moneySign().
    const CountryTaxSystem system = TaxEngine::currentSystem(store.currentBusiness().country);
    return briefMoneyText(StockFigures(store).totalStockValuation(), services_->localeId(),
                          TaxEngine::displaySign(system));
}

int StockPageModel::activeItems() const {
    if (!services_) return 0;
    const auto& items = services_->store().stockItems();
    return int(std::count_if(items.begin(), items.end(), [](const StockItem& item) { return item.isActive; }));
}

int StockPageModel::lowStock() const {
    return services_ ? int(StockFigures(services_->store()).lowStockItemsCount()) : 0;
}
int StockPageModel::openOrders() const {
    return services_ ? int(StockFigures(services_->store()).pendingPOCount()) : 0;
}

QString StockPageModel::itemsTab() const {
    // Counts the whole list, not filteredItems(), so the label doesn't shrink while a search is
    // typed.
    return QStringLiteral("Items (%1)").arg(services_ ? services_->store().stockItems().size() : 0);
}

QString StockPageModel::lowStockTab() const { return QStringLiteral("Low Stock (%1)").arg(lowStock()); }

// Tabs 2 and 3 filter by the search alone, just as tab 0 does, so the item list stays filled while
// they show. The result holds copies, which stay valid if the store changes.
std::vector<StockItem> StockPageModel::filteredItems() const {
    std::vector<StockItem> kept;
    if (!services_) return kept;
    // holds() lower-cases only the text it searches, so the needle must be lowered here: "TEA"
    // becomes "tea" and is then found in "Green Tea".
    const QString needle = search_.toLower();
    for (const StockItem& item : services_->store().stockItems()) {
        if (tab_ == 1 && !item.isLowStock()) continue;
        // An item is dropped only when none of its three texts matches; an empty search keeps them
        // all.
        if (!needle.isEmpty() && !holds(item.name, needle) && !holds(item.sku, needle) && !holds(item.category, needle))
            continue;
        kept.push_back(item);
    }
    return kept;
}

void StockPageModel::refreshItems() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const std::string sign = services_->store().moneySign();
        for (const StockItem& item : filteredItems()) {
            // Out of stock is tested first so that it wins when an item is also low. The colours
            // below depend on that test alone, so a row with an empty badge carries the orange
            // pair too.
            const char* badge = item.isOutOfStock() ? "OUT OF STOCK" : item.isLowStock() ? "LOW" : "";
            rows.push_back({{"key", q(item.id.text())},
                            {"name", q(item.name)},
                            {"badge", QString::fromLatin1(badge)},
                            {"badgeColor", QString::fromLatin1(item.isOutOfStock() ? kRed : kOrange)},
                            {"badgeFill", QString::fromLatin1(item.isOutOfStock() ? kRedFill : kOrangeFill)},
                            {"detail", q(item.category + " \u00B7 Buy " + moneytext::cents(item.purchaseCost, sign) +
                                         " \u00B7 Sell " + moneytext::cents(item.salesPrice, sign))},
                            {"quantity", q(numbertext::fixed(item.quantityOnHand, 0) + " " + item.unitOfMeasure)},
                            {"value", q(moneytext::whole(item.totalValuation(), sign) + " value")}});
        }
    }
    items_->setRows(std::move(rows));
}

// figuresChanged comes last, when all three lists are already new, and is the one signal the
// header figures and the two counted tab labels depend on.
void StockPageModel::refresh() {
    refreshItems();
    std::vector<QVariantMap> orders;
    std::vector<QVariantMap> profits;
    if (services_) {
        const AccountingStore& store = services_->store();
        const std::string sign = store.moneySign();
        for (const PurchaseOrder& order : store.purchaseOrders()) {
            // The same two statuses are tested in receive(); keep them in step, or the screen
            // would offer an order that receive() turns down.
            const bool receivable =
                order.status == PurchaseOrderStatus::sent || order.status == PurchaseOrderStatus::partiallyReceived;
            orders.push_back({{"key", q(order.id.text())},
                              {"number", q("PO #" + order.poNumber)},
                              {"supplier", q(order.supplierName)},
                              {"status", q(std::string(rawValue(order.status))).toUpper()},
                              {"units", q(numbertext::fixed(order.totalUnitsReceived(), 0) + " / " +
                                          numbertext::fixed(order.totalUnitsOrdered(), 0) + " units received")},
                              {"total", q(moneytext::cents(order.totalAmount(), sign))},
                              {"receivable", receivable}});
        }
        for (const ItemProfitability& row :
             StockEngine::calculateItemProfitability(store.stockItems(), store.stockMovements(), {})) {
            // marginGood tests the unrounded percentage: 39.96 reads "40.0% margin" yet is not
            // marked good.
            profits.push_back({{"key", q(row.itemId.text())},
                               {"name", q(row.itemName)},
                               {"sales", q(numbertext::fixed(row.unitsSold, 0) + " sold \u00B7 " +
                                           moneytext::whole(row.revenue, sign) + " sales")},
                               {"profit", q(moneytext::signedWhole(row.grossProfit, sign))},
                               {"margin", q(numbertext::fixed(row.grossMarginPercentage, 1) + "% margin")},
                               {"marginGood", row.grossMarginPercentage >= 40}});
        }
    }
    orders_->setRows(std::move(orders));
    profits_->setRows(std::move(profits));
    emit figuresChanged();
}

bool StockPageModel::receive(const QString& key) {
    if (!services_) return false;
    AccountingStore& store = services_->store();
    const std::optional<Uuid> id = Uuid::parse(key.toStdString());
    const auto& orders = store.purchaseOrders();
    // A malformed key leaves `id` empty and matches no order, so the return below also guards the
    // later use of *id. That return leaves `problem` as it was and emits nothing.
    const auto order =
        std::find_if(orders.begin(), orders.end(), [&](const PurchaseOrder& o) { return id && o.id == *id; });
    // Only what the screen offers to receive: sent and partly received orders.
    if (order == orders.end() ||
        (order->status != PurchaseOrderStatus::sent && order->status != PurchaseOrderStatus::partiallyReceived))
        return false;
    // Keyed by line id, with only lines still short: 10 ordered and 4 received gives 6, while 5 of
    // 5 or 12 of 10 is left out.
    std::map<Uuid, double> outstanding;
    for (const PurchaseOrderLineItem& line : order->lineItems) {
        const double left = line.quantityOrdered - line.quantityReceived;
        if (left > 0) outstanding[line.id] = left;
    }
    // The call can change the store's orders, so `order` is not used after it. The lists are not
    // rebuilt here either: that happens through the subscription made in setServices().
    const StoreResult received = StockOperations(store).receivePurchaseOrder(*id, outstanding);
    // A success clears the sentence left by an earlier refusal.
    problem_ = received ? QString() : ScheduleEntryForm::refusalSentence(received.error(), store);
    emit problemChanged();
    return received.ok();
}

}  // namespace vorstel

#include "moc_StockPageModel.cpp"
