/*
 * Turns the store's recurring items into expense rows, income rows and monthly money texts. The
 * base class's refresh drives it: `rows` supplies the outgoing cards, then `afterRefresh` fills
 * the incoming list and the totals. Deleting goes through the store and ends in a refresh, whose
 * signal also announces the new problem text, so that text has to be set first.
 */
#include "schedule/ScheduleModel.h"

#include "kit/MoneyText.h"
#include "schedule/RecurringRows.h"
#include "schedule/ScheduleEntryForm.h"
#include "store/transactions/TransactionOperations.h"

#include <cmath>

namespace vorstel {

ScheduleModel::ScheduleModel(QObject* parent)
    : ScheduleListModel(recurringrows::roles(), {StoreProperty::recurringItems, StoreProperty::currentBusiness},
                        parent),
      incoming_(new RowListModel(recurringrows::roles(), this)) {}

// The services are set in the body, once `incoming_` exists and this class's overrides are in
// force, because `setServices` refreshes at once.
ScheduleModel::ScheduleModel(ScreenServices& services, QObject* parent) : ScheduleModel(parent) {
    setServices(&services);
}

std::vector<QVariantMap> ScheduleModel::rows() const {
    const AccountingStore& store = services()->store();
    return recurringrows::rows(recurringrows::side(store.recurringItems(), TransactionType::expense, true),
                               store.moneySign());
}

void ScheduleModel::afterRefresh() {
    if (!services()) {
        incoming_->setRows({});
        outTotal_.clear();
        inTotal_.clear();
        netText_.clear();
        return;
    }
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    const auto out = recurringrows::side(store.recurringItems(), TransactionType::expense, true);
    const auto in = recurringrows::side(store.recurringItems(), TransactionType::income, true);
    incoming_->setRows(recurringrows::rows(in, sign));
    const double goingOut = recurringrows::monthlyTotal(out);
    const double comingIn = recurringrows::monthlyTotal(in);
    outTotal_ = QString::fromStdString(moneytext::whole(goingOut, sign) + " /month");
    inTotal_ = QString::fromStdString(moneytext::whole(comingIn, sign) + " /month");
    const double net = comingIn - goingOut;
    netPositive_ = net >= 0;
    // The sign is written here and the amount passed as an absolute value: 1000 in and 1100 out
    // give a net of -100, shown as "-" before the text for 100.
    netText_ = QString::fromStdString((netPositive_ ? "+" : "-") + moneytext::whole(std::fabs(net), sign) + " /mo");
}

bool ScheduleModel::remove(const QString& key) {
    if (!services()) return false;
    const auto id = Uuid::parse(key.toStdString());
    if (!id) return false;
    AccountingStore& store = services()->store();
    const StoreResult result = TransactionOperations(store).deleteRecurring(*id);
    problem_ = result ? QString() : ScheduleEntryForm::refusalSentence(result.error(), store);
    refresh();
    return bool(result);
}

}  // namespace vorstel

#include "moc_ScheduleModel.cpp"
