#include "schedule/ComingUpModel.h"

#include "figures/Orderings.h"
#include "kit/MoneyText.h"

namespace vorstel {

ComingUpModel::ComingUpModel(QObject* parent)
    : QObject(parent), cards_(new RowListModel({"key", "name", "schedule", "income", "amount"}, this)) {}

ComingUpModel::ComingUpModel(ScreenServices& services, QObject* parent) : ComingUpModel(parent) {
    setServices(&services);
}

void ComingUpModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    QObject::disconnect(watch_);
    if (services_)
        watch_ = services_->bridge().onChange(this, {StoreProperty::recurringItems, StoreProperty::currentBusiness},
                                              [this] { refresh(); });
    emit servicesChanged();
    refresh();
}

void ComingUpModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const AccountingStore& store = services_->store();
        const std::string sign = store.moneySign();
        const Date now = services_->clock().now();
        for (const RecurringItem& item : Orderings(store).comingUpItems()) {
            rows.push_back(QVariantMap{
                {"key", QString::fromStdString(item.id.text())},
                {"name", QString::fromStdString(item.name)},
                {"schedule",
                 QString::fromStdString(item.scheduleDisplay(services_->calendar(), now, services_->localeId()))},
                {"income", item.type == TransactionType::income},
                {"amount", QString::fromStdString(moneytext::whole(item.amount, sign))},
            });
        }
    }
    const bool wasEmpty = empty();
    cards_->setRows(std::move(rows));
    if (wasEmpty != empty()) emit cardsChanged();
}

}  // namespace vorstel
