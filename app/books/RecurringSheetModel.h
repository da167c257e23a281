#pragma once
// RecurringSheetModel: the new-recurring-invoice sheet: the customer, what it is for and the
// total (the rules of CustomerSheetModel), how often (Weekly … Yearly, Monthly at first) and the
// day of the first invoice (at first the moment the sheet opened; a picked day starts at its
// midnight).
//
// Saving appends an active template at the book's current tax rate, due 14 days after each issue,
// then runs the recurring invoices at once, so what has come due is raised now, and emits `saved`
// with the sentence saying how many invoices that run raised ("4 invoices were raised."): a first
// day far back raises many at once, and the person is told.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "model/RecurringInvoice.h"
#endif
#include "books/CustomerSheetModel.h"

#include <QDateTime>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class RecurringSheetModel : public vorstel::CustomerSheetModel {
    Q_OBJECT
    QML_ELEMENT
    // "Weekly", "Fortnightly", "Monthly", "Quarterly" or "Yearly".
    Q_PROPERTY(QString every READ every WRITE setEvery NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList everyOptions READ everyOptions CONSTANT)
    Q_PROPERTY(QDateTime first READ first WRITE setFirst NOTIFY fieldsChanged)
public:
    static constexpr int kDueAfterDays = 14;

    explicit RecurringSheetModel(QObject* parent = nullptr) : CustomerSheetModel(parent) {}
    explicit RecurringSheetModel(ScreenServices& services, QObject* parent = nullptr);

    QString every() const;
    // One of everyOptions(); any other text changes nothing.
    void setEvery(const QString& every);
    static QStringList everyOptions();
    QDateTime first() const;
    void setFirst(const QDateTime& date);

    // "1 invoice was raised." / "4 invoices were raised." / "No invoice is due yet."
    static QString raisedSentence(int raised);

    // Saves the template and runs the recurring invoices; false (and nothing saved) while "Save"
    // is disabled or when the books did not keep it.
    Q_INVOKABLE bool save();

signals:
    void saved(const QString& notice);

protected:
    void start() override;

private:
    RecurringInvoice::Every every_ = RecurringInvoice::Every::monthly;
    Date first_;
};

}  // namespace vorstel
