#pragma once
// PatternsModel: the "Patterns" screen: a short list of plain observations, one card each, by
// fixed rules in this order:
// 1. "Regular outgoing": what the expense recurring items come to in a month ("$1200 / month"), each
//    at its monthly equivalent (MoneyRanking::monthlyEquivalent); one-time items are left out.
// 2. "Most frequent": the expense title used most often over every active expense of any date and
//    currency ("Coffee Hut · 3 payments"); only from 2 records; equal counts: the newest title.
// 3. "<category> spending": this month's largest expense category ("Largest category this month
//    ($412)"), while its total is above 0; equal totals: the newest category.
// 4. "Upcoming 7 days": what falls due in the seven days from today (BookFigures::upcomingBills),
//    while above 0 ("$300 due in the next week").
// With none of these, one card: "Nothing unusual right now" / "Patterns will appear as you record
// more transactions.". Amounts in whole units after the book's sign.
//
// Thread-safety: GUI thread only.

#include "insights/InsightsScreenModel.h"

#include <QVariantList>

#include <utility>
#include <vector>

namespace vorstel {

class PatternsModel : public vorstel::InsightsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Each {title, detail}, in rule order.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit PatternsModel(QObject* parent = nullptr);
    explicit PatternsModel(ScreenServices& services, QObject* parent = nullptr);

    // (title, detail) of each card.
    std::vector<std::pair<std::string, std::string>> patterns() const;
    QVariantList cards() const;
};

}  // namespace vorstel
