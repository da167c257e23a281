#pragma once
// ComingUpModel: the "Coming Up" list: every recurring item of the books, by day of the month
// (Orderings::comingUpItems: a stable sort, so items of one day keep the store's order), then
// every posted, unarchived bill still owed, soonest due first: the supplier, "Bill due Jan 15"
// ("Bill overdue since Dec 1" once overdue; the day and month in the person's locale) and what is
// still owed, as money out.
//
// A card's roles: `key` (the item's id), `name`, `schedule` (RecurringItem::scheduleDisplay: "Dec
// 15 · Monthly"), `income` (the up arrow in green; money out has the down arrow in black) and
// `amount`, whole units with the book's sign ("$50", "$1200"). Cards do nothing when clicked.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleListModel.h"

namespace vorstel {

class ComingUpModel : public vorstel::ScheduleListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ComingUpModel(QObject* parent = nullptr);
    explicit ComingUpModel(ScreenServices& services, QObject* parent = nullptr);

protected:
    std::vector<QVariantMap> rows() const override;
};

}  // namespace vorstel
