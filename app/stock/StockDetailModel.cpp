/*
 * Shows a product from two sources: a copy of the item, made by take(), for the card, and the
 * store's movements, read again by refresh(), for the list. take() runs when the key or the
 * services change and ends in refresh(); a change to the movements runs refresh() alone, which
 * leaves the card as it was.
 */
#include "stock/StockDetailModel.h"

#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"

namespace vorstel {

StockDetailModel::StockDetailModel(QObject* parent)
    : StockSheetModel(parent), movements_(new RowListModel({"key", "type", "detail", "quantity", "added"}, this)) {}

// Delegates so that movements_ exists before setServices() reaches refresh() through reset() and
// take().
StockDetailModel::StockDetailModel(ScreenServices& services, QObject* parent) : StockDetailModel(parent) {
    setServices(&services);
}

// Setting the same key again does not renew the copied figures.
void StockDetailModel::setItemKey(const QString& key) {
    if (itemKey_ == key) return;
    itemKey_ = key;
    take();
}

// Keeps the key, so key and services may arrive in either order: whichever comes second finds the
// product.
void StockDetailModel::reset() { take(); }

void StockDetailModel::take() {
    // Cleared first, so a malformed or unknown key, or missing services, leaves the card blank
    // instead of showing the previous product.
    item_.reset();
    const std::optional<Uuid> id = Uuid::parse(itemKey_.toStdString());
    if (services() && id) {
        for (const StockItem& item : services()->store().stockItems())
            if (item.id == *id) item_ = item;
    }
    emit itemChanged();
    refresh();
}

QString StockDetailModel::quantityText(double delta) {
    // A negative delta carries its own minus, even when it rounds to 0 ("-0").
    return QString::fromStdString(delta >= 0 ? "+" + numbertext::fixed(delta, 0) : numbertext::fixed(delta, 0));
}

void StockDetailModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services() && item_) {
        const AccountingStore& store = services()->store();
        const std::string zone = store.calendar().timeZoneId();
        for (const StockMovement& movement : store.stockMovements()) {
            // Compares with the copied item's id, so the movements stay listed even if the product
            // has since left the books.
            if (movement.itemId != item_->id) continue;
            const std::string detail =
                movement.reason ? *movement.reason
                                : formatDate(movement.date, FormatStyle::mediumStyle, services()->localeId(), zone);
            rows.push_back({{"key", QString::fromStdString(movement.id.text())},
                            {"type", QString::fromStdString(std::string(rawValue(movement.type)))},
                            {"detail", QString::fromStdString(detail)},
                            {"quantity", quantityText(movement.quantityDelta)},
                            {"added", movement.quantityDelta >= 0}});
        }
    }
    movements_->setRows(std::move(rows));
}

// The amounts come from the copy but the sign is read from the store at each call; "$" stands in
// when there are no services.
QString StockDetailModel::money(double amount) const {
    return QString::fromStdString(moneytext::cents(amount, services() ? services()->store().moneySign() : "$"));
}

QString StockDetailModel::name() const { return item_ ? QString::fromStdString(item_->name) : QString(); }
QString StockDetailModel::onHand() const {
    return item_ ? QString::fromStdString(numbertext::fixed(item_->quantityOnHand, 0) + " " + item_->unitOfMeasure)
                 : QString();
}
QString StockDetailModel::valuation() const { return item_ ? money(item_->totalValuation()) : QString(); }
QString StockDetailModel::cost() const { return item_ ? money(item_->purchaseCost) : QString(); }
QString StockDetailModel::price() const { return item_ ? money(item_->salesPrice) : QString(); }
// The percentage is already on a 0 to 100 scale, so it is only formatted: 25.5 gives "25.5%".
QString StockDetailModel::margin() const {
    return item_ ? QString::fromStdString(numbertext::fixed(item_->grossMarginPercentage(), 1) + "%") : QString();
}

}  // namespace vorstel

#include "moc_StockDetailModel.cpp"
