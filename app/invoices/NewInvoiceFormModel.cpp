/*
 * Holds what is typed into the new invoice form and builds a draft invoice from it on demand. Open
 * or openDraft must run first, since they set the services, reset the fields and subscribe to the
 * store. Edits to the typed fields lead to changed, which renews the line rows and emits
 * formChanged. The finished invoice leaves either through showPreview, whose completion returns to
 * sent, or, for an appointment, through saveDraft; both ways end in completed unless the store
 * refuses the appointment's link.
 */
#include "invoices/NewInvoiceFormModel.h"

#include "accounts/HapticsService.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "settings/PreferencesPanelModel.h"
#include "store/appointments/AppointmentOperations.h"
#include "store/invoices/InvoiceIssue.h"

#include <cmath>

namespace vorstel {

namespace {

// The query must already be lowercased, as only the field is lowercased here. A field that is not
// set never matches.
bool holds(const std::optional<std::string>& field, const std::string& query) {
    return field && text::lowercased(*field).find(query) != std::string::npos;
}

// Someone with the team role and a second role is not counted, and so still appears among the
// contacts.
bool onlyOnTheTeam(const Person& p) { return p.roles.size() == 1 && p.roles.front() == PersonRole::team; }

// None means the text does not read as an amount. The hints, total, canPreview and build all rely
// on this one reading, so they agree on what counts as a number.
std::optional<double> amountOf(const QString& text) { return numbertext::readAmount(text.toStdString()); }

}  // namespace

NewInvoiceFormModel::NewInvoiceFormModel(QObject* parent)
    : QObject(parent),
      recipients_({"personId", "name", "business"}),
      lineRows_({"lineId", "description", "price", "hint"}) {
    // Going back to edit leaves the typed fields and the recipient as they were, so the form
    // reappears filled in.
    connect(&preview_, &InvoicePreviewModel::edited, this, [this] {
        preview_.hide();
        previewing_ = false;
        emit formChanged();
    });
    connect(&preview_, &InvoicePreviewModel::completed, this, &NewInvoiceFormModel::sent);
}

void NewInvoiceFormModel::sent() {
    // The stored invoice is copied out before the preview is hidden, so the linking below does not
    // depend on what hide leaves behind.
    const std::optional<Invoice> stored = preview_.invoice();
    preview_.hide();
    previewing_ = false;
    if (appointment_ && stored && services_) {
        const StoreResult linked = AppointmentOperations(services_->store()).invoiceAppointment(*appointment_, *stored);
        if (!linked) {
            // The invoice went out and is in the books; only the appointment's link is missing.
            problem_ = QStringLiteral("The invoice was saved but not linked to the appointment: ") +
                       QString::fromUtf8(description(linked.error()));
            emit formChanged();
            // Returns without completed, so the form stays open and the problem can be read.
            return;
        }
    }
    emit formChanged();
    emit completed();
}

// Starts a blank form, also when the model is used again. The old subscription is cut before
// services_ changes, and passing null leaves an empty form with no number and no contacts.
void NewInvoiceFormModel::open(ScreenServices* services) {
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    recipient_.reset();
    search_.clear();
    number_ = services_ ? toQString(nextInvoiceNumber(services_->store())) : QString();
    scope_.clear();
    amount_.clear();
    lines_.clear();
    multiple_ = false;
    taxIncluded_ = true;
    // The terms are turned into seconds and added to the present moment: 14 days add 1,209,600
    // seconds.
    dueDate_ = services_ ? services_->clock().now().addingSeconds(
                               PreferencesPanelModel::defaultTermsDays(services_->settings()) * 86'400.0)
                         : Date();
    previewing_ = false;
    built_.reset();
    preview_.hide();
    appointment_.reset();
    problem_.clear();
    // Keeps the contact list in step with the books while the form is open. A recipient already
    // picked is a copy and does not change with it.
    if (services_)
        bridgeConnection_ =
            services_->bridge().onChange(this, {StoreProperty::people, StoreProperty::currentBusiness}, [this] {
                refreshRecipients();
                emit formChanged();
            });
    refreshRecipients();
    changed();
}

void NewInvoiceFormModel::openDraft(ScreenServices* services, const Invoice& draft, const Uuid& appointmentId) {
    // Must come first: open clears every field set below, appointment_ included.
    open(services);
    appointment_ = appointmentId;
    number_ = toQString(draft.number);
    scope_ = toQString(draft.item);
    // The draft's total becomes the text of the main amount, with two decimals: 120.5 turns into
    // "120.50".
    amount_ = QString::fromStdString(numbertext::fixed(draft.total, 2));
    dueDate_ = draft.dueDate;
    search_ = toQString(draft.clientName);
    if (services_) {
        // The client's own contact when the books hold it: by id, else by its one name.
        const std::string name = text::lowercased(text::trimmed(draft.clientName));
        const Person* byName = nullptr;
        int named = 0;
        for (const Person& p : services_->store().people()) {
            // A match by id settles it and ends the loop, even if a contact of the same name was
            // met earlier.
            if (draft.clientPersonId && p.id == *draft.clientPersonId) {
                recipient_ = p;
                break;
            }
            if (!name.empty() && text::lowercased(text::trimmed(p.displayName)) == name) {
                byName = &p;
                ++named;
            }
        }
        // The name decides only when exactly one contact bears it. With two of the same name
        // nobody is chosen, and since search_ already holds that name, both are offered in the
        // list.
        if (!recipient_ && named == 1) recipient_ = *byName;
    }
    refreshRecipients();
    changed();
}

void NewInvoiceFormModel::setField(QString& field, const QString& text) {
    // Writing back the same text ends here, so it causes no rebuild and no signal.
    if (field == text) return;
    field = text;
    changed();
}

// The line rows are rebuilt before the signal, so their hints already match the new texts when the
// form reads them.
void NewInvoiceFormModel::changed() {
    refreshLines();
    emit formChanged();
}

// ---- Step 1: the recipient ---------------------------------------------------------------------

QString NewInvoiceFormModel::recipientName() const {
    return recipient_ ? toQString(recipient_->displayName) : QString();
}

void NewInvoiceFormModel::setSearch(const QString& text) {
    if (search_ == text) return;
    search_ = text;
    refreshRecipients();
    emit formChanged();
}

QString NewInvoiceFormModel::heading() const {
    return search_.isEmpty() ? QStringLiteral("RECENT CONTACTS") : QStringLiteral("MATCHING CONTACTS");
}

// With no query the list is everyone except those who are only on the team; a query searches those
// too. The query is trimmed and lowercased here, and it matches anywhere in the name, business
// name, email or phone.
void NewInvoiceFormModel::refreshRecipients() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const std::string query = text::lowercased(text::trimmed(search_.toStdString()));
        for (const Person& p : services_->store().people()) {
            if (query.empty()) {
                if (onlyOnTheTeam(p)) continue;
            } else if (text::lowercased(p.displayName).find(query) == std::string::npos &&
                       !holds(p.businessName, query) && !holds(p.email, query) && !holds(p.phone, query)) {
                continue;
            }
            rows.push_back({{"personId", QString::fromStdString(p.id.text())},
                            {"name", toQString(p.displayName)},
                            {"business", toQString(p.businessName.value_or(""))}});
        }
    }
    recipients_.setRows(std::move(rows));
}

void NewInvoiceFormModel::pick(const QString& personId) {
    if (!services_) return;
    // An id that cannot be parsed, or that is no longer among the people, leaves the current
    // recipient in place.
    const auto id = Uuid::parse(personId.toStdString());
    for (const Person& p : services_->store().people())
        if (id && p.id == *id) {
            HapticsService(services_->settings()).selection();
            recipient_ = p;
            emit formChanged();
            return;
        }
}

// Only the recipient is dropped; the typed invoice fields stay. Until another contact is picked,
// canPreview is false.
void NewInvoiceFormModel::change() {
    if (!recipient_) return;
    recipient_.reset();
    emit formChanged();
}

// ---- Step 2: the invoice ------------------------------------------------------------------------

QString NewInvoiceFormModel::amountHint() const {
    // Blank is not an error, because an invoice can be made of lines alone; only text that is
    // there but cannot be read gets the hint.
    return amount_.trimmed().isEmpty() || amountOf(amount_) ? QString() : kAmountHint;
}

// The one test of whether a line counts: it needs both a description and a readable price. total
// and build both use it, so the sum and the listed items cover the same lines.
bool NewInvoiceFormModel::kept(const Line& line) {
    return !text::isBlank(line.description.toStdString()) && amountOf(line.price).has_value();
}

void NewInvoiceFormModel::refreshLines() {
    std::vector<QVariantMap> rows;
    for (const Line& line : lines_) {
        // The price is judged first: "abc" gets the amount hint whatever the description says. A
        // price of "50" with a blank description gets the description hint, and until one is typed
        // the 50 is left out of the total. A line without a price gets no hint.
        QString hint;
        if (!line.price.trimmed().isEmpty() && !amountOf(line.price)) hint = kAmountHint;
        else if (amountOf(line.price) && text::isBlank(line.description.toStdString())) hint = kDescriptionHint;
        rows.push_back({{"lineId", QString::fromStdString(line.id.text())},
                        {"description", line.description},
                        {"price", line.price},
                        {"hint", hint}});
    }
    lineRows_.setRows(std::move(rows));
}

void NewInvoiceFormModel::addLine() {
    // From here on build itemises the invoice. Removing the lines again does not clear this; open
    // does.
    multiple_ = true;
    lines_.push_back({Uuid::random(), {}, {}});
    changed();
}

void NewInvoiceFormModel::removeLine(const QString& lineId) {
    std::erase_if(lines_, [&](const Line& line) { return QString::fromStdString(line.id.text()) == lineId; });
    changed();
}

void NewInvoiceFormModel::setLineDescription(const QString& lineId, const QString& text) {
    for (Line& line : lines_)
        if (QString::fromStdString(line.id.text()) == lineId && line.description != text) {
            line.description = text;
            changed();
            return;
        }
}

void NewInvoiceFormModel::setLinePrice(const QString& lineId, const QString& text) {
    for (Line& line : lines_)
        if (QString::fromStdString(line.id.text()) == lineId && line.price != text) {
            line.price = text;
            changed();
            return;
        }
}

void NewInvoiceFormModel::setTaxIncluded(bool on) {
    if (taxIncluded_ == on) return;
    // The total does not depend on this switch, which decides only the tax flag and tax rate that
    // build writes.
    taxIncluded_ = on;
    emit formChanged();
}

QString NewInvoiceFormModel::taxText() const {
    if (!services_) return {};
    const CountryTaxSystem system = TaxEngine::currentSystem(services_->store().currentBusiness().country);
    const double rate = BookFigures(services_->store()).currentTaxRate();
    // Only %1 is replaced; the percent sign after it stays, giving for instance "GST (10%)
    // included in total".
    return toQString(taxName(system)) +
           QStringLiteral(" (%1%) included in total")
               .arg(QString::fromStdString(TaxEngine::ratePercent(rate, services_->localeId())));
}

QDateTime NewInvoiceFormModel::dueDate() const { return toDateTime(dueDate_); }

void NewInvoiceFormModel::setDueDate(const QDateTime& date) {
    // An invalid date is ignored, so the form keeps its last good due date.
    if (!date.isValid() || toDate(date) == dueDate_) return;
    dueDate_ = toDate(date);
    emit formChanged();
}

// Adds the main amount and the kept lines, and rounds once at the end. With "100" as the amount, a
// line "Travel" at "25.50" and a line at "10" without a description, the total is 125.50. An
// amount that cannot be read counts as 0 here; canPreview is what stops it.
double NewInvoiceFormModel::total() const {
    double sum = amountOf(amount_).value_or(0);
    for (const Line& line : lines_)
        if (kept(line)) sum += *amountOf(line.price);
    return roundMoney(sum);
}

QString NewInvoiceFormModel::previewText() const {
    return QStringLiteral("Preview Invoice ($") + QString::fromStdString(numbertext::fixed(total(), 2)) +
           QStringLiteral(")");
}

bool NewInvoiceFormModel::canPreview() const {
    if (!recipient_ || total() <= 0) return false;
    // total passes over unreadable amounts, so they are refused here and below; otherwise a
    // mistyped price would drop out of the invoice without notice.
    if (!amount_.trimmed().isEmpty() && !amountOf(amount_)) return false;
    for (const Line& line : lines_)
        if (!line.price.trimmed().isEmpty() && !amountOf(line.price)) return false;
    return true;
}

// Makes a new invoice with a new id on each call and stores nothing, so a caller must keep and
// pass on the one it received. canPreview has to come first: it guarantees the recipient that is
// dereferenced further down.
std::optional<Invoice> NewInvoiceFormModel::build() const {
    if (!canPreview() || !services_) return std::nullopt;
    const AccountingStore& store = services_->store();
    const std::string trimmedScope = text::trimmed(scope_.toStdString());
    const std::string description = trimmedScope.empty() ? std::string("Services") : trimmedScope;

    std::vector<InvoiceLineItem> items;
    // Without added lines the items stay empty, and the invoice is described by its item and total
    // alone. With them the main amount goes first under the scope's text: "Design" at 100 plus a
    // line "Hosting" at 20 gives two items and a total of 120.
    if (multiple_) {
        if (const auto main = amountOf(amount_)) items.push_back({Uuid::random(), description, 1, *main});
        for (const Line& line : lines_)
            if (kept(line))
                items.push_back({line.id, text::trimmed(line.description.toStdString()), 1, *amountOf(line.price)});
    }
    const std::string typedNumber = text::trimmed(number_.toStdString());

    Invoice invoice;
    invoice.id = Uuid::random();
    // A number cleared by the user is replaced by the next one in the books, read at this moment
    // rather than when the form was opened.
    invoice.number = typedNumber.empty() ? nextInvoiceNumber(store) : typedNumber;
    invoice.clientName = recipient_->displayName;
    invoice.clientPersonId = recipient_->id;
    invoice.item = description;
    invoice.lineItems = std::move(items);
    invoice.total = total();
    invoice.isTaxIncluded = taxIncluded_;
    // With tax switched off the rate is written as 0, whatever the business's current rate is.
    invoice.taxRate = taxIncluded_ ? BookFigures(store).currentTaxRate() : 0.0;
    invoice.issueDate = services_->clock().now();
    invoice.dueDate = dueDate_;
    invoice.status = InvoiceStatus::draft;
    invoice.notes = recipient_->email;
    return invoice;
}

bool NewInvoiceFormModel::showPreview() {
    const std::optional<Invoice> invoice = build();
    if (!invoice) return false;
    // Keeps the same invoice that the preview receives; calling build again would give it a
    // different id.
    built_ = invoice;
    problem_.clear();
    preview_.show(services_, *invoice, recipient_);
    previewing_ = true;
    emit formChanged();
    return true;
}

bool NewInvoiceFormModel::saveDraft() {
    // Saving without a preview exists only for an invoice that belongs to an appointment; in other
    // cases nothing happens.
    if (!appointment_) return false;
    const std::optional<Invoice> invoice = build();
    if (!invoice) return false;
    // services_ needs no test of its own, since build returns none without it. One store call
    // takes both the invoice and the appointment it belongs to.
    const StoreResult saved = AppointmentOperations(services_->store()).invoiceAppointment(*appointment_, *invoice);
    if (!saved) {
        // unknownId gets its own sentence, which names the appointment as what is missing. After
        // any refusal the typed fields stay and completed is not emitted, so the user can try
        // again.
        problem_ = saved.error() == StoreRefusal::unknownId
                       ? QStringLiteral("The invoice was not saved: the appointment is no longer in the books.")
                       : QStringLiteral("The invoice was not saved: ") + QString::fromUtf8(description(saved.error()));
        emit formChanged();
        return false;
    }
    // Set before the signals, so that whoever reacts to completed already finds the saved invoice
    // here.
    built_ = invoice;
    problem_.clear();
    emit formChanged();
    emit completed();
    return true;
}

}  // namespace vorstel

#include "moc_NewInvoiceFormModel.cpp"
