/*
 * Carries one invoice from the sheet to the mail program or the clipboard. sendEmail checks the
 * recipient, waits for a PDF still being made, and passes on to compose; the mail helper's answer
 * comes back through mailAnswered, which raises the question that markSent or notYet closes.
 * copyText can raise the same question without any mail program. Files and mail answers arrive
 * later, so a file is checked against a generation number and an answer against the invoice id
 * before it changes the sheet.
 */
#include "invoices/InvoiceSendModel.h"

#include "invoices/InvoicePdfFile.h"
#include "kit/LocaleFormat.h"
#include "kit/NumberText.h"
#include "settings/PreferencesPanelModel.h"

#include <utility>

namespace vorstel {

namespace {

QString sendText(const std::string& text) { return QString::fromStdString(text); }

// A stored but empty value counts as missing, so the sheet then offers the field for typing one.
bool storedAndSet(const std::optional<std::string>& value) { return value && !value->empty(); }

// Invoice PDFs are made one at a time, off the window's thread.
SerialQueue& pdfWork() {
    // Created on first use, shared by all models and never deleted, so no destructor runs for it
    // at program exit.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.invoice-pdf");
    return *queue;
}

}  // namespace

InvoiceSendModel::InvoiceSendModel(QObject* parent) : QObject(parent), work_(*this, pdfWork()) {}

void InvoiceSendModel::setUp(ScreenServices* services, const Invoice& invoice, std::optional<Person> person,
                             const QString& businessName, const QString& attachment) {
    // Both flags compare with the old members, so they must be worked out before the assignments
    // below. If only the total of the same invoice changed, another and keepFile are both false:
    // the file is dropped, while typed addresses and an open question stay.
    const bool another = invoice.id != invoice_.id;
    const bool keepFile = attachment.isEmpty() && services == services_ && invoice == invoice_ && person == person_;
    services_ = services;
    invoice_ = invoice;
    person_ = std::move(person);
    businessName_ = businessName;
    if (!keepFile) {
        attachment_ = attachment;
        // Makes attachmentMade ignore a file still being written for the earlier set-up.
        ++attachmentGeneration_;
        preparing_ = false;
        // An e-mail waiting for the dropped file would never start, so the wait ends here. With no
        // recipient waiting, opening_ may stand for a helper that has yet to answer and is left
        // alone.
        if (!waitingRecipient_.isEmpty()) {
            waitingRecipient_.clear();
            opening_ = false;
        }
    }
    if (another) {
        emailOverride_.clear();
        phoneOverride_.clear();
        awaitingConfirm_ = false;
        confirmingCopy_ = false;
        // compose drops an answer that belongs to the former invoice, so nothing else would lower
        // this flag.
        opening_ = false;
        error_.clear();
    }
    changed();
}

void InvoiceSendModel::setBlocked(const QString& reason) {
    if (reason == blocked_) return;
    blocked_ = reason;
    changed();
}

// The book's money sign: a customer of a business in pounds is asked for pounds.
QString InvoiceSendModel::money() const {
    const std::string sign = services_ ? services_->store().moneySign() : std::string("$");
    return sendText(sign + numbertext::fixed(invoice_.total, 2));
}

QString InvoiceSendModel::day(const char* skeleton) const {
    if (!services_) return {};
    return sendText(
        formatDateSkeleton(invoice_.dueDate, skeleton, services_->localeId(), services_->calendar().timeZoneId()));
}

QString InvoiceSendModel::summary() const { return sendText(invoice_.number) + QStringLiteral(" · ") + money(); }

bool InvoiceSendModel::showEmailOverride() const { return !(person_ && storedAndSet(person_->email)); }
bool InvoiceSendModel::showPhoneOverride() const { return !(person_ && storedAndSet(person_->phone)); }

QString InvoiceSendModel::clientEmail() const {
    // When showEmailOverride() is false, person_ and its e-mail both hold a value, which this
    // dereference needs. clientPhone follows the same pattern.
    if (!showEmailOverride()) return sendText(*person_->email);
    return emailOverride_.trimmed();
}

QString InvoiceSendModel::clientPhone() const {
    if (!showPhoneOverride()) return sendText(*person_->phone);
    return phoneOverride_.trimmed();
}

QString InvoiceSendModel::emailSubtitle() const {
    const QString email = clientEmail();
    return email.isEmpty() ? QStringLiteral("No email on file") : email;
}

bool InvoiceSendModel::emailWarning() const { return showEmailOverride() && emailOverride_.isEmpty(); }

QString InvoiceSendModel::phoneSubtitle() const {
    const QString phone = clientPhone();
    return phone.isEmpty() ? QStringLiteral("No phone on file") : phone;
}

bool InvoiceSendModel::phoneWarning() const { return showPhoneOverride() && phoneOverride_.isEmpty(); }

void InvoiceSendModel::setEmailOverride(const QString& text) {
    if (text == emailOverride_) return;
    emailOverride_ = text;
    // The message may concern the address just replaced, so it goes with the first edit.
    error_.clear();
    changed();
}

void InvoiceSendModel::setPhoneOverride(const QString& text) {
    if (text == phoneOverride_) return;
    phoneOverride_ = text;
    changed();
}

QString InvoiceSendModel::subject() const {
    return QStringLiteral("Invoice ") + sendText(invoice_.number) + QStringLiteral(" from ") + businessName_;
}

QString InvoiceSendModel::emailBody() const {
    const QString lead =
        attachment_.isEmpty() ? QStringLiteral("Here is invoice ") : QStringLiteral("Please find attached invoice ");
    const QString details = paymentDetails();
    return QStringLiteral("Hi ") + sendText(invoice_.clientName) + QStringLiteral(",\n\n") + lead +
           sendText(invoice_.number) + QStringLiteral(" for ") + money() + QStringLiteral(", due ") + day("yMMMMd") +
           QStringLiteral(".\n\n") +
           (details.isEmpty() ? QString() : QStringLiteral("Payment details:\n") + details + QStringLiteral("\n\n")) +
           QStringLiteral("If you have any questions, please don't hesitate to get in touch.\n\nThank you,\n") +
           businessName_;
}

QString InvoiceSendModel::paymentDetails() const {
    if (!services_) return {};
    // Details made only of spaces trim to nothing, and emailBody then leaves out the whole payment
    // block.
    return sendText(services_->settings().textValue(PreferencesPanelModel::kBankKey).value_or(std::string())).trimmed();
}

QString InvoiceSendModel::messageBody() const {
    return QStringLiteral("Hi ") + sendText(invoice_.clientName) + QStringLiteral(" — Invoice ") +
           sendText(invoice_.number) + QStringLiteral(" for ") + money() + QStringLiteral(" from ") + businessName_ +
           QStringLiteral(" is due ") + day("yMMMd") + QStringLiteral(". Reply with any questions.");
}

QString InvoiceSendModel::shareText() const { return subject() + QStringLiteral("\n\n") + emailBody(); }

void InvoiceSendModel::attachPdf(const InvoicePdfDetails& details, const std::filesystem::path& folder) {
    // A new request overtakes an earlier one: if generation 1 is still running and this call takes
    // 2, the result of 1 is ignored when it arrives.
    const unsigned generation = ++attachmentGeneration_;
    attachment_.clear();
    preparing_ = true;
    changed();
    // The worker function holds its own copies of invoice, person, details and folder, so it reads
    // no member that setUp could be changing. A failure comes back as an empty path, which
    // attachmentMade stores as "no file" before going on with a waiting e-mail.
    work_.run(
        [invoice = invoice_, person = person_, details, folder]() -> QString {
            const auto path = InvoicePdfFile::generate(invoice, person, details, folder);
            return path ? QString::fromStdString(path->string()) : QString();
        },
        [this, generation](const QString& path) { attachmentMade(generation, path); });
}

void InvoiceSendModel::attachmentMade(unsigned generation, const QString& path) {
    if (generation != attachmentGeneration_) return;
    preparing_ = false;
    attachment_ = path;
    changed();
    if (waitingRecipient_.isEmpty()) return;
    // The recipient is taken out before compose runs, so a later file cannot start the same e-mail
    // again. opening_ is lowered too, because compose raises it only if the helper starts.
    const QString recipient = std::exchange(waitingRecipient_, QString());
    opening_ = false;
    compose(recipient);
}

bool InvoiceSendModel::sendEmail() {
    if (!services_ || !blocked_.isEmpty()) return false;
    const QString recipient = clientEmail();
    if (recipient.isEmpty()) return false;
    // Checked before the waiting branch, so a bad address is reported at once and not after the
    // file is written.
    if (!MailComposer::plainAddress(recipient)) {
        error_ = kBadAddress;
        changed();
        return false;
    }
    if (opening_) return false;
    // The recipient is fixed at this press; later edits of the field do not reach the waiting
    // e-mail. Raising opening_ already here makes a second press fail the check above.
    if (preparing_) {
        // The mail program opens with the file as soon as it is written.
        waitingRecipient_ = recipient;
        error_.clear();
        opening_ = true;
        changed();
        return true;
    }
    return compose(recipient);
}

bool InvoiceSendModel::compose(const QString& recipient) {
    const QPointer<InvoiceSendModel> self(this);
    const Uuid sending = invoice_.id;
    const bool started = services_->mailComposer().compose({recipient, subject(), emailBody(), attachment_},
                                                           [self, sending](bool opened) {
                                                               // A sheet closed or showing another invoice meanwhile has nothing to ask.
                                                               if (self && self->invoice_.id == sending)
                                                                   self->mailAnswered(opened);
                                                           });
    if (!started) {
        error_ = kNoMailApp;
        changed();
        return false;
    }
    error_.clear();
    // The helper's answer has to come after this point, since mailAnswered ignores one that
    // arrives while opening_ is false.
    opening_ = true;
    changed();
    return true;
}

void InvoiceSendModel::mailAnswered(bool opened) {
    // If the sheet went to another invoice and back, the id matches again, but setUp has lowered
    // opening_, so with no new send begun the old answer stops here.
    if (!opening_) return;
    opening_ = false;
    awaitingConfirm_ = opened;
    confirmingCopy_ = false;
    error_ = opened ? QString() : kNoMailApp;
    changed();
}

void InvoiceSendModel::markSent() {
    // Acts only while the question stands, so a double press emits sent() once. The flag falls
    // before the signal, so the opener's handler finds the question already closed.
    if (!awaitingConfirm_) return;
    awaitingConfirm_ = false;
    changed();
    emit sent();
}

void InvoiceSendModel::notYet() {
    if (!awaitingConfirm_) return;
    awaitingConfirm_ = false;
    changed();
}

bool InvoiceSendModel::copyText() {
    if (!services_ || !services_->clipboard().copy(shareText())) return false;
    // The copy itself also works when sending is blocked; only the question has conditions. It is
    // not asked while a mail answer is due, because mailAnswered would overwrite both flags.
    if (invoice_.status == InvoiceStatus::draft && blocked_.isEmpty() && !opening_) {
        awaitingConfirm_ = true;
        confirmingCopy_ = true;
        error_.clear();
        changed();
    }
    return true;
}

QString InvoiceSendModel::confirmText() const {
    // Has meaning only while awaitingConfirm_ is true, as confirmingCopy_ keeps its last value
    // after the question closes.
    return confirmingCopy_
               ? QStringLiteral(
                     "The invoice's text is copied. Paste it into your message, send it, then "
                     "confirm here.")
               : QStringLiteral("Your email app is open with the invoice. Send it there, then confirm here.");
}

}  // namespace vorstel

#include "moc_InvoiceSendModel.cpp"
