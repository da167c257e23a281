#pragma once
// BillPaymentModel: the rules of the payment form that records one payment against a posted bill.
// The form opens ready to pay what is still owed ("1234.50"); the amount is read by the books'
// strict reader (BooksFormat::amount: no currency sign or spaces, thousands commas only where they
// group, finite, at most 10,000,000,000) and must be above 0 for "Save payment" to be enabled.
//
// Each form makes one idempotency key when it is made and sends it with every press, so two
// presses book one payment and a retry after a refusal goes on under the same key; a new form
// (reopening) makes a new key. A refusal shows the store's one sentence for it (BillMessages) and
// keeps everything typed; a success emits `closed`.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "kit/Uuid.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BillPaymentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY formChanged)
    // Setting the bill fills the amount with what it still owes.
    Q_PROPERTY(QString billId READ billId WRITE setBillId NOTIFY formChanged)
    Q_PROPERTY(QString owedLine READ owedLine NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY formChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    explicit BillPaymentModel(QObject* parent = nullptr);
    BillPaymentModel(ScreenServices& services, const QString& billId, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString billId() const { return billId_; }
    void setBillId(const QString& id);

    // "Acme · $1,234.50 still owed" in the book's sign; "$0 still owed" when nothing is.
    QString owedLine() const;
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    // The payment date; the moment the form was made until changed.
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString reference() const { return reference_; }
    void setReference(const QString& reference);
    // The amount as a number above 0; none for anything else.
    std::optional<double> value() const;
    bool canSave() const { return value().has_value(); }
    QString error() const { return error_; }
    // The key every press of this form sends.
    const std::string& key() const { return key_; }

    // Records the payment; false when nothing was booked (disabled, or refused with `error`).
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel() { emit closed(); }

signals:
    void formChanged();
    void closed();

private:
    void fillOwed();
    std::int64_t owedCents() const;

    QPointer<ScreenServices> services_;
    QString billId_;
    QString amount_;
    std::optional<Date> date_;
    QString reference_;
    QString error_;
    const std::string key_ = Uuid::random().text();
};

}  // namespace vorstel
