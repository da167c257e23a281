#pragma once
// NewInvoiceFormModel: the rules of the quick new-invoice form the invoice list and a done
// appointment open: first who the invoice is for, then its number, what it is for, the amount,
// extra lines, the tax switch and the due date; "Preview Invoice" builds the invoice and shows it
// in the preview, whose send stores it. The form itself stores nothing but a contact added through
// "Add new person", and, opened on an appointment, the draft it saves.
//
// - Recipients: every contact but those whose only role is team while the search (trimmed, lower
//   case) is empty: "RECENT CONTACTS"; otherwise "MATCHING CONTACTS" (as soon as anything is typed)
//   and the contacts whose name, business name, e-mail or phone holds the search, team-only ones
//   included. None: "No matching contacts found.".
// - Amounts, the main one and each extra line's price, are read by numbertext::readAmount (commas
//   dropped, above 0, at most 10,000,000); a text that is not such an amount says "Enter an amount
//   between 0 and 10,000,000" and the preview button is off.
// - The total counts only what goes on the invoice: the main amount, and each extra line with both
//   a description and a price ("Add a description" shows beside a priced line without one). With
//   extra lines the main amount becomes the first line.
// - "Preview Invoice ($1250.50)": the total with two decimals and no grouping; off while the total
//   is 0. A blank "What is this for?" is "Services"; a blank number takes the books' next number.
//   Tax: the book's rate while the switch is on, else 0; the row reads "GST (10%) included in
//   total" (the country's tax name and the book's rate).
// - The built invoice is a draft for the recipient (linked by id, its e-mail as the notes), issued
//   now; it is stored by the preview's send, after which the form asks to close.
// - Opened on an appointment's draft (`openDraft`): the number, what it is for, the amount ("79.60")
//   and the due date come from the draft, and its client is the recipient when the books hold that
//   contact (by id, else by name); otherwise the picker opens with the client's name searched.
//   "Save Draft" (`saveDraft`) stores the invoice as a draft and links the appointment to it, in
//   one change; a send from the preview stores it sent and links it too. Nothing is stored before
//   either, and a refusal keeps the form open with the reason (`problem`).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#include "model/Person.h"
#endif
#include "invoices/InvoicePreviewModel.h"
#include "kit/Uuid.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class NewInvoiceFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the invoice list and the appointment detail")
    Q_PROPERTY(bool hasRecipient READ hasRecipient NOTIFY formChanged)
    Q_PROPERTY(QString recipientName READ recipientName NOTIFY formChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY formChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY formChanged)
    // Per contact: personId, name, business.
    Q_PROPERTY(vorstel::RowListModel* recipients READ recipientList CONSTANT)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY formChanged)
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString amountHint READ amountHint NOTIFY formChanged)
    // Per extra line: lineId, description, price, hint.
    Q_PROPERTY(vorstel::RowListModel* lines READ lineList CONSTANT)
    Q_PROPERTY(bool taxIncluded READ taxIncluded WRITE setTaxIncluded NOTIFY formChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY formChanged)
    Q_PROPERTY(QDateTime dueDate READ dueDate WRITE setDueDate NOTIFY formChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY formChanged)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY formChanged)
    Q_PROPERTY(bool previewing READ previewing NOTIFY formChanged)
    Q_PROPERTY(vorstel::InvoicePreviewModel* preview READ preview CONSTANT)
    Q_PROPERTY(bool savesDraft READ savesDraft NOTIFY formChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY formChanged)

public:
    static inline const QString kAmountHint = QStringLiteral("Enter an amount between 0 and 10,000,000");
    static inline const QString kDescriptionHint = QStringLiteral("Add a description");

    explicit NewInvoiceFormModel(QObject* parent = nullptr);

    // Starts the form afresh: no recipient, every field empty, the number the books give next, due
    // in 30 days.
    void open(ScreenServices* services);
    // Starts the form on a draft made of the appointment `appointmentId`, which the saved or sent
    // invoice is linked to.
    void openDraft(ScreenServices* services, const Invoice& draft, const Uuid& appointmentId);

    bool hasRecipient() const { return recipient_.has_value(); }
    QString recipientName() const;
    QString search() const { return search_; }
    void setSearch(const QString& text);
    QString heading() const;
    RowListModel* recipientList() { return &recipients_; }
    Q_INVOKABLE void pick(const QString& personId);
    // "Change": back to the recipients, everything typed kept.
    Q_INVOKABLE void change();

    QString number() const { return number_; }
    void setNumber(const QString& text) { setField(number_, text); }
    QString scope() const { return scope_; }
    void setScope(const QString& text) { setField(scope_, text); }
    QString amount() const { return amount_; }
    void setAmount(const QString& text) { setField(amount_, text); }
    QString amountHint() const;
    RowListModel* lineList() { return &lineRows_; }
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(const QString& lineId);
    Q_INVOKABLE void setLineDescription(const QString& lineId, const QString& text);
    Q_INVOKABLE void setLinePrice(const QString& lineId, const QString& text);
    bool taxIncluded() const { return taxIncluded_; }
    void setTaxIncluded(bool on);
    QString taxText() const;
    QDateTime dueDate() const;
    void setDueDate(const QDateTime& date);

    // What the invoice totals: the main amount and the kept lines, rounded to cents.
    double total() const;
    QString previewText() const;
    bool canPreview() const;
    // Builds the invoice and shows its preview; nothing without a recipient or a total.
    Q_INVOKABLE bool showPreview();
    // The invoice the preview shows; none before the first preview.
    const std::optional<Invoice>& built() const { return built_; }
    bool previewing() const { return previewing_; }
    InvoicePreviewModel* preview() { return &preview_; }
    bool savesDraft() const { return appointment_.has_value(); }
    QString problem() const { return problem_; }
    // Stores the invoice as a draft and links the appointment; true when the books took both.
    Q_INVOKABLE bool saveDraft();

signals:
    void formChanged();
    // The preview stored the sent invoice: the list closes the form.
    void completed();

private:
    struct Line {
        Uuid id;
        QString description;
        QString price;
    };
    void setField(QString& field, const QString& text);
    void changed();
    void refreshRecipients();
    void refreshLines();
    static bool kept(const Line& line);
    // The invoice as typed, or none without a recipient or a total.
    std::optional<Invoice> build() const;
    // Links the appointment to the invoice the preview stored, then finishes.
    void sent();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection bridgeConnection_;
    std::optional<Person> recipient_;
    QString search_;
    RowListModel recipients_;
    QString number_, scope_, amount_;
    std::vector<Line> lines_;
    bool multiple_ = false;
    RowListModel lineRows_;
    bool taxIncluded_ = true;
    Date dueDate_;
    bool previewing_ = false;
    std::optional<Invoice> built_;
    InvoicePreviewModel preview_;
    std::optional<Uuid> appointment_;
    QString problem_;
};

}  // namespace vorstel
