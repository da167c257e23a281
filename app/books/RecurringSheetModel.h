#pragma once
// RecurringSheetModel: the new-recurring-invoice sheet. The person types the customer, what it is
// for and the total (tax included), picks how often (Weekly … Yearly, Monthly at first) and the
// day of the first invoice (at first the moment the sheet opened; a picked day starts at its
// midnight).
//
// "Save" is enabled while the customer, trimmed of spaces and tabs, is not empty and the total is
// chargeable (BooksFormat). Saving appends an active template for the trimmed customer, linked to
// the first contact found by that name, for "Services" when "For" is empty, at the book's current
// tax rate, due 14 days after each issue, then runs the recurring invoices at once, so what has
// come due is raised now, and emits `saved` with the sentence saying how many invoices that run
// raised ("4 invoices were raised."): a first day far back raises many at once, and the person is
// told.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "model/RecurringInvoice.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class RecurringSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting the services starts the sheet: the first invoice on now.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY fieldsChanged)
    Q_PROPERTY(QString item READ item WRITE setItem NOTIFY fieldsChanged)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY fieldsChanged)
    // "Weekly", "Fortnightly", "Monthly", "Quarterly" or "Yearly".
    Q_PROPERTY(QString every READ every WRITE setEvery NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList everyOptions READ everyOptions CONSTANT)
    Q_PROPERTY(QDateTime first READ first WRITE setFirst NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    // Why the last save was refused (read-only books); empty when none was.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr int kDueAfterDays = 14;

    explicit RecurringSheetModel(QObject* parent = nullptr);
    explicit RecurringSheetModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString client() const { return client_; }
    void setClient(const QString& client);
    QString item() const { return item_; }
    void setItem(const QString& item);
    QString total() const { return total_; }
    void setTotal(const QString& total);
    QString every() const;
    // One of everyOptions(); any other text changes nothing.
    void setEvery(const QString& every);
    static QStringList everyOptions();
    QDateTime first() const;
    void setFirst(const QDateTime& date);
    bool canSave() const;
    QString error() const { return error_; }

    // "1 invoice was raised." / "4 invoices were raised." / "No invoice is due yet."
    static QString raisedSentence(int raised);

    // Saves the template and runs the recurring invoices; false (and nothing saved) while "Save"
    // is disabled.
    Q_INVOKABLE bool save();

signals:
    void servicesChanged();
    void fieldsChanged();
    void errorChanged();
    void saved(const QString& notice);

private:
    void setError(const QString& error);

    QPointer<ScreenServices> services_;
    QString client_;
    QString item_;
    QString total_;
    QString error_;
    RecurringInvoice::Every every_ = RecurringInvoice::Every::monthly;
    Date first_;
};

}  // namespace vorstel
