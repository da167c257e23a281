#pragma once
// StatementSheetModel: one customer's statement over a date range (three months back until the
// moment the sheet opened, at first): the balance brought forward, a line for every invoice,
// payment, credit note, write-off, prepayment and refund in the range with its running balance,
// and the balance owing at the end. Records belong to the customer when their customer name
// equals the sheet's ignoring case. The statement follows every change of the range and of the
// books. A range whose end is before its start has no lines.
//
// Under it, each credit of the customer with something unused ("CN-0001 · $40.00"), in stored order,
// offers "Apply to INV-0003" (the customer's first invoice, in the store's order, neither draft
// nor void, with something still owed; the same one for every credit) when there is such an
// invoice, and "Refund" unless it is a write-off. Applying sets as much as it can; refunding pays
// back all that is unused, dated now. A refusal of either shows its sentence in `error` (red,
// under the credits) and changes nothing; the sentence stays until the credits list empties.
//
// Lines for QML (`lines`): lineId, date ("5 Mar 2025"), description, charge and credit ("–" for
// 0), balance. Credits (`credits`): creditId, label, refundable.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "kit/Uuid.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class StatementSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting the services starts the sheet: the range becomes three months back until now.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString clientName READ clientName WRITE setClientName NOTIFY statementChanged)
    Q_PROPERTY(QString title READ title NOTIFY statementChanged)
    Q_PROPERTY(QDateTime from READ from WRITE setFrom NOTIFY statementChanged)
    Q_PROPERTY(QDateTime to READ to WRITE setTo NOTIFY statementChanged)
    Q_PROPERTY(QString opening READ opening NOTIFY statementChanged)
    Q_PROPERTY(QString closing READ closing NOTIFY statementChanged)
    Q_PROPERTY(vorstel::RowListModel* lines READ lines CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* credits READ credits CONSTANT)
    // "Apply to INV-0003"; empty when the customer has no invoice to apply credit to.
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY statementChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit StatementSheetModel(QObject* parent = nullptr);
    StatementSheetModel(ScreenServices& services, const QString& clientName, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString clientName() const { return clientName_; }
    void setClientName(const QString& name);
    QString title() const { return QStringLiteral("Statement · ") + clientName_; }
    QDateTime from() const;
    void setFrom(const QDateTime& from);
    QDateTime to() const;
    void setTo(const QDateTime& to);
    QString opening() const { return opening_; }
    QString closing() const { return closing_; }
    RowListModel* lines() { return &lines_; }
    RowListModel* credits() { return &credits_; }
    QString applyTitle() const { return applyTitle_; }
    QString error() const { return error_; }

    // Sets as much of the credit as can be against the target invoice; false, with the sentence in
    // `error`, when the store refused.
    Q_INVOKABLE bool apply(const QString& creditId);
    // Pays back all of the credit's unused amount, dated now; false, with the sentence in `error`,
    // when the store refused.
    Q_INVOKABLE bool refund(const QString& creditId);

signals:
    void servicesChanged();
    void statementChanged();
    void errorChanged();

private:
    void rebuild();
    void setError(const QString& error);

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    QString clientName_;
    Date from_;
    Date to_;
    QString opening_;
    QString closing_;
    std::optional<Uuid> target_;
    QString applyTitle_;
    RowListModel lines_{{"lineId", "date", "description", "charge", "credit", "balance"}};
    RowListModel credits_{{"creditId", "label", "refundable"}};
    QString error_;
};

}  // namespace vorstel
