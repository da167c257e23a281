#pragma once
// RecurringModel: the "Recurring" list: the books' recurring items in two groups, "GOING OUT"
// (`cards`, the expenses) and "COMING IN" (`incoming`, the income), each in the books' order, rows
// as RecurringRows makes them. Under the expenses their monthly total ("$1597 / month": weekly,
// fortnightly and yearly items by their monthly equivalent, one-time items left out); the income
// has no total. Rows do nothing when clicked.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleListModel.h"

namespace vorstel {

class RecurringModel : public vorstel::ScheduleListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::RowListModel* incoming READ incoming CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY refreshed)

public:
    explicit RecurringModel(QObject* parent = nullptr);
    explicit RecurringModel(ScreenServices& services, QObject* parent = nullptr);

    RowListModel* incoming() const { return incoming_; }
    QString totalText() const { return totalText_; }

protected:
    std::vector<QVariantMap> rows() const override;
    void afterRefresh() override;

private:
    RowListModel* incoming_;
    QString totalText_;
};

}  // namespace vorstel
