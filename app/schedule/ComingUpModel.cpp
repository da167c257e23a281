#include "schedule/ComingUpModel.h"

#include "figures/Orderings.h"
#include "kit/MoneyText.h"

namespace vorstel {

ComingUpModel::ComingUpModel(QObject* parent)
    : ScheduleListModel({"key", "name", "schedule", "income", "amount"},
                        {StoreProperty::recurringItems, StoreProperty::currentBusiness}, parent) {}

ComingUpModel::ComingUpModel(ScreenServices& services, QObject* parent) : ComingUpModel(parent) {
    setServices(&services);
}

std::vector<QVariantMap> ComingUpModel::rows() const {
    std::vector<QVariantMap> rows;
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    const Date now = services()->clock().now();
    for (const RecurringItem& item : Orderings(store).comingUpItems()) {
        rows.push_back(QVariantMap{
            {"key", QString::fromStdString(item.id.text())},
            {"name", QString::fromStdString(item.name)},
            {"schedule",
             QString::fromStdString(item.scheduleDisplay(services()->calendar(), now, services()->localeId()))},
            {"income", item.type == TransactionType::income},
            {"amount", QString::fromStdString(moneytext::whole(item.amount, sign))},
        });
    }
    return rows;
}

}  // namespace vorstel
