#pragma once
// QuoteSheetModel: the new-quote sheet. The person types the customer, what the quote is for and
// its total (tax included), and picks the day it is valid until (30 days on at first).
//
// "Save quote" is enabled while the customer, trimmed of spaces and tabs, is not empty and the
// total is chargeable (BooksFormat: a strict number that is at least a cent once rounded, so
// "1,500", "abc", " 5", "inf" or "0.004" are not). Saving files a draft numbered by the store's
// next quote number, for the trimmed customer linked to the first contact found by that name, for
// "Services" when "For" is empty, at the book's current tax rate, issued now, and emits `saved`,
// on which the host closes the sheet. Saving itself cannot be refused.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class QuoteSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting the services starts the sheet: valid until 30 days from now.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY fieldsChanged)
    Q_PROPERTY(QString item READ item WRITE setItem NOTIFY fieldsChanged)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime validUntil READ validUntil WRITE setValidUntil NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    // Why the last save was refused (read-only books); empty when none was.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr int kValidDays = 30;

    explicit QuoteSheetModel(QObject* parent = nullptr);
    explicit QuoteSheetModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString client() const { return client_; }
    void setClient(const QString& client);
    QString item() const { return item_; }
    void setItem(const QString& item);
    QString total() const { return total_; }
    void setTotal(const QString& total);
    QDateTime validUntil() const;
    void setValidUntil(const QDateTime& date);
    bool canSave() const;
    QString error() const { return error_; }

    // Files the quote; false (and nothing filed) while "Save quote" is disabled.
    Q_INVOKABLE bool save();

signals:
    void servicesChanged();
    void fieldsChanged();
    void errorChanged();
    void saved();

private:
    void setError(const QString& error);

    QPointer<ScreenServices> services_;
    QString client_;
    QString item_;
    QString total_;
    QString error_;
    Date validUntil_;
};

}  // namespace vorstel
