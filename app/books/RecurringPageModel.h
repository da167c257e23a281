#pragma once
// RecurringPageModel: the rows of the Recurring page and what their menus do. One row per
// recurring invoice, in the order they were made: the customer, what it is for, "Monthly · next
// 5 Apr 2025", a grey "Paused" badge while paused, the total and the menu ("Pause" or "Resume",
// then "Delete").
//
// "Pause" and "Resume" flip the template and save it; nothing else changes, and no run follows.
// Since the next run then raises every occurrence missed while paused, "Resume" says how many it
// will raise (`notice`, when there is any). "Delete" removes the template at once and leaves the
// invoices it raised.
//
// Rows for QML (`rows`): templateId, clientName, item, schedule, paused (bool), total, menu.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/RecurringInvoice.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class RecurringPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::RowListModel* rows READ rows CONSTANT)
    // The widest total of the rows, which sizes the total column (at least 100 points).
    Q_PROPERTY(QString widestTotal READ widestTotal NOTIFY widestTotalChanged)
    // A sentence for the person after a save or a resume ("4 invoices were raised."); empty when
    // none is due. The host shows it and clears it with dismissNotice().
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)
public:
    explicit RecurringPageModel(QObject* parent = nullptr);
    explicit RecurringPageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    RowListModel* rows() { return &rows_; }
    QString widestTotal() const { return widestTotal_; }
    QString notice() const { return notice_; }
    void setNotice(const QString& notice);
    Q_INVOKABLE void dismissNotice() { setNotice({}); }

    // "Weekly" … "Yearly".
    static QString everyTitle(RecurringInvoice::Every every);
    // How many invoices a run at `now` would raise for the template were it active: its schedule
    // dates from its next date up to `now`, at most one run's worth, none past its end date, none
    // in the closed period.
    static int dueOccurrences(const RecurringInvoice& invoiceTemplate, Date now, const AccountingStore& store,
                              const Calendar& calendar);
    // "1 missed invoice will be raised the next time Vorstel opens." and so on; empty for 0.
    static QString missedSentence(int missed);

    Q_INVOKABLE void runMenuItem(const QString& templateId, const QString& item);

signals:
    void servicesChanged();
    void widestTotalChanged();
    void noticeChanged();

private:
    void rebuild();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    QString widestTotal_;
    RowListModel rows_{{"templateId", "clientName", "item", "schedule", "paused", "total", "menu"}};
    QString notice_;
};

}  // namespace vorstel
