#pragma once
// InvoiceBuilderModel: the full-page editor of a new invoice, shown in place of the invoices page
// while the shell's `addingInvoice` is set. The person picks or saves a customer, types the number,
// issue date, terms, lines and a memo, and chooses whether the prices include the book's tax; the
// live document beside the form shows the invoice as it stands (`document`). "Review & send"
// assembles the final invoice and opens the preview (`preview`), which sends and stores it; the
// builder itself stores only a customer saved from its inline form.
//
// Rules:
// - Terms: "Due on receipt" 0 days, "Net 7", "Net 14", "Net 30", "Net 60", "Custom date" (its own
//   date, 30 days after the builder opened, kept while other terms are chosen). It starts on the
//   payment-terms preference (PreferencesPanelModel::defaultTermsDays).
// - A line counts when its amount (quantity × price, rounded to cents) is above 0. Quantity and
//   price are read as decimals in the person's locale, 0 to 10,000,000; anything else makes the
//   line invalid with `kBadNumber`. The total is the sum of the lines that count; a total above
//   10,000,000 blocks the review with the same message.
// - The tax switch decides the invoice's tax flag and rate (the book's current rate when on, 0
//   when off); no tax is added or taken off the total.
// - Customer search: trimmed of spaces and tabs, any letter case, display or business name; empty
//   lists the first six; archived contacts never; team-only contacts only while searching.
// - The final invoice: lines that count, blank descriptions as "Services", a blank number as the
//   store's next, a blank memo as the customer's e-mail. The live one shows what was typed.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#include "model/Person.h"
#endif
#include "invoices/InvoiceDocumentModel.h"
#include "invoices/InvoicePreviewModel.h"
#include "shell/RowListModel.h"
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

class InvoiceBuilderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY builderChanged)
    // Customer
    Q_PROPERTY(bool hasPerson READ hasPerson NOTIFY builderChanged)
    Q_PROPERTY(QString personName READ personName NOTIFY builderChanged)
    Q_PROPERTY(QString personDetail READ personDetail NOTIFY builderChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY builderChanged)
    // Per match: id, name, detail.
    Q_PROPERTY(vorstel::RowListModel* matches READ matchList CONSTANT)
    Q_PROPERTY(bool addingNew READ addingNew NOTIFY builderChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY builderChanged)
    Q_PROPERTY(QString newBusiness READ newBusiness WRITE setNewBusiness NOTIFY builderChanged)
    Q_PROPERTY(QString newEmail READ newEmail WRITE setNewEmail NOTIFY builderChanged)
    Q_PROPERTY(QString newPhone READ newPhone WRITE setNewPhone NOTIFY builderChanged)
    Q_PROPERTY(QString newAddress READ newAddress WRITE setNewAddress NOTIFY builderChanged)
    Q_PROPERTY(bool canSaveCustomer READ canSaveCustomer NOTIFY builderChanged)
    // Invoice fields
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY builderChanged)
    Q_PROPERTY(QDateTime issueDate READ issueDate WRITE setIssueDate NOTIFY builderChanged)
    Q_PROPERTY(QStringList termNames READ termNames CONSTANT)
    Q_PROPERTY(QString terms READ terms WRITE setTerms NOTIFY builderChanged)
    Q_PROPERTY(QDateTime customDue READ customDue WRITE setCustomDue NOTIFY builderChanged)
    Q_PROPERTY(bool customTerms READ customTerms NOTIFY builderChanged)
    Q_PROPERTY(QString dueText READ dueText NOTIFY builderChanged)
    Q_PROPERTY(QString memo READ memo WRITE setMemo NOTIFY builderChanged)
    Q_PROPERTY(bool taxIncluded READ taxIncluded WRITE setTaxIncluded NOTIFY builderChanged)
    Q_PROPERTY(QString taxSwitchText READ taxSwitchText NOTIFY builderChanged)
    // The new customer's name and address examples in the book's country's words (InvoiceTexts).
    Q_PROPERTY(QString customerNameHint READ customerNameHint NOTIFY builderChanged)
    Q_PROPERTY(QString addressHint READ addressHint NOTIFY builderChanged)
    // Per line: id, description, quantity, price (as typed), amount (text), error.
    Q_PROPERTY(vorstel::RowListModel* lines READ lineList CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY builderChanged)
    Q_PROPERTY(bool canReview READ canReview NOTIFY builderChanged)
    // Why "Review & send" is off although a customer and a line are there; empty otherwise.
    Q_PROPERTY(QString reviewBlock READ reviewBlock NOTIFY builderChanged)
    Q_PROPERTY(vorstel::InvoiceDocumentModel* document READ document CONSTANT)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY builderChanged)
    Q_PROPERTY(vorstel::InvoicePreviewModel* preview READ preview CONSTANT)

public:
    enum class Terms { receipt, net7, net14, net30, net60, custom };
    struct Line {
        Uuid id;
        QString description;
        QString quantityText = QStringLiteral("1");
        QString priceText;
    };

    static constexpr double kLargestNumber = 10'000'000.0;
    static inline const QString kBadNumber = QStringLiteral("Enter a number between 0 and 10,000,000");

    explicit InvoiceBuilderModel(QObject* parent = nullptr);
    explicit InvoiceBuilderModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    // The days of each terms; none for a custom date.
    static std::optional<int> days(Terms terms);
    static QString termsName(Terms terms);
    // A quantity or price as typed, in the locale; none outside 0…10,000,000 or not a number.
    static std::optional<double> readNumber(const QString& text, const std::string& localeId);

    bool hasPerson() const { return person_.has_value(); }
    QString personName() const;
    QString personDetail() const;
    QString search() const { return search_; }
    void setSearch(const QString& text);
    RowListModel* matchList() { return &matchRows_; }
    std::vector<Person> matches() const;
    bool addingNew() const { return addingNew_; }
    QString newName() const { return newName_; }
    void setNewName(const QString& v);
    QString newBusiness() const { return newBusiness_; }
    void setNewBusiness(const QString& v);
    QString newEmail() const { return newEmail_; }
    void setNewEmail(const QString& v);
    QString newPhone() const { return newPhone_; }
    void setNewPhone(const QString& v);
    QString newAddress() const { return newAddress_; }
    void setNewAddress(const QString& v);
    bool canSaveCustomer() const;

    QString number() const { return number_; }
    void setNumber(const QString& v);
    QDateTime issueDate() const;
    void setIssueDate(const QDateTime& v);
    void setIssue(Date date);
    QStringList termNames() const;
    QString terms() const { return termsName(terms_); }
    void setTerms(const QString& name);
    QDateTime customDue() const;
    void setCustomDue(const QDateTime& v);
    bool customTerms() const { return terms_ == Terms::custom; }
    Date dueDate() const;
    QString dueText() const;
    QString memo() const { return memo_; }
    void setMemo(const QString& v);
    bool taxIncluded() const { return taxIncluded_; }
    void setTaxIncluded(bool v);
    double taxRate() const;
    QString taxSwitchText() const;
    QString customerNameHint() const;
    QString addressHint() const;

    RowListModel* lineList() { return &lineRows_; }
    const std::vector<Line>& lineItems() const { return lines_; }
    // The line as an invoice line (quantity and price 0 where they are no number).
    InvoiceLineItem itemOf(const Line& line) const;
    bool lineValid(const Line& line) const;
    double total() const;
    QString totalText() const;
    bool canReview() const;
    QString reviewBlock() const;

    Invoice liveInvoice() const;
    std::optional<Invoice> build() const;

    InvoiceDocumentModel* document() { return &document_; }
    bool reviewing() const { return preview_.shown(); }
    InvoicePreviewModel* preview() { return &preview_; }

    Q_INVOKABLE void pick(const QString& personId);
    Q_INVOKABLE void change();
    Q_INVOKABLE void startNewCustomer();
    Q_INVOKABLE void backToList();
    Q_INVOKABLE void saveCustomer();
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(const QString& lineId);
    Q_INVOKABLE void setLineDescription(int row, const QString& text);
    Q_INVOKABLE void setLineQuantity(int row, const QString& text);
    Q_INVOKABLE void setLinePrice(int row, const QString& text);
    // "Review & send": opens the preview on the final invoice when there is one.
    Q_INVOKABLE void review();
    // "Cancel", back and close.
    Q_INVOKABLE void close();

signals:
    void builderChanged();
    // The owner closes the builder (the shell clears addingInvoice).
    void closeRequested();

private:
    void start();
    void changed();
    static Line blankLine();
    // The book's money sign ("£" in pounds), "$" before the builder has its services.
    std::string moneySign() const;

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    std::optional<Person> person_;
    QString search_;
    bool addingNew_ = false;
    QString newName_;
    QString newBusiness_;
    QString newEmail_;
    QString newPhone_;
    QString newAddress_;
    QString number_;
    Date issue_;
    Terms terms_ = Terms::net30;
    Date customDue_;
    QString memo_;
    bool taxIncluded_ = true;
    std::vector<Line> lines_;

    RowListModel matchRows_;
    RowListModel lineRows_;
    InvoiceDocumentModel document_;
    InvoicePreviewModel preview_;
};

}  // namespace vorstel
