#pragma once
// BillDetailModel: the rules of the bill drawer beside the bills page. It looks the bill up in the
// store on every change of the books (it keeps no copy) and turns it into the drawer's texts: the
// title, the status, the dates, the lines (amount before tax), the totals, the files and the
// payments. Its actions go through store operations only; a refusal leaves one sentence in
// `error` (the duplicate sentence names the matching bill and its status), a success clears it.
//
// - The drawer closes by clearing the shell's selected bill: the close button does, and "Archive"
//   once the store archived the bill. A refused archive keeps the drawer open and says why.
// - "Duplicate" keeps the drawer on its bill and leaves the sentence as it is.
// - A move of the selection straight to another bill starts the drawer afresh: the sentence, the
//   attach sentence, the open previews and the open popups belong to the bill they were made for.
// - Files: a pick is copied into the receipts folder under a new name (its extension in lower
//   case) and listed on the bill; a kind other than PDF, JPG or PNG, or a failed copy, leaves the
//   attach sentence. Removing a file takes it off the bill; the store deletes the file only once
//   nothing else names it. A stored file that is missing opens nothing and previews nothing.
// - Amounts are written with the book's money sign ("$" in dollar books).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Bill.h"
#include "store/AccountingStore.h"
#include "store/bills/BillOperations.h"
#endif
#include "shell/ReceiptAttaching.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BillDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY shellChanged)
    Q_PROPERTY(QString billId READ billId WRITE setBillId NOTIFY billIdChanged)
    Q_PROPERTY(bool paying READ paying WRITE setPaying NOTIFY popupsChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY popupsChanged)

    Q_PROPERTY(bool found READ found NOTIFY detailsChanged)
    Q_PROPERTY(QString title READ title NOTIFY detailsChanged)
    Q_PROPERTY(QString status READ status NOTIFY detailsChanged)
    Q_PROPERTY(bool isDraft READ isDraft NOTIFY detailsChanged)
    Q_PROPERTY(bool canPay READ canPay NOTIFY detailsChanged)
    Q_PROPERTY(QStringList menuItems READ menuItems NOTIFY detailsChanged)
    Q_PROPERTY(QString supplier READ supplier NOTIFY detailsChanged)
    Q_PROPERTY(QString datesText READ datesText NOTIFY detailsChanged)
    Q_PROPERTY(vorstel::RowListModel* lines READ lineList CONSTANT)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY detailsChanged)
    Q_PROPERTY(QString gstText READ gstText NOTIFY detailsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY detailsChanged)
    Q_PROPERTY(bool hasPaid READ hasPaid NOTIFY detailsChanged)
    Q_PROPERTY(QString paidText READ paidText NOTIFY detailsChanged)
    Q_PROPERTY(QString owedText READ owedText NOTIFY detailsChanged)
    Q_PROPERTY(vorstel::RowListModel* attachments READ attachmentList CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* payments READ paymentList CONSTANT)

    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString attachError READ attachError NOTIFY errorChanged)
    // True while a picked file is being copied in, off the window's thread.
    Q_PROPERTY(bool attaching READ attaching NOTIFY errorChanged)

public:
    static constexpr const char* kAttachError = "Couldn't attach that file. Only PDF, JPG or PNG can be attached.";

    explicit BillDetailModel(QObject* parent = nullptr);
    BillDetailModel(ScreenServices& services, ShellModel* shell, const QString& billId, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);
    QString billId() const { return billId_; }
    // Another bill starts the drawer afresh (sentences, previews and popups cleared).
    void setBillId(const QString& id);
    // The payment form is up (a posted bill with money owed only).
    bool paying() const { return paying_; }
    void setPaying(bool paying);
    // The edit form is up (a draft only).
    bool editing() const { return editing_; }
    void setEditing(bool editing);

    // False when no stored bill has the id: the drawer shows nothing.
    bool found() const { return bill_.has_value(); }
    // The bill's number, or "Bill" without one.
    QString title() const { return title_; }
    // The badge's text: "Draft", "Unpaid", "Part paid", "Paid", "Overdue" or "Cancelled".
    QString status() const { return status_; }
    // "Edit" and "Create bill".
    bool isDraft() const { return isDraft_; }
    // "Pay in full" and "Record payment": posted with money owed.
    bool canPay() const { return canPay_; }
    // "Duplicate", "Void" (not on a void bill), "Archive".
    QStringList menuItems() const { return menuItems_; }
    QString supplier() const { return supplier_; }
    // "Issue 5 Mar 2025 · Due 19 Mar 2025".
    QString datesText() const { return datesText_; }
    // Per line: description, quantity ("1", "2.5"), amount (before tax, "$100.00").
    RowListModel* lineList() { return &lines_; }
    QString subtotalText() const { return subtotalText_; }
    QString gstText() const { return gstText_; }
    // Tax included.
    QString totalText() const { return totalText_; }
    // "Paid" and "Still owed" show once a payment counts (one not reversed).
    bool hasPaid() const { return hasPaid_; }
    QString paidText() const { return paidText_; }
    QString owedText() const { return owedText_; }
    // Per file: name, previewing ("Hide"), previewShown and previewUrl (the stored file, while
    // previewing and present).
    RowListModel* attachmentList() { return &attachments_; }
    // Per payment, in the bill's order: paymentId, date, amount, reversed.
    RowListModel* paymentList() { return &payments_; }

    QString error() const { return error_; }
    QString attachError() const { return attachError_; }

    // The stored file of that name, while it is in the receipts folder.
    std::optional<QUrl> storedFile(const QString& name) const;
    // The name the file was given when attached; the stored name when none is known.
    QString givenName(const QString& name) const;

    Q_INVOKABLE void close();
    Q_INVOKABLE void post();
    Q_INVOKABLE void payInFull();
    // "Duplicate", "Void" or "Archive".
    Q_INVOKABLE void runMenuItem(const QString& item);
    Q_INVOKABLE void reversePayment(const QString& paymentId);
    // Asks the person for a file (the services' file chooser) and attaches the pick to this bill.
    Q_INVOKABLE void chooseFile();
    // Copies the file into the receipts folder off the window's thread, then attaches it to the
    // bill it was picked for; nothing while another is being copied.
    Q_INVOKABLE void attachFile(const QUrl& file);
    bool attaching() const { return attaching_.busy(); }
    // Opens the stored file in the desktop's application for its kind; a missing file does nothing.
    Q_INVOKABLE void openFile(const QString& name);
    Q_INVOKABLE void togglePreview(const QString& name);
    Q_INVOKABLE void removeFile(const QString& name);

    // Reads the bill again from the store.
    void refresh();

signals:
    void servicesChanged();
    void shellChanged();
    void billIdChanged();
    void popupsChanged();
    void detailsChanged();
    void errorChanged();

private:
    std::optional<Uuid> id() const;
    QString money(std::int64_t cents) const;
    void run(const BillOperations::BillResult& result);
    void setError(const QString& error);
    void setAttachError(const QString& error);
    void rebuildAttachments();

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QMetaObject::Connection bridgeConnection_;
    QString billId_;
    bool paying_ = false;
    bool editing_ = false;
    QSet<QString> previewing_;
    QString error_;
    QString attachError_;

    std::optional<Bill> bill_;
    QString title_;
    QString status_;
    bool isDraft_ = false;
    bool canPay_ = false;
    QStringList menuItems_;
    QString supplier_;
    QString datesText_;
    RowListModel lines_;
    QString subtotalText_;
    QString gstText_;
    QString totalText_;
    bool hasPaid_ = false;
    QString paidText_;
    QString owedText_;
    RowListModel attachments_;
    RowListModel payments_;
    ReceiptAttaching attaching_{*this};
};

}  // namespace vorstel
