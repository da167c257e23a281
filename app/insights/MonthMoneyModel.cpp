/*
 * Gives this month's money in one direction as a total, as rankings and, for spending, as a
 * sentence. The two derived models fix the direction at construction. Each figure is worked out
 * from the store when it is read, and is empty while there are no services.
 */
#include "insights/MonthMoneyModel.h"

#include "figures/PeriodFigures.h"
#include "insights/InsightsText.h"
#include "insights/MoneyRanking.h"
#include "kit/MoneyText.h"

#include <QVariantMap>

#include <limits>

namespace vorstel {

// The empty set of setting keys means no settings are followed; a change of the books or of the
// services is what raises changed.
MonthMoneyModel::MonthMoneyModel(TransactionType type, QObject* parent)
    : InsightsScreenModel({}, parent), type_(type) {}

QString MonthMoneyModel::total() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    const PeriodFigures period(store);
    const double total = type_ == TransactionType::expense ? period.thisMonthExpenses() : period.thisMonthIncome();
    return QString::fromStdString(moneytext::whole(total, store.moneySign()));
}

QVariantList MonthMoneyModel::rowsBy(int by, std::size_t limit) const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();
    QVariantList rows;
    // The temporary figures object lives until rankedTotals has returned its own names and sums,
    // so the loop does not depend on the records.
    for (const RankedTotal& entry :
         rankedTotals(PeriodFigures(store).transactionsIn(AccountingTimeScope::month), type_, RankBy(by), limit))
        rows << QVariantMap{{"name", QString::fromStdString(entry.name)},
                            {"amount", QString::fromStdString(moneytext::whole(entry.amount, sign))}};
    return rows;
}

QVariantList MonthMoneyModel::categories() const {
    return rowsBy(int(RankBy::category), std::numeric_limits<std::size_t>::max());
}

QVariantList MonthMoneyModel::top() const { return rowsBy(int(RankBy::title), 5); }

WhereMoneyWentModel::WhereMoneyWentModel(QObject* parent) : MonthMoneyModel(TransactionType::expense, parent) {}

WhereMoneyWentModel::WhereMoneyWentModel(ScreenServices& services, QObject* parent) : WhereMoneyWentModel(parent) {
    setServices(&services);
}

QString WhereMoneyWentModel::observation() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    const auto largest = rankedTotals(PeriodFigures(store).transactionsIn(AccountingTimeScope::month),
                                      TransactionType::expense, RankBy::category, 1);
    // The list is sorted largest first, so if its front is not above 0 no category is, and the
    // sentence stays empty.
    if (largest.empty() || !(largest.front().amount > 0)) return {};
    return QString::fromStdString(
        insightstext::largestExpenseSentence(largest.front().name, largest.front().amount, store.moneySign()));
}

WhereMoneyCameFromModel::WhereMoneyCameFromModel(QObject* parent) : MonthMoneyModel(TransactionType::income, parent) {}

WhereMoneyCameFromModel::WhereMoneyCameFromModel(ScreenServices& services, QObject* parent)
    : WhereMoneyCameFromModel(parent) {
    // Runs after the delegated constructor, so the direction is already set when changed is
    // raised.
    setServices(&services);
}

}  // namespace vorstel

#include "moc_MonthMoneyModel.cpp"
