#pragma once
// InvoiceListModel: the rules of the invoice list the assistant opens: two tiles (what customers
// owe, what is late), five chips, the invoices as rows, and the three sheets it opens: an invoice's
// preview, the record-payment sheet over that preview, and the new-invoice form.
//
// - Tiles: "Owed to you" and "Late" are the books' totals of money owed and overdue, "$" and whole
//   units grouped in the person's locale ("$1,234"); "Late" is in the warning colour only above 0.
// - Chips: All; Owed (sent, part paid, overdue); Late (overdue, or any status but paid, void and
//   draft past its due moment); Paid; Draft. Rows are newest issue date first, equal dates in the
//   store's order. Nothing listed: "No invoices yet. Tap New invoice to send your first." under All,
//   "Nothing here." under the others.
// - A row: the client, "#<number> · <due text>" (a draft, paid or void one shows what it is for,
//   "Services" when empty; others "Due in 14 days", "Due today", "1 day late", counted in calendar
//   days), the total ("$1,234"), the pill ("Late", "Draft", "Paid ✓", "Part paid" with a bar of
//   paid ÷ total, "Cancelled", "Sent"), and "Mark paid in full" for any invoice but a paid or void
//   one, which pays what the books still hold as owed.
// - The preview shows a copy of the invoice taken when the row was chosen, with "Record payment"
//   unless it is paid or void; a send marks a stored draft sent in place. Saving a payment closes
//   the payment sheet and the preview; a refused payment keeps both open with the store's sentence;
//   Cancel closes the payment sheet alone.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "kit/Date.h"
#include "model/Invoice.h"
#endif
#include "invoices/InvoicePaymentSheetModel.h"
#include "invoices/InvoicePreviewModel.h"
#include "invoices/NewInvoiceFormModel.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

enum class InvoiceListFilter { all, owed, late, paid, draft };

// One invoice as the list's row shows it.
struct InvoiceListRow {
    bool late = false;
    QString dueText;
    QString pill;
    // "warning", "secondary", "primary", "tertiary": what the QML pill colours.
    QString tone;
    // Paid ÷ total (at most 1) for a part-paid invoice with a total above 0; none otherwise.
    std::optional<double> progress;
    bool canMarkPaid = false;
};

class InvoiceListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString owedText READ owedText NOTIFY listChanged)
    Q_PROPERTY(QString lateText READ lateText NOTIFY listChanged)
    Q_PROPERTY(bool lateWarning READ lateWarning NOTIFY listChanged)
    Q_PROPERTY(QStringList chips READ chips CONSTANT)
    Q_PROPERTY(int chip READ chip WRITE setChip NOTIFY listChanged)
    // Per invoice: invoiceId, client, numberLine, late, total, pill, tone, progress (below 0: no
    // bar), canMarkPaid.
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(bool previewing READ previewing NOTIFY sheetsChanged)
    Q_PROPERTY(bool canRecordPayment READ canRecordPayment NOTIFY sheetsChanged)
    Q_PROPERTY(bool paying READ paying NOTIFY sheetsChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY sheetsChanged)
    Q_PROPERTY(vorstel::InvoicePreviewModel* preview READ preview CONSTANT)
    Q_PROPERTY(vorstel::InvoicePaymentSheetModel* payment READ payment CONSTANT)
    Q_PROPERTY(vorstel::NewInvoiceFormModel* form READ form CONSTANT)

public:
    explicit InvoiceListModel(QObject* parent = nullptr);
    explicit InvoiceListModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    // The row's texts at `now` in `calendar`.
    static InvoiceListRow rowOf(const Invoice& invoice, Date now, const Calendar& calendar);
    static bool admits(InvoiceListFilter filter, const Invoice& invoice, Date now);

    QString owedText() const { return owedText_; }
    QString lateText() const { return lateText_; }
    bool lateWarning() const { return lateWarning_; }
    QStringList chips() const;
    int chip() const { return static_cast<int>(filter_); }
    void setChip(int index);
    RowListModel* rowList() { return &rows_; }
    QString emptyText() const;

    // "All", no sheet open: how the list starts each time it is shown.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void markPaid(const QString& invoiceId);
    // A row: its preview.
    Q_INVOKABLE void openPreview(const QString& invoiceId);
    Q_INVOKABLE void closePreview();
    bool previewing() const { return previewing_; }
    bool canRecordPayment() const;
    // "Record payment" on the preview.
    Q_INVOKABLE void recordPayment();
    Q_INVOKABLE void cancelPayment();
    bool paying() const { return paying_; }
    // "New invoice".
    Q_INVOKABLE void newInvoice();
    Q_INVOKABLE void closeForm();
    bool creating() const { return creating_; }

    InvoicePreviewModel* preview() { return &preview_; }
    InvoicePaymentSheetModel* payment() { return &payment_; }
    NewInvoiceFormModel* form() { return &form_; }

signals:
    void servicesChanged();
    void listChanged();
    void sheetsChanged();

private:
    void refresh();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection bridgeConnection_;
    InvoiceListFilter filter_ = InvoiceListFilter::all;
    RowListModel rows_;
    QString owedText_, lateText_;
    bool lateWarning_ = false;
    bool anyInvoice_ = false;
    bool previewing_ = false;
    bool paying_ = false;
    bool creating_ = false;
    InvoicePreviewModel preview_;
    InvoicePaymentSheetModel payment_;
    NewInvoiceFormModel form_;
};

}  // namespace vorstel
