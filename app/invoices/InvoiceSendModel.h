#pragma once
// InvoiceSendModel: the send sheet of one invoice (from the preview and the invoice drawer). It
// offers an e-mail through the person's mail program, a text message (no messaging service here:
// "Not available") and "Copy text" in place of sharing elsewhere. It stores nothing: `sent` asks
// the opener to record the invoice as sent.
//
// Nothing reports whether an e-mail went out: once the mail program is open the e-mail card asks
// the person ("Mark as sent", the only way to `sent`, or "Not yet"). Whether it opened comes a
// moment after "Email" (`opening` meanwhile); when no mail program opened, the card says so and
// points to "Copy text", whose text carries what the e-mail would. Copying the text of a draft the
// books would take asks the same question (`confirmText` says which way it went out), so an
// invoice sent by pasting its text is recorded as well.
//
// Texts: amounts are the book's money sign and two decimals ("£2400.00"); the subject is "Invoice
// <number> from <business>"; the e-mail says "Please find attached" only with a file, else "Here
// is invoice …"; the message reads "Hi <client> — Invoice <number> for <total> from <business>
// is due <abbreviated date>. Reply with any questions.". The e-mail ends with "Payment details:"
// and the bank details of the invoice preferences when they are set. "Copy text" copies the
// subject, a blank line and the e-mail. The recipient is the contact's e-mail as stored, else the
// typed one trimmed; it must be one plain address before anything starts.
//
// The file is the invoice's PDF (`attachPdf`), made and written on a worker while the sheet is
// open; until it is there `preparingAttachment` is true, and "Email" pressed meanwhile opens the
// mail program once the file is written. When no file could be made the e-mail goes without one
// (the log says why) and reads "Here is invoice …".
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN
#include "model/Invoice.h"
#include "model/Person.h"
#include "printing/InvoicePdf.h"
#endif
#include "controls/ScreenWork.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class InvoiceSendModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString summary READ summary NOTIFY sheetChanged)
    Q_PROPERTY(QString emailSubtitle READ emailSubtitle NOTIFY sheetChanged)
    // The subtitle warns (red at 70 %) while the override field is shown and empty.
    Q_PROPERTY(bool emailWarning READ emailWarning NOTIFY sheetChanged)
    Q_PROPERTY(bool showEmailOverride READ showEmailOverride NOTIFY sheetChanged)
    Q_PROPERTY(QString emailOverride READ emailOverride WRITE setEmailOverride NOTIFY sheetChanged)
    Q_PROPERTY(QString phoneSubtitle READ phoneSubtitle NOTIFY sheetChanged)
    Q_PROPERTY(bool phoneWarning READ phoneWarning NOTIFY sheetChanged)
    Q_PROPERTY(bool showPhoneOverride READ showPhoneOverride NOTIFY sheetChanged)
    Q_PROPERTY(QString phoneOverride READ phoneOverride WRITE setPhoneOverride NOTIFY sheetChanged)
    Q_PROPERTY(bool canEmail READ canEmail NOTIFY sheetChanged)
    // The mail program is open: the e-mail card asks whether it was sent.
    Q_PROPERTY(bool awaitingConfirm READ awaitingConfirm NOTIFY sheetChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY sheetChanged)
    // The mail helper started and has not said yet whether a mail program opened.
    Q_PROPERTY(bool opening READ opening NOTIFY sheetChanged)
    Q_PROPERTY(QString error READ error NOTIFY sheetChanged)
    Q_PROPERTY(QString noMailAppText READ noMailAppText CONSTANT)
    // Why sending is off (the books would refuse the invoice); empty when it may go.
    Q_PROPERTY(QString blocked READ blocked NOTIFY sheetChanged)
    // The file the e-mail attaches; empty without one.
    Q_PROPERTY(QString attachment READ attachment NOTIFY sheetChanged)
    Q_PROPERTY(bool preparingAttachment READ preparingAttachment NOTIFY sheetChanged)

public:
    static inline const QString kOpenText =
        QStringLiteral("Your email app is open with the invoice. Send it there, then confirm here.");
    static inline const QString kBadAddress = QStringLiteral("That email address doesn't look right.");
    static inline const QString kNoMailApp =
        QStringLiteral("No mail program opened. Use “Copy text” below and paste it into an email.");

    explicit InvoiceSendModel(QObject* parent = nullptr);

    // The invoice to send, its contact, the business that signs, and a file (empty: none). Set up
    // again for the same invoice, unchanged, without a file, the sheet keeps its file (or the one
    // being made); anything else drops it.
    void setUp(ScreenServices* services, const Invoice& invoice, std::optional<Person> person,
               const QString& businessName, const QString& attachment = {});
    // Makes the set-up invoice's PDF into `folder` on a worker and attaches it once written.
    void attachPdf(const InvoicePdfDetails& details, const std::filesystem::path& folder);
    void setBlocked(const QString& reason);

    QString summary() const;
    QString clientEmail() const;
    QString clientPhone() const;
    QString emailSubtitle() const;
    bool emailWarning() const;
    bool showEmailOverride() const;
    QString emailOverride() const { return emailOverride_; }
    void setEmailOverride(const QString& text);
    QString phoneSubtitle() const;
    bool phoneWarning() const;
    bool showPhoneOverride() const;
    QString phoneOverride() const { return phoneOverride_; }
    void setPhoneOverride(const QString& text);
    bool canEmail() const { return blocked_.isEmpty(); }
    bool awaitingConfirm() const { return awaitingConfirm_; }
    // What the question above "Mark as sent" says: the mail program is open, or the text is copied.
    QString confirmText() const;
    bool opening() const { return opening_; }
    QString error() const { return error_; }
    static QString noMailAppText() { return kNoMailApp; }
    QString blocked() const { return blocked_; }
    QString attachment() const { return attachment_; }
    bool preparingAttachment() const { return preparing_; }

    QString subject() const;
    QString emailBody() const;
    QString messageBody() const;
    QString shareText() const;
    // The bank details of the invoice preferences, trimmed; empty while none are set.
    QString paymentDetails() const;

    // Starts the mail program on the e-mail; true once the helper started (whether a mail program
    // opened follows: `awaitingConfirm`, or `error`).
    Q_INVOKABLE bool sendEmail();
    // The person confirms the e-mail went out.
    Q_INVOKABLE void markSent();
    Q_INVOKABLE void notYet();
    // Copies the invoice's text; true when the clipboard took it. For a draft that may be sent it
    // then asks for "Mark as sent" or "Not yet", as after the mail program opened.
    Q_INVOKABLE bool copyText();

signals:
    void sheetChanged();
    // The invoice went out: the opener records it.
    void sent();

private:
    void mailAnswered(bool opened);
    void attachmentMade(unsigned generation, const QString& path);
    bool compose(const QString& recipient);
    QString money() const;
    QString day(const char* skeleton) const;
    void changed() { emit sheetChanged(); }

    QPointer<ScreenServices> services_;
    Invoice invoice_;
    std::optional<Person> person_;
    QString businessName_;
    QString attachment_;
    // Counts the set-ups and files asked for, so a file made for an earlier one is not attached.
    unsigned attachmentGeneration_ = 0;
    bool preparing_ = false;
    // "Email" was pressed while the file was being made: the mail program opens once it is.
    QString waitingRecipient_;
    QString emailOverride_;
    QString phoneOverride_;
    bool awaitingConfirm_ = false;
    // The question stands after a copy, not after the mail program opened.
    bool confirmingCopy_ = false;
    bool opening_ = false;
    QString error_;
    QString blocked_;
    ScreenWork work_;
};

}  // namespace vorstel
