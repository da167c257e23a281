#pragma once
// MonthMoneyModel: the two month screens, "Where money went" (WhereMoneyWentModel, expenses) and
// "Where money came from" (WhereMoneyCameFromModel, income): this month's total of that direction
// (PeriodFigures::thisMonthExpenses / thisMonthIncome, in cents, then whole units after the book's
// sign), every category of this month's records of that direction, largest first, and the five
// titles that took or brought the most (exact texts, MoneyRanking). This month's records are
// PeriodFigures::transactionsIn(month): the active ones in the book's currency, refunds and owner
// money included.
//
// Where money went adds one remark on its largest category ("Rent is your largest expense category
// this month ($850).") while that category's total is above 0.
//
// Thread-safety: GUI thread only.

#include "insights/InsightsScreenModel.h"

#ifndef Q_MOC_RUN
#include "model/Transaction.h"
#endif

#include <QVariantList>

namespace vorstel {

class MonthMoneyModel : public vorstel::InsightsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the month screens")
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // Each {name, amount}, largest first.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantList top READ top NOTIFY changed)
    // Empty when there is nothing to remark.
    Q_PROPERTY(QString observation READ observation NOTIFY changed)

public:
    QString total() const;
    QVariantList categories() const;
    QVariantList top() const;
    virtual QString observation() const { return {}; }

protected:
    MonthMoneyModel(TransactionType type, QObject* parent);
    QVariantList rowsBy(int by, std::size_t limit) const;

private:
    TransactionType type_;
};

class WhereMoneyWentModel : public vorstel::MonthMoneyModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WhereMoneyWentModel(QObject* parent = nullptr);
    explicit WhereMoneyWentModel(ScreenServices& services, QObject* parent = nullptr);
    QString observation() const override;
};

class WhereMoneyCameFromModel : public vorstel::MonthMoneyModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WhereMoneyCameFromModel(QObject* parent = nullptr);
    explicit WhereMoneyCameFromModel(ScreenServices& services, QObject* parent = nullptr);
};

}  // namespace vorstel
