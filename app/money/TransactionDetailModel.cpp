/*
 * Turns one entry of the books into the texts and flags a detail drawer shows, and the drawer's
 * buttons into calls on the store's operations. refresh() looks the selected id up, keeps the
 * entry in transaction_ and derives the shown details from it; it runs when the services, the id
 * or the receipt store change and whenever the store bridge signals a change. The actions that
 * write to the books therefore set no detail text themselves. Copying a receipt in or out ends in
 * a callback, which may find another entry selected, so the id it was started for travels with it.
 */
#include "money/TransactionDetailModel.h"

#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "kit/LocaleFormat.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "model/TransactionDuplicate.h"
#include "money/GSTChoice.h"
#include "shell/MoneyText.h"
#include "store/banking/BankLines.h"
#include "store/banking/BankingOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace vorstel {

// The switch has no default, so a compiler that checks enum switches can point out a source added
// without a label. The return after it serves a value outside the listed ones.
std::string_view sourceLabel(TransactionSource source) {
    switch (source) {
        case TransactionSource::manual: return "Manual";
        case TransactionSource::voice: return "Voice";
        case TransactionSource::scan: return "Receipt Scan";
        case TransactionSource::invoiceSettlement: return "Invoice Settlement";
        case TransactionSource::recurringOccurrence: return "Recurring";
        case TransactionSource::importCsv: return "Bank statement import";
        case TransactionSource::billPayment: return "Bill Payment";
        case TransactionSource::taxPayment: return "Tax Payment";
    }
    return "Manual";
}

// The two role names given here are the keys refreshBank() fills for each candidate; a rename has
// to be made in both places.
TransactionDetailModel::TransactionDetailModel(QObject* parent)
    : QObject(parent), bankCandidates_({QStringLiteral("lineId"), QStringLiteral("title")}) {}

void TransactionDetailModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // The old bridge is let go before the new services are stored; otherwise a change in the
    // previous books would go on refreshing this model.
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    setReceiptStore(services_ ? services_->receipts() : nullptr);
    if (services_)
        bridgeConnection_ =
            connect(&services_->bridge(), &StoreBridge::changed, this, &TransactionDetailModel::refresh);
    emit servicesChanged();
    refresh();
}

void TransactionDetailModel::setTransactionId(const QString& id) {
    if (transactionId_ == id) return;
    transactionId_ = id;
    // Where the last entry's receipt went says nothing about this one's.
    if (!receiptNotice_.isEmpty()) {
        receiptNotice_.clear();
        receiptNoticeFailed_ = false;
        emit receiptErrorChanged();
    }
    // Sent before refresh(), so a handler connected directly still reads the previous entry's
    // texts; detailsChanged tells when the new ones are in place.
    emit transactionIdChanged();
    refresh();
}

void TransactionDetailModel::setEditing(bool editing) {
    if (editing_ == editing) return;
    editing_ = editing;
    emit editingChanged();
}

// Signals only when the flag flips: a second failure in a row sends nothing from here, which is
// why attachFile() also emits the signal itself.
void TransactionDetailModel::setReceiptError(bool error) {
    if (receiptError_ == error) return;
    receiptError_ = error;
    emit receiptErrorChanged();
}

QStringList TransactionDetailModel::receiptFileFilters() const { return {toQString(kReceiptFilter)}; }

// A pictures folder the system names but which is not on disk gives way to the home folder.
QUrl TransactionDetailModel::receiptStartFolder() const {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QDir(pictures).exists() ? pictures : QDir::homePath());
}

// Text that does not parse as an id yields nothing, and refresh() then clears the details as it
// does for an entry not found.
std::optional<Uuid> TransactionDetailModel::selectedId() const { return Uuid::parse(transactionId_.toStdString()); }

// Needs services_ set, as does dateText(): both are reached from refresh() only once an entry was
// found in the store.
QString TransactionDetailModel::moneyText(double amount) const {
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return vorstel::moneyText(amount, services_->localeId(), services_->store().moneySign());
}

QString TransactionDetailModel::dateText(Date date, bool longStyle) const {
    return QString::fromStdString(formatDate(date, longStyle ? FormatStyle::longStyle : FormatStyle::mediumStyle,
                                             services_->localeId(), services_->calendar().timeZoneId()));
}

QString TransactionDetailModel::lineTitle(const ReconciliationItem& line) const {
    return QString::fromStdString(line.descriptionText) + QStringLiteral(" · ") + dateText(line.date, false);
}

// Starts from no entry and fills the details anew, so nothing of the previous entry survives.
// Either path ends in one detailsChanged, sent after the last field is set, so a listener never
// reads a mix of two entries.
void TransactionDetailModel::refresh() {
    transaction_.reset();
    if (AccountingStore* books = store()) {
        if (const auto id = selectedId()) {
            for (const Transaction& t : books->transactions()) {
                if (t.id == *id) {
                    transaction_ = t;
                    break;
                }
            }
        }
    }

    // Reached without a store, with an id that does not parse, or with one that is not among the
    // books' transactions, for instance after the entry has gone.
    if (!transaction_) {
        title_ = amountText_ = dateText_ = attentionNote_ = categoryText_ = gstText_ = sourceText_ = repeatsText_ = {};
        reviewText_ = reviewButtonText_ = notesText_ = linkedPaymentText_ = {};
        bankStatusText_ = bankLineText_ = bankAction_ = receiptNameText_ = downloadName_ = {};
        isExpense_ = canEdit_ = hasReceiptFile_ = false;
        bankCandidates_.setRows({});
        emit detailsChanged();
        return;
    }

    const Transaction& t = *transaction_;
    const bool expense = t.type == TransactionType::expense;
    title_ = toQString(t.title);
    // The sign comes from the type and the figure from the absolute amount, so an expense held as
    // -12.50 or as 12.50 reads the same, with a single minus.
    amountText_ = (expense ? QStringLiteral("-") : QStringLiteral("+")) + moneyText(std::fabs(t.amount));
    dateText_ = dateText(t.date, true);
    attentionNote_ = QString::fromStdString(EntryCategories(*store()).attentionNote(t).value_or(""));
    categoryText_ = t.category.empty() ? toQString(kNotSet) : toQString(t.category);

    gstText_.clear();
    // The tax is rounded before the test, so an amount that rounds to zero leaves the text empty,
    // just as a missing tax does.
    if (t.taxAmount && roundMoney(*t.taxAmount) > 0) {
        const std::string_view tax = taxWord(TaxEngine::currentSystem(store()->currentBusiness().country));
        gstText_ = toQString(gstChoiceLabel(t.taxInclusive ? GSTChoice::rate : GSTChoice::plus, tax)) +
                   QLatin1Char(' ') + moneyText(*t.taxAmount);
    }
    sourceText_ = toQString(sourceLabel(t.source));
    repeatsText_ =
        t.source == TransactionSource::recurringOccurrence ? QStringLiteral("Monthly") : QStringLiteral("No");

    isExpense_ = expense;
    reviewText_.clear();
    reviewButtonText_.clear();
    // Review belongs to expenses; for other entries both texts stay empty as cleared above. The
    // button offers the opposite of the state shown beside it.
    if (expense) {
        reviewText_ = t.reviewedAt() ? QStringLiteral("Reviewed ") + dateText(*t.reviewedAt(), false)
                                     : QStringLiteral("Needs review");
        reviewButtonText_ = t.reviewedAt() ? QStringLiteral("Reopen for review") : QStringLiteral("Mark reviewed");
    }
    notesText_ = t.notes ? QString::fromStdString(*t.notes) : QString();

    // An entry that came from paying a bill, settling an invoice or paying tax is locked here,
    // because it has a counterpart elsewhere that an edit in the drawer would not follow.
    canEdit_ = t.source != TransactionSource::billPayment && t.source != TransactionSource::invoiceSettlement &&
               t.source != TransactionSource::taxPayment;
    linkedPaymentText_.clear();
    // Tax is tested first because canEdit_ is false for it too; in the branch below it would be
    // told to go to the invoice.
    if (t.source == TransactionSource::taxPayment) {
        linkedPaymentText_ = QStringLiteral(
            "Settled with the tax office. Delete it and record it again from the tax "
            "page to change it.");
    } else if (!canEdit_) {
        linkedPaymentText_ =
            QStringLiteral("Linked payment. Change it from the ") +
            (t.source == TransactionSource::billPayment ? QStringLiteral("bill") : QStringLiteral("invoice")) +
            QStringLiteral(".");
    }

    refreshBank(t);

    // The end of the name is kept, where its extension is; a name shorter than the limit is shown
    // whole.
    receiptNameText_ = t.documentAttachmentUrl
                           ? QString::fromStdString(*t.documentAttachmentUrl).right(kReceiptNameShown)
                           : QStringLiteral("None");
    // The name above comes from the books alone, while this asks the receipt store, so a name can
    // be shown with no file to open. The download name keeps only the extension, dot included: a
    // file "ab12.pdf" is offered as "receipt.pdf".
    const auto file = receiptFile();
    hasReceiptFile_ = file.has_value();
    downloadName_ = file ? QStringLiteral("receipt") + QString::fromStdString(file->extension().string()) : QString();

    emit detailsChanged();
}

// An entry is either linked to a bank line or offered the unmatched lines that fit its type and
// amount. Matching is offered only when at least one such line exists, unmatching only for a link
// a person confirmed.
void TransactionDetailModel::refreshBank(const Transaction& t) {
    AccountingStore& books = *store();
    const auto linked = BankLines(books).bankLine(t.id);
    std::vector<QVariantMap> candidates;
    bankLineText_.clear();
    bankAction_.clear();
    if (linked) {
        const bool confirmed = linked->state == ReconciliationState::manuallyConfirmed;
        bankStatusText_ = confirmed ? QStringLiteral("Matched") : QStringLiteral("From statement");
        bankLineText_ = lineTitle(*linked);
        // A line linked by the statement import itself is not the person's to undo here.
        if (confirmed) bankAction_ = toQString(kActionUnmatch);
    } else {
        bankStatusText_ = QStringLiteral("Not matched");
        for (const ReconciliationItem& line : BankLines(books).unmatchedBankLines(t.type, t.amount))
            candidates.push_back({{QStringLiteral("lineId"), QString::fromStdString(line.id.text())},
                                  {QStringLiteral("title"), lineTitle(line)}});
        if (!candidates.empty()) bankAction_ = toQString(kActionMatch);
    }
    // Set on both paths: for a linked entry the list is empty, which removes the candidates shown
    // before the match.
    bankCandidates_.setRows(std::move(candidates));
}

void TransactionDetailModel::duplicate() {
    if (!transaction_ || !services_) return;
    (void)TransactionOperations(*store()).addTransaction(duplicateOf(*transaction_, services_->clock().now()));
}

// Closes the drawer unless the store refuses. A refusal keeps it open with the reason in
// voidProblem_; with no valid id or no store there is nothing to void and it just closes.
void TransactionDetailModel::voidEntry() {
    if (const auto id = selectedId(); id && store()) {
        const StoreResult voided = TransactionOperations(*store()).deleteTransaction(*id);
        // An entry voided meanwhile elsewhere is what was asked for.
        if (!voided && voided.error() != StoreRefusal::alreadyDeleted) {
            voidProblem_ = toQString(description(voided.error()));
            emit voidProblemChanged();
            return;
        }
    }
    emit closeRequested();
}

void TransactionDetailModel::clearVoidProblem() {
    if (voidProblem_.isEmpty()) return;
    voidProblem_.clear();
    emit voidProblemChanged();
}

// The new state is the opposite of the one in transaction_, the same copy the button's text was
// made from, so a press does what the button says.
void TransactionDetailModel::toggleReviewed() {
    if (!transaction_ || !store()) return;
    (void)TransactionOperations(*store()).setReviewed(!transaction_->reviewedAt().has_value(), {transaction_->id});
}

void TransactionDetailModel::unmatchBankLine() {
    if (!transaction_ || !store()) return;
    (void)BankingOperations(*store()).unmatchBankLine(transaction_->id);
}

// The id is the lineId role of a candidate row; text that does not parse is ignored.
void TransactionDetailModel::matchBankLine(const QString& lineId) {
    if (!transaction_ || !store()) return;
    const auto line = Uuid::parse(lineId.toStdString());
    if (!line) return;
    (void)BankingOperations(*store()).matchBankLine(*line, transaction_->id);
}

void TransactionDetailModel::removeReceipt() {
    if (!transaction_ || !store()) return;
    (void)TransactionOperations(*store()).setReceipt(std::nullopt, transaction_->id);
}

// Refreshes because hasReceiptFile_ and downloadName_ depend on which store the file is looked up
// in.
void TransactionDetailModel::setReceiptStore(ReceiptStorageService* receipts) {
    receipts_ = receipts;
    refresh();
}

std::optional<std::filesystem::path> TransactionDetailModel::receiptFile() const {
    if (!transaction_ || !transaction_->documentAttachmentUrl || !receipts_) return std::nullopt;
    // The service looks only inside its folder, whatever the books hold as the name.
    return receipts_->getReceiptURL(*transaction_->documentAttachmentUrl);
}

void TransactionDetailModel::attachFile(const QUrl& file) {
    if (!transaction_ || !store() || !file.isLocalFile()) return;
    const std::filesystem::path from = file.toLocalFile().toStdString();
    const bool started =
        attaching_.attach(receipts_, from, [this, entry = transaction_->id](std::optional<std::string> name) {
            emit receiptErrorChanged();
            if (!name) return setReceiptError(true);
            setReceiptError(false);
            if (store()) (void)TransactionOperations(*store()).setReceipt(*name, entry);
        });
    if (started) emit receiptErrorChanged();
}

void TransactionDetailModel::chooseReceipt() {
    if (!services_ || !transaction_) return;
    const QString asked = transactionId_;
    services_->files().chooseFile(
        this, {FileKind::receipts, QStringLiteral("Attach receipt"), receiptFileFilters(), receiptStartFolder()},
        [this, asked](const QUrl& file) {
            // The drawer moved on to another entry meanwhile: not this one's receipt.
            if (transactionId_ == asked) attachFile(file);
        });
}

// Takes the first of several files. True means a file was dropped, not that it was attached:
// attachFile() ignores one that is not local.
bool TransactionDetailModel::attachDropped(const QList<QUrl>& files) {
    if (files.isEmpty()) return false;
    attachFile(files.constFirst());
    return true;
}

void TransactionDetailModel::previewReceipt() {
    if (const auto file = receiptFile())
        services_->opener().open(QUrl::fromLocalFile(QString::fromStdString(file->string())));
}

void TransactionDetailModel::downloadReceipt(const QUrl& destination) {
    const auto file = receiptFile();
    // One helper copies both ways, so a download does not start while it is still busy with
    // another copy.
    if (!file || !destination.isLocalFile() || attaching_.busy()) return;
    // For display only; the copy itself uses the path as the URL gives it.
    const QString shown = QDir::toNativeSeparators(destination.toLocalFile());
    const auto done = [this, shown, asked = transactionId_](const std::string& failure) {
        // Reset whichever entry is selected, since the copy is over either way; only the notice
        // depends on the entry. An empty failure text means success.
        downloading_ = false;
        if (!failure.empty()) log::warning("TransactionDetail", "the receipt could not be saved: {}", failure);
        // Said under the entry it was asked for, not under another the drawer moved to meanwhile.
        if (transactionId_ == asked) {
            receiptNoticeFailed_ = !failure.empty();
            receiptNotice_ = failure.empty() ? QStringLiteral("Saved to ") + shown
                                             : QStringLiteral("Couldn't save the receipt to ") + shown +
                                                   QStringLiteral(": ") + toQString(failure);
        }
        emit receiptErrorChanged();
    };
    const bool started = attaching_.copyOut(*file, destination.toLocalFile().toStdString(), done);
    if (!started) return;
    // Relies on the callback running after copyOut() has returned: run within it, its notice would
    // be wiped here and downloading_ would stay on.
    downloading_ = true;
    receiptNotice_.clear();
    receiptNoticeFailed_ = false;
    emit receiptErrorChanged();
}

void TransactionDetailModel::chooseDownload() {
    if (!services_ || !receiptFile()) return;
    const QString asked = transactionId_;
    // The dialog gets folder and name apart: "/home/a/Downloads/receipt.pdf" is cut to
    // "/home/a/Downloads/", and downloadName_ is passed beside it. The answer counts only while
    // the same entry is selected.
    services_->files().chooseSaveFile(this,
                                      {FileKind::receipts,
                                       QStringLiteral("Download receipt"),
                                       {},
                                       suggestedDownloadUrl().adjusted(QUrl::RemoveFilename)},
                                      downloadName_, [this, asked](const QUrl& destination) {
                                          if (transactionId_ == asked) downloadReceipt(destination);
                                      });
}

// Falls back to the home folder when the system names no download folder. Without a receipt file
// downloadName_ is empty and the URL is the folder alone.
QUrl TransactionDetailModel::suggestedDownloadUrl() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QUrl::fromLocalFile(folder + QLatin1Char('/') + downloadName_);
}

}  // namespace vorstel

#include "moc_TransactionDetailModel.cpp"
