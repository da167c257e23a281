#pragma once
// CreditSheetModel: the sheet that reduces a sales invoice, in one of two modes.
// - Credit ("Issue credit note"): a credit note of the typed amount against the invoice; the
//   invoice and its tax are reduced and nothing is deleted. The amount starts as what the invoice
//   still owes with two decimals ("700.00" of an $1,100 invoice with $400 paid); on an invoice
//   owing nothing, as its total less what was credited before. "Issue credit
//   note" is enabled while the amount reads as a number (BooksFormat's strict reader: "12,50",
//   "$12" or an empty field do not); whether it is above 0 the store decides.
// - Write-off ("Write off as bad debt"): everything still owed is written off and its tax given
//   back; an empty reason is sent as "Uncollectable". The button is always enabled.
// The title, subtitle and default amount come from the invoice as it was when the sheet was given
// it. A refusal of the store shows its sentence in `error` and keeps everything typed; success
// emits `done`, on which the host closes the sheet.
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

class CreditSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY loaded)
    // The invoice to reduce, by id; read once, when the services and the id are both given.
    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY loaded)
    Q_PROPERTY(bool writeOff READ writeOff WRITE setWriteOff NOTIFY loaded)
    Q_PROPERTY(QString title READ title NOTIFY loaded)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY loaded)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY loaded)
    Q_PROPERTY(QString reasonPlaceholder READ reasonPlaceholder NOTIFY loaded)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY fieldsChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY fieldsChanged)
    Q_PROPERTY(bool canAct READ canAct NOTIFY fieldsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr const char* kDefaultReason = "Uncollectable";

    explicit CreditSheetModel(QObject* parent = nullptr);
    CreditSheetModel(ScreenServices& services, const QString& invoiceId, bool writeOff, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString invoiceId() const { return invoiceId_; }
    void setInvoiceId(const QString& id);
    bool writeOff() const { return writeOff_; }
    void setWriteOff(bool writeOff);

    QString title() const;
    QString subtitle() const { return subtitle_; }
    QString actionTitle() const;
    QString reasonPlaceholder() const;
    QString amount() const { return amount_; }
    void setAmount(const QString& amount);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString reason() const { return reason_; }
    void setReason(const QString& reason);
    bool canAct() const;
    QString error() const { return error_; }

    // Issues the credit note or writes the invoice off; true (and `done`) when the store took it.
    Q_INVOKABLE bool act();

signals:
    void loaded();
    void fieldsChanged();
    void errorChanged();
    void done();

private:
    void load();

    QPointer<ScreenServices> services_;
    QString invoiceId_;
    bool writeOff_ = false;
    bool read_ = false;
    // What the sheet shows of the invoice, as it was when the sheet was given it.
    QString number_;
    QString clientName_;
    double owing_ = 0;
    QString subtitle_;
    QString amount_;
    Date date_;
    QString reason_;
    QString error_;
};

}  // namespace vorstel
