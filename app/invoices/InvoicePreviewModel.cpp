/*
 * Turns an invoice and the business settings into finished display texts, and carries a confirmed
 * send back to the books. show() keeps a copy and listens to the store; rebuild() derives the
 * texts, the send block and the setup of send_ from that copy, then announces them with
 * previewChanged. openSend() attaches the PDF and opens the sheet, and the sent signal of send_
 * leads to recordSent(). stored_ separates the two uses: a new invoice is checked as an addition
 * and added after sending, a stored one is at most updated.
 */
#include "invoices/InvoicePreviewModel.h"

#include "engines/TaxEngine.h"
#include "invoices/InvoicePdfFile.h"
#include "invoices/InvoiceTexts.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/invoices/InvoiceOperations.h"

#include <QByteArray>

namespace vorstel {

namespace {

constexpr std::string_view kDefaultBusinessName = "My Business";

QString previewText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The row names given here are the keys rebuild() has to use in its row maps.
InvoicePreviewModel::InvoicePreviewModel(QObject* parent)
    : QObject(parent), lineRows_({"description", "detail", "amount"}) {
    // send_ lives as long as this object, so one connection serves all the invoices shown in turn.
    connect(&send_, &InvoiceSendModel::sent, this, &InvoicePreviewModel::recordSent);
}

QString InvoicePreviewModel::amountText(double amount) const {
    const std::string sign = services_ ? services_->store().moneySign() : std::string("$");
    return previewText(sign + numbertext::fixed(amount, 2));
}

QString InvoicePreviewModel::setting(std::string_view key, const QString& fallback) const {
    if (!services_) return fallback;
    const std::optional<std::string> value = services_->settings().textValue(key);
    // Only an absent setting takes the fallback. One stored as empty text comes back empty, which
    // is why rebuild() tests the name for blank as well as for the default.
    return value ? previewText(*value) : fallback;
}

void InvoicePreviewModel::show(ScreenServices* services, const Invoice& invoice, std::optional<Person> person) {
    // Without this, showing a second invoice would leave the first subscription alive and each
    // store change would rebuild twice.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    invoice_ = invoice;
    person_ = std::move(person);
    stored_ = false;
    error_.clear();
    sending_ = false;
    // Other invoices matter because one of them may take this number, which changes the send
    // block. The invoice shown is not read again; it stays the copy made above.
    if (services_)
        storeConnection_ = services_->bridge().onChange(this, {StoreProperty::invoices, StoreProperty::currentBusiness},
                                                        [this] { rebuild(); });
    rebuild();
}

void InvoicePreviewModel::showStored(ScreenServices* services, const Invoice& invoice, std::optional<Person> person) {
    show(services, invoice, std::move(person));
    stored_ = true;
    // show() has already built once with stored_ false, where the store's own entry with this id
    // can count as a duplicate. Building again replaces that send block.
    rebuild();
}

// The display texts keep their last values. With invoice_ empty, shown() is false and openSend()
// and recordSent() return at once.
void InvoicePreviewModel::hide() {
    if (storeConnection_) disconnect(storeConnection_);
    invoice_.reset();
    sending_ = false;
    error_.clear();
    emit previewChanged();
}

void InvoicePreviewModel::rebuild() {
    if (!invoice_ || !services_) {
        emit previewChanged();
        return;
    }
    const Invoice& inv = *invoice_;
    const QString name = setting("vorstel_biz_name", QString::fromUtf8(kDefaultBusinessName.data()));
    const QString country = setting("vorstel_selected_country", QStringLiteral("Australia"));
    const QString abn = setting("vorstel_biz_abn");
    const QString pan = setting("vorstel_biz_pan");
    const QString vat = setting("vorstel_biz_vat");

    missingProfile_ = name.trimmed().isEmpty() || name == QString::fromUtf8(kDefaultBusinessName.data());
    businessName_ = name.toUpper();
    logoLetter_ = name.trimmed().left(1).toUpper();

    const CountryTaxSystem system = TaxEngine::currentSystem(country.toStdString());
    const QString identifier = InvoiceTexts::taxIdentifierLine(system, abn, pan, vat);
    headerLines_.clear();
    for (const QString& line : {setting("vorstel_trading_name"), setting("vorstel_biz_address"), identifier})
        if (!line.isEmpty()) headerLines_ << line;

    taxLabel_ = InvoiceTexts::taxLabel(system);

    const std::string& locale = services_->localeId();
    const std::string zone = services_->calendar().timeZoneId();
    number_ = QStringLiteral("#") + previewText(inv.number);
    issueText_ = previewText(formatDateSkeleton(inv.issueDate, "yMMMd", locale, zone));
    dueText_ = QStringLiteral("Due ") + previewText(formatDateSkeleton(inv.dueDate, "yMMMMd", locale, zone));
    clientName_ = previewText(inv.clientName);

    // The person's e-mail comes first, and the invoice's notes stand in when there is none.
    // Whichever is taken must contain "@" to be shown, so a note such as "Pay by Friday" leaves
    // the line empty.
    std::optional<std::string> contact = person_ ? person_->email : std::nullopt;
    if (!person_ || !person_->email) contact = inv.notes;
    contactLine_ = contact && contact->find('@') != std::string::npos ? previewText(*contact) : QString();

    std::vector<QVariantMap> rows;
    for (const InvoiceLineItem& line : inv.lineItems) {
        // Three at 20 each gives "3 × $20.00" in a book with the "$" sign; a single item needs no
        // detail, as its amount says the same.
        const QString detail = line.quantity > 1 ? previewText(numbertext::fixed(line.quantity, 0)) +
                                                       QStringLiteral(" × ") + amountText(line.unitPrice)
                                                 : QString();
        rows.push_back({{"description", previewText(line.itemDescription)},
                        {"detail", detail},
                        {"amount", amountText(line.amount())}});
    }
    // An invoice without line items still gets one row, made from its item text and total.
    if (inv.lineItems.empty())
        rows.push_back({{"description", inv.item.empty() ? QStringLiteral("Services") : previewText(inv.item)},
                        {"detail", QString()},
                        {"amount", amountText(inv.total)}});
    lineRows_.setRows(std::move(rows));

    showTax_ = inv.isTaxIncluded && inv.taxRate && *inv.taxRate > 0;
    subtotalText_ = amountText(inv.calculatedSubtotal());
    taxText_ = amountText(inv.calculatedTaxAmount());
    totalText_ = amountText(inv.total);

    const auto readOnly = services_->store().readOnlyReason();
    // For a stored invoice only read-only books block sending; the checks for a new one would trip
    // over its own id and number.
    sendBlock_ = !stored_   ? refusalBeforeSending(services_->store(), inv)
                 : readOnly ? previewText(*readOnly)
                            : QString();
    send_.setUp(services_, inv, person_, name);
    send_.setBlocked(sendBlock_);
    emit previewChanged();
}

// Checks run in order and the first reason found is returned, so read-only books hide a bad total
// or a taken number.
QString InvoicePreviewModel::refusalBeforeSending(const AccountingStore& store, const Invoice& invoice) {
    if (const auto reason = store.readOnlyReason()) return previewText(*reason);
    const auto refusal = [](StoreRefusal r) { return previewText(std::string(description(r))); };
    const auto cents = toCents(invoice.total);
    // A total that toCents() cannot convert is refused in the same way as zero or less.
    if (!cents || *cents <= 0) return refusal(StoreRefusal::notPositive);
    if (store.isLocked(invoice.issueDate)) return refusal(StoreRefusal::lockedPeriod);
    // Trimming and ignoring case make " inv-0007" and "INV-0007" the same number. The id is
    // compared too, so an invoice already added is caught even under a changed number.
    const std::string number = text::trimmed(invoice.number);
    for (const Invoice& other : store.invoices())
        if (other.id == invoice.id || text::equalsIgnoringCase(text::trimmed(other.number), number))
            return refusal(StoreRefusal::duplicateInvoiceNumber);
    return {};
}

void InvoicePreviewModel::edit() { emit edited(); }

void InvoicePreviewModel::openSend() {
    // sendBlock_ is the answer of the last rebuild(), which the store subscription repeats when
    // invoices or the current business change.
    if (!invoice_ || !sendBlock_.isEmpty()) return;
    sending_ = true;
    // The business details are read as the sheet opens, so the PDF carries the settings of that
    // moment.
    if (services_)
        send_.attachPdf(InvoicePdfFile::details(*services_),
                        InvoicePdfFile::folder(services_->store().currentBusiness()));
    emit previewChanged();
}

void InvoicePreviewModel::closeSend() {
    if (!sending_) return;
    sending_ = false;
    emit previewChanged();
}

void InvoicePreviewModel::completeProfile() { emit profileRequested(); }

// Runs once the send is confirmed, so a refusal from here on can only be reported. The status is
// set on a separate copy, and the previewed invoice keeps its own.
void InvoicePreviewModel::recordSent() {
    if (!invoice_ || !services_) return;
    Invoice sent = *invoice_;
    sent.status = InvoiceStatus::sent;
    sending_ = false;
    // A stored draft becomes sent in place (as the books hold it now); a stored invoice past its
    // draft stays as it is.
    const Invoice* held =
        stored_ ? InvoiceTexts::findInvoice(services_->store().invoices(), QString::fromStdString(invoice_->id.text()))
                : nullptr;
    // Starting from the entry in the store keeps changes made to it since the preview opened;
    // sending the older copy would undo them.
    if (held) {
        sent = *held;
        sent.status = InvoiceStatus::sent;
    }
    // The test has to read held, because sent already carries the new status. A stored invoice
    // that is no longer a draft takes the empty StoreResult below and nothing is written.
    const bool draft = held && held->status == InvoiceStatus::draft;
    const StoreResult added = !stored_ ? InvoiceOperations(services_->store()).addInvoice(sent)
                              : draft  ? InvoiceOperations(services_->store()).updateInvoice(sent)
                                       : StoreResult{};
    // Returning before `completed` leaves the preview open with the reason, while sending_ is
    // already false and the sheet closes.
    if (!added) {
        error_ = QStringLiteral("The invoice was sent but not saved: ") +
                 previewText(std::string(description(added.error())));
        emit previewChanged();
        return;
    }
    error_.clear();
    // The final state is announced before `completed`, so an opener that reacts by hiding the
    // preview does so after the update.
    emit previewChanged();
    emit completed();
}

}  // namespace vorstel

#include "moc_InvoicePreviewModel.cpp"
