#pragma once
// InvoicePaymentSheetModel: the rules of the record-payment sheet the invoice list opens over an
// invoice's preview: what is still owed, the amount received and the day.
//
// - The sheet works on the copy of the invoice taken when it opened: "Still owed" ("$1,234.50",
//   cents and grouping in the person's locale, "$" whatever the book's currency) and the proposed
//   amount ("1234.50") stay as they were.
// - The amount is read by numbertext::readAmount: commas dropped ("1,250.00" is 1250), above 0 and
//   at most 10,000,000. Save is off otherwise; a text that is not such an amount ("abc", "inf",
//   "1e308") says "Enter an amount between 0 and 10,000,000".
// - An amount above what the books still hold as owed records only that, and the invoice is paid.
// - Saving books the payment without a note and emits `saved` (the list closes the sheet and the
//   preview). A refusal of the books keeps the sheet, with the store's sentence, and emits nothing.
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

class InvoicePaymentSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice list")
    Q_PROPERTY(QString stillOwed READ stillOwed NOTIFY sheetChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY sheetChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY sheetChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY sheetChanged)
    Q_PROPERTY(QString amountHint READ amountHint NOTIFY sheetChanged)
    Q_PROPERTY(QString error READ error NOTIFY sheetChanged)

public:
    static inline const QString kAmountHint = QStringLiteral("Enter an amount between 0 and 10,000,000");

    explicit InvoicePaymentSheetModel(QObject* parent = nullptr) : QObject(parent) {}

    // Starts the sheet on a copy of `invoice`: its balance proposed, dated now.
    void open(ScreenServices* services, const Invoice& invoice);
    const std::optional<Invoice>& invoice() const { return invoice_; }

    QString stillOwed() const;
    QString amount() const { return amount_; }
    void setAmount(const QString& text);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    std::optional<double> value() const;
    bool canSave() const { return value().has_value(); }
    QString amountHint() const;
    QString error() const { return error_; }

    // Books the payment; false (and `error`) when the books refused it.
    Q_INVOKABLE bool save();

signals:
    void sheetChanged();
    void saved();

private:
    QPointer<ScreenServices> services_;
    std::optional<Invoice> invoice_;
    QString amount_;
    Date date_;
    QString error_;
};

}  // namespace vorstel
