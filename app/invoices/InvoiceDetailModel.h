#pragma once
// InvoiceDetailModel: the rules of the invoice drawer beside the invoices page. The drawer reads
// its invoice by id from the store at every change of the books; while no invoice has the id it
// is empty (`found` false). It shows the number and status pill, the document, and, for an
// invoice with money paid or credited that is not paid, "Paid so far" (with money paid) and
// "Still owed" (never below $0); and every credit note set against it, so a credit never leaves
// the drawer showing the full total as if nothing had changed.
//
// What it offers, decided from the invoice as stored ("owed": a balance of at least a cent):
//   "Send"                    always (opens the send sheet)
//   "Record payment"          owed, not void
//   "Send a reminder"         owed, not void
//   "Issue credit note…"      neither draft nor void
//   "Write off as bad debt…"  owed, neither draft nor void
//   "Cancel invoice"          nothing paid, not void (asks first for a posted invoice)
//   "Archive"                 paid or void
// The archived flag plays no part. "Cancel invoice" and "Archive" close the drawer; the credit-note
// and write-off items open the shell's credit sheet for this invoice. `markSent` stores a draft as
// sent (the send sheet's report that the invoice went out); any other status stays.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#endif
#include "invoices/InvoiceSendModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InvoiceDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY detailChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY detailChanged)
    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY detailChanged)
    Q_PROPERTY(bool found READ found NOTIFY detailChanged)
    Q_PROPERTY(QString number READ number NOTIFY detailChanged)
    Q_PROPERTY(QString pillText READ pillText NOTIFY detailChanged)
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY detailChanged)
    Q_PROPERTY(double pillProgress READ pillProgress NOTIFY detailChanged)
    Q_PROPERTY(bool canRecordPayment READ canRecordPayment NOTIFY detailChanged)
    Q_PROPERTY(QStringList menuItems READ menuItems NOTIFY detailChanged)
    Q_PROPERTY(bool showsPaidRows READ showsPaidRows NOTIFY detailChanged)
    Q_PROPERTY(QString paidSoFar READ paidSoFar NOTIFY detailChanged)
    Q_PROPERTY(bool paidShown READ paidShown NOTIFY detailChanged)
    Q_PROPERTY(QString stillOwed READ stillOwed NOTIFY detailChanged)
    // Each credit note and write-off set against the invoice, newest first: {label ("Credit note
    // CN-0001", "Written off BD-0001"), amount ("-$110.00")}.
    Q_PROPERTY(QVariantList credits READ credits NOTIFY detailChanged)
    // Which sheet is open over the drawer: "", "send", "payment" or "reminder".
    Q_PROPERTY(QString sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(QString cancelQuestion READ cancelQuestion NOTIFY sheetChanged)
    // The send sheet's rules, set up for this invoice each time the sheet opens.
    Q_PROPERTY(vorstel::InvoiceSendModel* send READ send CONSTANT)

public:
    explicit InvoiceDetailModel(QObject* parent = nullptr);
    InvoiceDetailModel(ScreenServices& services, ShellModel* shell, const QString& invoiceId,
                       QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);
    QString invoiceId() const { return invoiceId_; }
    void setInvoiceId(const QString& id);

    bool found() const { return invoice_.has_value(); }
    const std::optional<Invoice>& invoice() const { return invoice_; }
    QString number() const;
    QString pillText() const;
    QString pillTone() const;
    double pillProgress() const;
    bool canRecordPayment() const;
    QStringList menuItems() const;
    bool showsPaidRows() const;
    QString paidSoFar() const;
    QString stillOwed() const;
    bool paidShown() const { return invoice_ && invoice_->paidAmount > 0; }
    QVariantList credits() const;

    QString sheet() const { return sheet_; }
    void setSheet(const QString& sheet);
    QString cancelQuestion() const { return cancelQuestion_; }

    Q_INVOKABLE void runMenuItem(const QString& item);
    Q_INVOKABLE void confirmCancel();
    Q_INVOKABLE void dismissQuestion();
    // The send sheet's report: a draft becomes sent.
    Q_INVOKABLE void markSent();
    InvoiceSendModel* send() { return &send_; }
    Q_INVOKABLE void close();

signals:
    void detailChanged();
    void sheetChanged();

private:
    void lookUp();
    bool owed() const;
    void cancel();
    QString money(double amount) const;

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QMetaObject::Connection storeConnection_;
    QString invoiceId_;
    std::optional<Invoice> invoice_;
    QString sheet_;
    InvoiceSendModel send_;
    QString cancelQuestion_;
};

}  // namespace vorstel
