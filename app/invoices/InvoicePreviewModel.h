#pragma once
// InvoicePreviewModel: one finished invoice laid out as its customer will receive it, under the
// business header made from the business-profile settings (read at every showing and change), with
// "Edit" and "Send Invoice". The send sheet (`send`) reports a confirmed send; the preview then
// stores a copy with status sent and asks its opener to finish (`completed`).
//
// Header: the business name in capitals ("MY BUSINESS" when none is set), the trading name,
// address and tax number that are set, and the logo or the name's first letter. The banner asks
// for the profile while the name is blank or exactly "My Business". Tax number and tax row are
// InvoiceTexts' (the same as the drawer's document and the PDF), the row shown with the subtotal
// only for a tax-included invoice with a rate above 0. Amounts are the book's money sign and two
// decimals; a line with a quantity above 1 shows "<quantity> × £<price>".
//
// An invoice the books already hold (the invoice list's preview, `showStored`) is not added again:
// a confirmed send marks a stored draft sent in place, and changes nothing for any other status.
//
// A send the books would refuse is stopped before it starts (`sendBlock`, the store's reason); a
// refusal after the e-mail went out keeps the preview open with "The invoice was sent but not
// saved: <reason>".
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#include "model/Person.h"
#endif
#include "invoices/InvoiceSendModel.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InvoicePreviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice builder")
    Q_PROPERTY(bool missingProfile READ missingProfile NOTIFY previewChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY previewChanged)
    Q_PROPERTY(QString logoLetter READ logoLetter NOTIFY previewChanged)
    Q_PROPERTY(QStringList headerLines READ headerLines NOTIFY previewChanged)
    Q_PROPERTY(QString number READ number NOTIFY previewChanged)
    Q_PROPERTY(QString issueText READ issueText NOTIFY previewChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY previewChanged)
    Q_PROPERTY(QString contactLine READ contactLine NOTIFY previewChanged)
    // Per line: description, detail, amount.
    Q_PROPERTY(vorstel::RowListModel* lines READ lineList CONSTANT)
    Q_PROPERTY(bool showTax READ showTax NOTIFY previewChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY previewChanged)
    Q_PROPERTY(QString taxLabel READ taxLabel NOTIFY previewChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY previewChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY previewChanged)
    Q_PROPERTY(QString dueText READ dueText NOTIFY previewChanged)
    Q_PROPERTY(QString sendBlock READ sendBlock NOTIFY previewChanged)
    Q_PROPERTY(QString error READ error NOTIFY previewChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY previewChanged)
    Q_PROPERTY(vorstel::InvoiceSendModel* send READ send CONSTANT)

public:
    explicit InvoicePreviewModel(QObject* parent = nullptr);

    void show(ScreenServices* services, const Invoice& invoice, std::optional<Person> person);
    // The preview of an invoice the books hold (a copy, as it was when it was opened).
    void showStored(ScreenServices* services, const Invoice& invoice, std::optional<Person> person);
    void hide();
    bool shown() const { return invoice_.has_value(); }
    const std::optional<Invoice>& invoice() const { return invoice_; }

    bool missingProfile() const { return missingProfile_; }
    QString businessName() const { return businessName_; }
    QString logoLetter() const { return logoLetter_; }
    QStringList headerLines() const { return headerLines_; }
    QString number() const { return number_; }
    QString issueText() const { return issueText_; }
    QString clientName() const { return clientName_; }
    QString contactLine() const { return contactLine_; }
    RowListModel* lineList() { return &lineRows_; }
    bool showTax() const { return showTax_; }
    QString subtotalText() const { return subtotalText_; }
    QString taxLabel() const { return taxLabel_; }
    QString taxText() const { return taxText_; }
    QString totalText() const { return totalText_; }
    QString dueText() const { return dueText_; }
    QString sendBlock() const { return sendBlock_; }
    QString error() const { return error_; }
    bool sending() const { return sending_; }
    InvoiceSendModel* send() { return &send_; }

    // The store's reason to refuse this invoice as a new one now (read-only books, a total not
    // above 0, a closed issue date, a number taken); empty when it would take it. A refusal found
    // only while storing is still reported after the send.
    static QString refusalBeforeSending(const AccountingStore& store, const Invoice& invoice);
    // "$" and two decimals, a minus after the sign: "$1234.50", "$-12.00".
    // The amount with the book's money sign and two decimals, no grouping ("£1200.00").
    QString amountText(double amount) const;

    Q_INVOKABLE void edit();
    // "Send Invoice": opens the send sheet unless the books would refuse the invoice.
    Q_INVOKABLE void openSend();
    Q_INVOKABLE void closeSend();
    Q_INVOKABLE void completeProfile();

signals:
    void previewChanged();
    void edited();
    // The sent invoice is stored.
    void completed();
    void profileRequested();

private:
    void rebuild();
    void recordSent();
    QString setting(std::string_view key, const QString& fallback = {}) const;

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    std::optional<Invoice> invoice_;
    std::optional<Person> person_;
    bool stored_ = false;

    bool missingProfile_ = false;
    QString businessName_;
    QString logoLetter_;
    QStringList headerLines_;
    QString number_;
    QString issueText_;
    QString clientName_;
    QString contactLine_;
    RowListModel lineRows_;
    bool showTax_ = false;
    QString subtotalText_;
    QString taxLabel_;
    QString taxText_;
    QString totalText_;
    QString dueText_;
    QString sendBlock_;
    QString error_;
    bool sending_ = false;
    InvoiceSendModel send_;
};

}  // namespace vorstel
