#pragma once
// InvoiceDocumentModel: one invoice the way the customer sees it, as texts for the document view
// (the invoice drawer draws it; the builder's live column draws its invoice being made). Top to
// bottom: the business's letter and name (the trading name when one is set), the title and the
// invoice number; the business identifier, address and e-mail; the issue and due dates; the
// customer billed (and their address when the invoice names a stored contact); the lines; the
// subtotal, tax and total; the notes.
//
// The labels follow the book's tax system: "Tax Invoice" where tax is GST or VAT and the business
// is registered for it, "Invoice" otherwise and in sales-tax books (InvoiceTexts::documentTitle);
// the identifier line and the tax row's name are InvoiceTexts' too, as on the preview and the PDF
// ("ABN 12 345", "CRN / VAT GB123", "PAN 123 · VAT 456"); the row adds the rate ("GST (10%)",
// "VAT (20%)", "GST" without a rate). An invoice without lines shows one line made
// of its item, quantity 1 and its total; the invoice itself is left alone. Line amounts are
// quantity × unit price, the totals the invoice's own (calculatedSubtotal, calculatedTaxAmount,
// total); payments and credits are not on the document. Notes that are exactly the stored
// customer's e-mail are left off.
//
// The invoice comes either by id (read again from the store at every change of the books; a
// missing invoice leaves `found` false and every text empty) or as a value (`show`).
//
// The logo is the picture stored as Base64 text under `kLogoKey` (read at every rebuild); text that
// is not Base64 or bytes that are no picture give no logo, and the document shows the first letter
// of the business's name instead.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InvoiceDocumentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY documentChanged)
    Q_PROPERTY(QString invoiceId READ invoiceId WRITE setInvoiceId NOTIFY documentChanged)
    Q_PROPERTY(bool found READ found NOTIFY documentChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY documentChanged)
    Q_PROPERTY(QString logoLetter READ logoLetter NOTIFY documentChanged)
    // A data URL of the logo picture; empty without one.
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY documentChanged)
    Q_PROPERTY(QString title READ title NOTIFY documentChanged)
    Q_PROPERTY(QString number READ number NOTIFY documentChanged)
    // The identifier, address and e-mail lines that are set, in that order.
    Q_PROPERTY(QStringList businessLines READ businessLines NOTIFY documentChanged)
    Q_PROPERTY(QString issueLine READ issueLine NOTIFY documentChanged)
    Q_PROPERTY(QString dueLine READ dueLine NOTIFY documentChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY documentChanged)
    Q_PROPERTY(QString clientAddress READ clientAddress NOTIFY documentChanged)
    // Per line: description, quantity, unitPrice, amount.
    Q_PROPERTY(vorstel::RowListModel* lines READ lineList CONSTANT)
    Q_PROPERTY(QString subtotal READ subtotal NOTIFY documentChanged)
    Q_PROPERTY(QString taxLabel READ taxLabel NOTIFY documentChanged)
    Q_PROPERTY(QString taxAmount READ taxAmount NOTIFY documentChanged)
    Q_PROPERTY(QString total READ total NOTIFY documentChanged)
    // Empty when hidden.
    Q_PROPERTY(QString notes READ notes NOTIFY documentChanged)

public:
    struct Line {
        QString description;
        QString quantity;
        QString unitPrice;
        QString amount;
    };

    static constexpr std::string_view kLogoKey = "vorstel_biz_logo_data_b64";

    explicit InvoiceDocumentModel(QObject* parent = nullptr);
    InvoiceDocumentModel(ScreenServices& services, const QString& invoiceId, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString invoiceId() const { return invoiceId_; }
    void setInvoiceId(const QString& id);
    // Shows this invoice as it is (no store lookup); the builder passes its invoice being made.
    void show(const Invoice& invoice);

    bool found() const { return shown_.has_value(); }
    QString businessName() const { return businessName_; }
    QString logoLetter() const { return logoLetter_; }
    QString logoSource() const { return logoSource_; }
    QString title() const { return title_; }
    QString number() const { return number_; }
    QStringList businessLines() const { return businessLines_; }
    QString issueLine() const { return issueLine_; }
    QString dueLine() const { return dueLine_; }
    QString clientName() const { return clientName_; }
    QString clientAddress() const { return clientAddress_; }
    const std::vector<Line>& lineTexts() const { return lines_; }
    RowListModel* lineList() { return &lineRows_; }
    QString subtotal() const { return subtotal_; }
    QString taxLabel() const { return taxLabel_; }
    QString taxAmount() const { return taxAmount_; }
    QString total() const { return total_; }
    QString notes() const { return notes_; }

signals:
    void documentChanged();

private:
    void lookUp();
    void rebuild();
    void clearTexts();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    QString invoiceId_;
    // Given as a value: never looked up in the store.
    bool byValue_ = false;
    std::optional<Invoice> shown_;

    QString businessName_;
    QString logoLetter_;
    QString logoSource_;
    QString title_;
    QString number_;
    QStringList businessLines_;
    QString issueLine_;
    QString dueLine_;
    QString clientName_;
    QString clientAddress_;
    std::vector<Line> lines_;
    RowListModel lineRows_;
    QString subtotal_;
    QString taxLabel_;
    QString taxAmount_;
    QString total_;
    QString notes_;
};

}  // namespace vorstel
