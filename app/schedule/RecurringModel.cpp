/*
 * Splits the recurring items between two lists: rows() supplies the expenses for the base's own
 * list, while afterRefresh() fills the separate income list and the total text.
 */
#include "schedule/RecurringModel.h"

#include "kit/MoneyText.h"
#include "schedule/RecurringRows.h"

namespace vorstel {

RecurringModel::RecurringModel(QObject* parent)
    : ScheduleListModel(recurringrows::roles(), {StoreProperty::recurringItems, StoreProperty::currentBusiness},
                        parent),
      incoming_(new RowListModel(recurringrows::roles(), this)) {}

RecurringModel::RecurringModel(ScreenServices& services, QObject* parent) : RecurringModel(parent) {
    // Runs after the delegated constructor has created incoming_, which afterRefresh() writes to.
    setServices(&services);
}

std::vector<QVariantMap> RecurringModel::rows() const {
    const AccountingStore& store = services()->store();
    return recurringrows::rows(recurringrows::side(store.recurringItems(), TransactionType::expense, false),
                               store.moneySign());
}

void RecurringModel::afterRefresh() {
    // Without services both are emptied, so nothing of an earlier book stays on show.
    if (!services()) {
        incoming_->setRows({});
        totalText_.clear();
        return;
    }
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    incoming_->setRows(
        recurringrows::rows(recurringrows::side(store.recurringItems(), TransactionType::income, false), sign));
    // Summed before rounding, so it can differ from the rows: two monthly equivalents of 10.4 show
    // as 10 each but total 21.
    const double total =
        recurringrows::monthlyTotal(recurringrows::side(store.recurringItems(), TransactionType::expense, false));
    totalText_ = QString::fromStdString(moneytext::whole(total, sign) + " / month");
}

}  // namespace vorstel

#include "moc_RecurringModel.cpp"
