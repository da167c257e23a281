/*
 * Works the cards out from the store each time they are asked for and keeps no result between
 * calls. patterns() tests its rules one after another and appends a card where the threshold is
 * met, so the order of the blocks is the order on screen. cards() turns those pairs into maps for
 * QML and adds no rule of its own.
 */
#include "insights/PatternsModel.h"

#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "insights/InsightsText.h"
#include "insights/MoneyRanking.h"

#include <QVariantMap>

namespace vorstel {

PatternsModel::PatternsModel(QObject* parent) : InsightsScreenModel({}, parent) {}

PatternsModel::PatternsModel(ScreenServices& services, QObject* parent) : PatternsModel(parent) {
    setServices(&services);
}

std::vector<std::pair<std::string, std::string>> PatternsModel::patterns() const {
    std::vector<std::pair<std::string, std::string>> cards;
    if (!services()) return cards;
    const AccountingStore& store = services()->store();
    const std::string sign = store.moneySign();

    double monthly = 0;
    for (const RecurringItem& item : store.recurringItems())
        if (item.type == TransactionType::expense) monthly += monthlyEquivalent(item).value_or(0);
    if (monthly > 0) cards.emplace_back("Regular outgoing", insightstext::perMonth(monthly, sign));

    const NewestFirstView<Transaction> active = store.activeTransactions();
    // Holds pointers, not copies, so the store must not change before the grouping below is done.
    std::vector<const Transaction*> every;
    every.reserve(active.size());
    for (const Transaction& t : active) every.push_back(&t);
    const RankedTotal* frequent = nullptr;
    const std::vector<RankedTotal> titles = groupedTotals(every, TransactionType::expense, RankBy::title);
    // The strict > keeps the earlier group on a tie: counts 2, 3, 3 leave the first group with 3.
    // `frequent` points into `titles`, which therefore has to stay alive and unchanged until the
    // card is written.
    for (const RankedTotal& group : titles)
        if (!frequent || group.count > frequent->count) frequent = &group;
    if (frequent && frequent->count >= 2)
        cards.emplace_back("Most frequent",
                           insightstext::paymentsDetail(frequent->name, std::int64_t(frequent->count)));

    // The limit of 1 asks for the top category alone; the result can be empty, hence the check
    // before front().
    const auto largest = rankedTotals(PeriodFigures(store).transactionsIn(AccountingTimeScope::month),
                                      TransactionType::expense, RankBy::category, 1);
    if (!largest.empty() && largest.front().amount > 0)
        cards.emplace_back(largest.front().name + " spending",
                           insightstext::largestCategoryDetail(largest.front().amount, sign));

    const double due = BookFigures(store).upcomingBills(7, services()->clock().now());
    if (due > 0) cards.emplace_back("Upcoming 7 days", insightstext::dueNextWeek(due, sign));

    if (cards.empty())
        cards.emplace_back("Nothing unusual right now", "Patterns will appear as you record more transactions.");
    return cards;
}

QVariantList PatternsModel::cards() const {
    QVariantList rows;
    for (const auto& [title, detail] : patterns())
        rows << QVariantMap{{"title", QString::fromStdString(title)}, {"detail", QString::fromStdString(detail)}};
    return rows;
}

}  // namespace vorstel

#include "moc_PatternsModel.cpp"
