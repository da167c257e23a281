#pragma once
// QuotesPageModel: the rows of the Quotes page and what their menus do. One row per quote of the
// books, in stored order (the newest first): the number, the customer, "Valid to 5 Mar 2025", a
// status badge, the total and the menu the status allows:
//   draft     Mark as sent, Mark as accepted, Mark as declined, Convert to invoice, Delete
//   sent      Mark as accepted, Mark as declined, Convert to invoice, Delete
//   accepted  Convert to invoice, Delete
//   declined  Delete
//   converted (nothing)
// The badge says "Expired" for a draft or sent quote whose valid-until day is before today
// (orange), otherwise the status ("Accepted" and "Converted" green, "Declined" orange, the rest
// grey). An expired quote keeps the menu of its status.
//
// "Convert to invoice" issues a sent invoice dated now and due in 14 days. When the store makes
// none, `note` says why under the rows: the books are read-only (their reason), or else today is in
// the closed period. A quote that vanished meanwhile is left alone, and nothing is said. The note is
// never cleared: the page is made anew each time it is shown.
//
// Rows for QML (`rows`): quoteId, number, clientName, validTo, status, statusColor ("green",
// "orange" or "grey"), total and menu (the item texts in order).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Quote.h"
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

class QuotesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::RowListModel* rows READ rows CONSTANT)
    // The widest total of the rows, which sizes the total column (at least 100 points).
    Q_PROPERTY(QString widestTotal READ widestTotal NOTIFY widestTotalChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
public:
    explicit QuotesPageModel(QObject* parent = nullptr);
    explicit QuotesPageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    RowListModel* rows() { return &rows_; }
    QString widestTotal() const { return widestTotal_; }
    QString note() const { return note_; }

    static QStringList menuFor(QuoteStatus status);
    // The badge's text and colour of a quote at `now`.
    static QString badgeText(const Quote& quote, Date now, const Calendar& calendar);
    static QString badgeColor(const Quote& quote, Date now, const Calendar& calendar);

    // Runs one menu item on the quote with that id; an item the quote's status does not offer, or
    // a quote no longer there, does nothing.
    Q_INVOKABLE void runMenuItem(const QString& quoteId, const QString& item);

signals:
    void servicesChanged();
    void widestTotalChanged();
    void noteChanged();

private:
    void rebuild();
    void convert(const Quote& quote);
    void setNote(const QString& note);

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    QString widestTotal_;
    RowListModel rows_{{"quoteId", "number", "clientName", "validTo", "status", "statusColor", "total", "menu"}};
    QString note_;
};

}  // namespace vorstel
