#pragma once
// CustomerSheetModel: what the new-quote and new-recurring-invoice sheets share. The person types
// the customer, what it is for and the total (tax included).
//
// Saving is allowed while the customer, trimmed of spaces and tabs, is not empty and the total is
// chargeable (BooksFormat: a strict number that is at least a cent once rounded, so "15,00",
// "abc", " 5", "inf" or "0.004" are not; "1,500" is). A total typed that is not chargeable says so
// in `totalProblem`, so the disabled button has its reason. What is saved is the trimmed customer, linked to the
// first contact found by that name; "Services" when "For" is empty (a "For" of spaces is kept);
// the total as typed, unrounded. The store keeps these records silently or not at all: a sheet
// whose record was not kept (read-only books) says why in `error` and keeps everything typed.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Uuid.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CustomerSheetModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // Setting the services starts the sheet (each sheet sets its own defaults).
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY fieldsChanged)
    Q_PROPERTY(QString item READ item WRITE setItem NOTIFY fieldsChanged)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    // Why the typed total cannot be billed; empty while it can, or nothing is typed.
    Q_PROPERTY(QString totalProblem READ totalProblem NOTIFY fieldsChanged)
    // Why the last save was refused (read-only books); empty when none was.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit CustomerSheetModel(QObject* parent = nullptr) : QObject(parent) {}

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString client() const { return client_; }
    void setClient(const QString& client);
    QString item() const { return item_; }
    void setItem(const QString& item);
    QString total() const { return total_; }
    void setTotal(const QString& total);
    bool canSave() const;
    QString totalProblem() const;
    QString error() const { return error_; }

signals:
    void servicesChanged();
    void fieldsChanged();
    void errorChanged();

protected:
    // The sheet's defaults, once the services are there.
    virtual void start() {}
    std::string customerName() const;
    std::optional<Uuid> contactFor(const std::string& name) const;
    std::string itemOrServices() const;
    double typedTotal() const;
    // True when `records` holds one with `id`; otherwise the sentence of why goes to `error`.
    template <class Records>
    bool kept(const Records& records, const Uuid& id) {
        if (std::any_of(records.begin(), records.end(), [&](const auto& record) { return record.id == id; })) {
            setError({});
            return true;
        }
        refused();
        return false;
    }

private:
    void refused();
    void setError(const QString& error);

    QPointer<ScreenServices> services_;
    QString client_;
    QString item_;
    QString total_;
    QString error_;
};

}  // namespace vorstel
