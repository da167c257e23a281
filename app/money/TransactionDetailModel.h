#pragma once
// TransactionDetailModel: the right-hand drawer of one transaction. It looks the entry up in the
// store (voided ones included) on every change of the books and turns it into the texts the drawer
// shows; the drawer's buttons call its actions, which go through store operations only.
//
// The drawer closes itself by clearing the shell's selection; the model asks for that with
// `closeRequested` (after "Void entry"), so the rule stays here and the QML only wires it up.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/ReceiptStorageService.h"
#include "model/FinancialAccount.h"
#include "model/Transaction.h"
#endif
#include "shell/ReceiptAttaching.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class TransactionDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString transactionId READ transactionId WRITE setTransactionId NOTIFY transactionIdChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(bool receiptError READ receiptError NOTIFY receiptErrorChanged)
    // True while a picked receipt is being copied in, off the window's thread.
    Q_PROPERTY(bool attachingReceipt READ attachingReceipt NOTIFY receiptErrorChanged)
    // While a download's copy is made, off the window's thread; then where it went, or why not.
    Q_PROPERTY(bool downloadingReceipt READ downloadingReceipt NOTIFY receiptErrorChanged)
    Q_PROPERTY(QString receiptNotice READ receiptNotice NOTIFY receiptErrorChanged)
    Q_PROPERTY(bool receiptNoticeFailed READ receiptNoticeFailed NOTIFY receiptErrorChanged)
    Q_PROPERTY(QString voidProblem READ voidProblem NOTIFY voidProblemChanged)

    Q_PROPERTY(bool found READ found NOTIFY detailsChanged)
    Q_PROPERTY(QString title READ title NOTIFY detailsChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY detailsChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY detailsChanged)
    Q_PROPERTY(QString attentionNote READ attentionNote NOTIFY detailsChanged)
    Q_PROPERTY(QString categoryText READ categoryText NOTIFY detailsChanged)
    Q_PROPERTY(QString gstText READ gstText NOTIFY detailsChanged)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY detailsChanged)
    Q_PROPERTY(QString repeatsText READ repeatsText NOTIFY detailsChanged)
    Q_PROPERTY(bool isExpense READ isExpense NOTIFY detailsChanged)
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY detailsChanged)
    Q_PROPERTY(QString reviewButtonText READ reviewButtonText NOTIFY detailsChanged)
    Q_PROPERTY(QString notesText READ notesText NOTIFY detailsChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY detailsChanged)
    Q_PROPERTY(QString linkedPaymentText READ linkedPaymentText NOTIFY detailsChanged)

    Q_PROPERTY(QString bankStatusText READ bankStatusText NOTIFY detailsChanged)
    Q_PROPERTY(QString bankLineText READ bankLineText NOTIFY detailsChanged)
    Q_PROPERTY(QString bankAction READ bankAction NOTIFY detailsChanged)
    Q_PROPERTY(vorstel::RowListModel* bankCandidates READ bankCandidates CONSTANT)

    Q_PROPERTY(QString receiptNameText READ receiptNameText NOTIFY detailsChanged)
    Q_PROPERTY(bool hasReceiptFile READ hasReceiptFile NOTIFY detailsChanged)
    Q_PROPERTY(QString downloadName READ downloadName NOTIFY detailsChanged)
    Q_PROPERTY(QString receiptErrorText READ receiptErrorText CONSTANT)

public:
    static constexpr std::string_view kNotSet = "Not set";
    static constexpr std::string_view kReceiptErrorText = "Only PDF, JPG or PNG files can be attached.";
    static constexpr std::string_view kReceiptFilter = "PDF, JPEG or PNG (*.pdf *.jpg *.jpeg *.png)";
    // How many characters of the stored receipt name the drawer shows (the tail: the extension and
    // the end of the UUID).
    static constexpr int kReceiptNameShown = 12;

    // The bank section's action: none, "Unmatch" or the "Match to a bank line" menu.
    static constexpr std::string_view kActionUnmatch = "unmatch";
    static constexpr std::string_view kActionMatch = "match";

    explicit TransactionDetailModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString transactionId() const { return transactionId_; }
    // The drawer keeps `editing` and `receiptError` when the selection moves to another entry.
    void setTransactionId(const QString& id);
    bool editing() const { return editing_; }
    void setEditing(bool editing);
    bool receiptError() const { return receiptError_; }
    bool attachingReceipt() const { return attaching_.busy() && !downloading_; }
    bool downloadingReceipt() const { return downloading_; }
    QString receiptNotice() const { return receiptNotice_; }
    bool receiptNoticeFailed() const { return receiptNoticeFailed_; }

    // False when the selection names no transaction: the drawer then shows nothing.
    bool found() const { return transaction_.has_value(); }
    QString title() const { return title_; }
    // "-$45.50" for money out, "+$1,200.00" for money in.
    QString amountText() const { return amountText_; }
    // The long date style of the person's locale, without time.
    QString dateText() const { return dateText_; }
    // "What was this?", "Usually $45.00"; empty for none.
    QString attentionNote() const { return attentionNote_; }
    QString categoryText() const { return categoryText_; }
    // "Includes GST $10" or "Plus GST $4.50"; empty hides the row (no tax, or none above 0).
    QString gstText() const { return gstText_; }
    QString sourceText() const { return sourceText_; }
    QString repeatsText() const { return repeatsText_; }
    // Only money out has the "Review" row and the review button.
    bool isExpense() const { return isExpense_; }
    // "Needs review" or "Reviewed 13 Dec 2025"; empty for income.
    QString reviewText() const { return reviewText_; }
    // "Mark reviewed" or "Reopen for review"; empty for income.
    QString reviewButtonText() const { return reviewButtonText_; }
    // Empty hides the row.
    QString notesText() const { return notesText_; }
    // Bill payments and invoice settlements are changed from their bill or invoice, not here.
    bool canEdit() const { return canEdit_; }
    // "Linked payment. Change it from the bill." / "… invoice."; empty when the entry can be edited.
    QString linkedPaymentText() const { return linkedPaymentText_; }

    // "Not matched", "Matched" (confirmed by the person) or "From statement" (any other state).
    QString bankStatusText() const { return bankStatusText_; }
    // The linked line: "description · 12 Dec 2025"; empty when none is linked.
    QString bankLineText() const { return bankLineText_; }
    // kActionUnmatch, kActionMatch or empty.
    QString bankAction() const { return bankAction_; }
    // The lines offered by the match menu, in the store's order: lineId, title ("description · date").
    RowListModel* bankCandidates() { return &bankCandidates_; }

    // The last 12 characters of the stored receipt name, or "None".
    QString receiptNameText() const { return receiptNameText_; }
    // True when the stored name's file is in the receipts folder (Preview, Download, Replace, Remove);
    // otherwise the only receipt action is "Attach receipt".
    bool hasReceiptFile() const { return hasReceiptFile_; }
    // The name the save dialog suggests: "receipt." and the stored file's extension.
    QString downloadName() const { return downloadName_; }
    QString receiptErrorText() const { return QString::fromUtf8(kReceiptErrorText.data(), kReceiptErrorText.size()); }
    QStringList receiptFileFilters() const;
    // Where the receipt picker opens: the person's pictures folder, else the home folder.
    QUrl receiptStartFolder() const;

    Q_INVOKABLE void startEditing() { setEditing(true); }
    // A copy with a new id, dated now, without journal link and receipt; the drawer stays on the
    // entry that was copied.
    Q_INVOKABLE void duplicate();
    // Voids the entry (no confirmation) and asks to close the drawer, whether or not the store
    // took the change.
    Q_INVOKABLE void voidEntry();
    // Why the last void was refused (a closed period, read-only books); the drawer then stays.
    QString voidProblem() const { return voidProblem_; }
    Q_INVOKABLE void clearVoidProblem();
    // Marks the entry reviewed now, or reopens it, depending on its current mark.
    Q_INVOKABLE void toggleReviewed();
    Q_INVOKABLE void unmatchBankLine();
    // Links the candidate line with that id (a row of bankCandidates).
    Q_INVOKABLE void matchBankLine(const QString& lineId);
    // Clears the stored receipt name; the store deletes the file when nobody else names it.
    Q_INVOKABLE void removeReceipt();
    // Keeps a copy of the picked or dropped file in the receipts folder under a new name and
    // records that name on the entry it was picked for; the copy is made off the window's thread
    // (`attachingReceipt` meanwhile, and another file is not taken then). A file of another kind,
    // or a failed copy, shows the error line and keeps the previous receipt. A location that is
    // not a local file changes nothing.
    Q_INVOKABLE void attachFile(const QUrl& file);
    // A drop: refused (false) when it holds nothing; otherwise only the first file is attached, and
    // the drop counts as taken whatever its kind.
    Q_INVOKABLE bool attachDropped(const QList<QUrl>& files);
    // Asks the person for the receipt (the services' file chooser, starting in receiptStartFolder)
    // and attaches the pick to the entry shown when it was asked for.
    Q_INVOKABLE void chooseReceipt();
    // Opens the stored file in the desktop's application for its kind.
    Q_INVOKABLE void previewReceipt();
    // Replaces whatever is at `destination` with a copy of the stored file, made on the receipt
    // worker (`downloadingReceipt` meanwhile, when no other copy starts); `receiptNotice` then says
    // "Saved to <file>" or why it was not, and a failed copy leaves the file that was there whole.
    Q_INVOKABLE void downloadReceipt(const QUrl& destination);
    // Asks the person where to save a copy of the stored file (the services' file chooser, in the
    // receipts' last folder or else the downloads folder, proposing downloadName) and saves the
    // entry's receipt there, if the drawer still shows that entry.
    Q_INVOKABLE void chooseDownload();
    // Where the save dialog starts when no receipt was picked yet: the downloads folder and
    // downloadName.
    QUrl suggestedDownloadUrl() const;

    // The receipts folder; without one, no stored file is found and attaching fails.
    void setReceiptStore(ReceiptStorageService* receipts);

    // Reloads every text from the store (the bridge calls this after each burst of changes).
    void refresh();

signals:
    void servicesChanged();
    void transactionIdChanged();
    void editingChanged();
    void receiptErrorChanged();
    void voidProblemChanged();
    void detailsChanged();
    void closeRequested();

private:
    AccountingStore* store() const { return services_ ? &services_->store() : nullptr; }
    std::optional<Uuid> selectedId() const;
    void setReceiptError(bool error);
    QString moneyText(double amount) const;
    QString dateText(Date date, bool longStyle) const;
    QString lineTitle(const ReconciliationItem& line) const;
    void refreshBank(const Transaction& transaction);

    // The stored file of the entry's receipt, while it is in the receipts folder.
    std::optional<std::filesystem::path> receiptFile() const;

    QPointer<ScreenServices> services_;
    ReceiptStorageService* receipts_ = nullptr;
    QMetaObject::Connection bridgeConnection_;
    QString transactionId_;
    bool editing_ = false;
    bool receiptError_ = false;
    QString voidProblem_;

    std::optional<Transaction> transaction_;
    QString title_;
    QString amountText_;
    QString dateText_;
    QString attentionNote_;
    QString categoryText_;
    QString gstText_;
    QString sourceText_;
    QString repeatsText_;
    bool isExpense_ = false;
    QString reviewText_;
    QString reviewButtonText_;
    QString notesText_;
    bool canEdit_ = false;
    QString linkedPaymentText_;
    QString bankStatusText_;
    QString bankLineText_;
    QString bankAction_;
    RowListModel bankCandidates_;
    QString receiptNameText_;
    bool hasReceiptFile_ = false;
    QString downloadName_;
    bool downloading_ = false;
    QString receiptNotice_;
    bool receiptNoticeFailed_ = false;
    ReceiptAttaching attaching_{*this};
};

// The label of the "Source" row.
std::string_view sourceLabel(TransactionSource source);

}  // namespace vorstel
