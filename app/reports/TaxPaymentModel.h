#pragma once
// TaxPaymentModel: the rules of the tax page's "Record payment" form, which records GST/VAT paid to
// the tax office (or, while a refund is due, "Record refund": money received back from it). The form
// proposes what is owed as the books stand (BookFigures::salesTaxOwed, two decimals, a point, no
// grouping), taken when the form is made, accepts any other amount above 0, the date (the moment the
// form was made to begin with) and, while the books have accounts, the account the money went
// through (the default account to begin with).
//
// The typed amount counts only when it reads as an amount (BooksFormat::amount) and is above 0; saving is enabled exactly then. Saving hands it to TaxOfficePayments; a refusal keeps
// the form open with its sentence and nothing recorded, a success emits `closed`.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "kit/Date.h"
#include "kit/Uuid.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class TaxPaymentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY formChanged)
    // "Record payment", or "Record refund" while the tax office owes the business.
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    // "$150.00 GST owed to the ATO as the books stand", "$20.00 VAT refund due from HMRC…".
    Q_PROPERTY(QString owedLine READ owedLine NOTIFY formChanged)
    Q_PROPERTY(QString amountLabel READ amountLabel NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY formChanged)
    // The accounts in use by name; empty while the books have none (the form hides the choice).
    Q_PROPERTY(QStringList accounts READ accounts NOTIFY formChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString error READ error NOTIFY formChanged)

public:
    explicit TaxPaymentModel(QObject* parent = nullptr);
    explicit TaxPaymentModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    bool refund() const { return owed_ < 0; }
    QString title() const;
    QString owedLine() const;
    QString amountLabel() const;
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QStringList accounts() const;
    QString account() const;
    // One of accounts(); any other changes nothing.
    void setAccount(const QString& name);
    std::optional<double> value() const;
    bool canSave() const { return value().has_value(); }
    QString error() const { return error_; }

    // Records the payment (or refund); false when nothing was booked (disabled, or refused with
    // `error`).
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel() { emit closed(); }

signals:
    void formChanged();
    void closed();

private:
    struct AccountChoice {
        Uuid id;
        QString name;
    };

    QPointer<ScreenServices> services_;
    double owed_ = 0;
    QString amount_;
    std::optional<Date> date_;
    std::vector<AccountChoice> accounts_;
    int chosen_ = -1;
    QString error_;
};

}  // namespace vorstel
