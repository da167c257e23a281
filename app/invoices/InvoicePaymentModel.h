#pragma once
// InvoicePaymentModel: the rules of the form that records money received against one invoice.
// The form takes a copy of the invoice when it is given the id: the line "INV-0007 · $100 still
// owed" and the amount proposed ("100.00": two decimals, a point, no grouping) stay as they were
// while the form is open. The date starts at the moment the form was made.
//
// The typed amount counts only when it reads whole as a number (InvoiceTexts::typedAmount: "1e2"
// and "+100" read, "1,000", "$100", " 100", "0x64", "inf" read as nothing), is above 0 and is at
// most what the copy still owes, compared as typed ("100.01" against 100 is too much; "99.999"
// passes and the store books it rounded to 100.00). "Save payment" is enabled exactly then.
//
// Saving hands the amount and date to the store without a note. When the store refuses (a date
// in the locked period, an invoice meanwhile paid, voided or removed) the form stays open with the
// reason, and nothing was recorded; a success emits `closed`.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "kit/Date.h"
#include "model/Invoice.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InvoicePaymentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY formChanged)
    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY formChanged)
    Q_PROPERTY(QString owedLine READ owedLine NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    static constexpr const char* kLockedSentence = "This date is in a locked period; nothing was recorded.";

    explicit InvoicePaymentModel(QObject* parent = nullptr);
    InvoicePaymentModel(ScreenServices& services, const QString& invoiceId, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString invoiceId() const { return invoiceId_; }
    void setInvoiceId(const QString& id);

    QString owedLine() const;
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    std::optional<double> value() const;
    bool canSave() const { return value().has_value(); }
    QString error() const { return error_; }

    // What a refused payment says: the locked-period sentence, else the refusal and that nothing
    // was recorded.
    static QString refusalSentence(StoreRefusal refusal);

    // Records the payment; false when nothing was booked (disabled, or refused with `error`).
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel() { emit closed(); }

signals:
    void formChanged();
    void closed();

private:
    void takeCopy();

    QPointer<ScreenServices> services_;
    QString invoiceId_;
    std::optional<Invoice> invoice_;
    QString amount_;
    std::optional<Date> date_;
    QString error_;
};

}  // namespace vorstel
