/*
 * Joins two sources into one run of cards: the recurring items in the order Orderings gives them,
 * then the bills still owed, picked and sorted here. The roles handed to the base name the same
 * five keys that both loops fill, so a new role has to be added in all three places. rows() uses
 * services() without checking it and therefore needs services to be set first.
 */
#include "schedule/ComingUpModel.h"

#include "figures/BookFigures.h"
#include "figures/Orderings.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"

#include <algorithm>

namespace vorstel {

ComingUpModel::ComingUpModel(QObject* parent)
    : ScheduleListModel({"key", "name", "schedule", "income", "amount"},
                        {StoreProperty::recurringItems, StoreProperty::bills, StoreProperty::currentBusiness}, parent) {
}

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
    // Then the bills still owed, soonest due first (overdue ones at the top of them): money that
    // is coming up as surely as a recurring payment.
    const BookFigures figures(store);
    // These pointers refer into the store's own bills, so sorting copies no bill, and the store
    // must stay unchanged until the rows are built.
    std::vector<const Bill*> owed;
    for (const Bill& bill : store.bills())
        if (bill.lifecycle == BillLifecycle::posted && !bill.archived && figures.billOutstanding(bill) > 0)
            owed.push_back(&bill);
    // Stable, so bills due at the same moment keep the store's order.
    std::stable_sort(owed.begin(), owed.end(), [](const Bill* a, const Bill* b) { return a->dueDate < b->dueDate; });
    const std::string zone = services()->calendar().timeZoneId();
    for (const Bill* bill : owed) {
        // Every bill is judged against the one `now` read at the top, so the clock moving on
        // cannot split the list.
        const bool overdue = figures.billStatus(*bill, now) == BillDisplayStatus::overdue;
        const std::string day = formatDateSkeleton(bill->dueDate, "MMMd", services()->localeId(), zone);
        rows.push_back(QVariantMap{
            {"key", QString::fromStdString(bill->id.text())},
            {"name", QString::fromStdString(bill->supplier)},
            {"schedule", QString::fromStdString((overdue ? "Bill overdue since " : "Bill due ") + day)},
            {"income", false},
            {"amount", QString::fromStdString(moneytext::whole(figures.billOutstanding(*bill), sign))},
        });
    }
    return rows;
}

}  // namespace vorstel

#include "moc_ComingUpModel.cpp"
