#pragma once
// ScheduleModel: the "Schedule": the books' recurring items in two cards, "GOING OUT" (`cards`)
// and "COMING IN" (`incoming`), each by day of the month (one day keeps the books' order) with its
// monthly total ("$1597 /month"), then the monthly net: "+$250 /mo" in green when the income's
// monthly total is at least the expenses', else "-$100 /mo" in black, the sign taken from the
// unrounded net (-0.4 reads "-$0 /mo"). Monthly figures count weekly, fortnightly and yearly items
// by their monthly equivalent and leave one-time items out (RecurringRows).
//
// `remove(key)` deletes one item through the store (AccountingStore::deleteRecurring: one change,
// one save); a refusal is said in `problem` until the next delete.
//
// Thread-safety: GUI thread only.

#include "schedule/ScheduleListModel.h"

namespace vorstel {

class ScheduleModel : public vorstel::ScheduleListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::RowListModel* incoming READ incoming CONSTANT)
    Q_PROPERTY(bool nothing READ nothing NOTIFY refreshed)
    Q_PROPERTY(QString outTotal READ outTotal NOTIFY refreshed)
    Q_PROPERTY(QString inTotal READ inTotal NOTIFY refreshed)
    Q_PROPERTY(QString netText READ netText NOTIFY refreshed)
    Q_PROPERTY(bool netPositive READ netPositive NOTIFY refreshed)
    Q_PROPERTY(QString problem READ problem NOTIFY refreshed)

public:
    explicit ScheduleModel(QObject* parent = nullptr);
    explicit ScheduleModel(ScreenServices& services, QObject* parent = nullptr);

    RowListModel* incoming() const { return incoming_; }
    // No recurring items at all.
    bool nothing() const { return empty() && incoming_->count() == 0; }
    QString outTotal() const { return outTotal_; }
    QString inTotal() const { return inTotal_; }
    QString netText() const { return netText_; }
    bool netPositive() const { return netPositive_; }
    QString problem() const { return problem_; }

    // Deletes the item with this id; true when the store did.
    Q_INVOKABLE bool remove(const QString& key);

protected:
    std::vector<QVariantMap> rows() const override;
    void afterRefresh() override;
    void forget() override { problem_.clear(); }

private:
    RowListModel* incoming_;
    QString outTotal_;
    QString inTotal_;
    QString netText_;
    bool netPositive_ = true;
    QString problem_;
};

}  // namespace vorstel
