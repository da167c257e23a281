/*
 * Holds a new invoice as the text the person typed and derives everything else from it on demand.
 * Setters ignore an unchanged value and otherwise store it and call changed(), which rebuilds the
 * match and line rows, redraws the live document and then emits builderChanged. Lines keep
 * quantity and price as raw text; itemOf() reads them, total() adds the positive amounts, and
 * liveInvoice() and build() each assemble an Invoice from the same fields, loosely for display and
 * strictly for the preview. Services must be set before a customer can be found, saved or billed,
 * and a store change runs the same refresh.
 */
#include "invoices/InvoiceBuilderModel.h"

#include "bills/BillTexts.h"
#include "controls/QtDate.h"
#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "invoices/InvoiceTexts.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/Text.h"
#include "settings/PreferencesPanelModel.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceIssue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorstel {

namespace {

// The order here is the order termNames() offers, and setTerms() finds a choice by searching this
// list. A new Terms value has to be added here as well as in days() and termsName(), or it can't
// be chosen by name.
constexpr std::array kAllTerms{InvoiceBuilderModel::Terms::receipt, InvoiceBuilderModel::Terms::net7,
                               InvoiceBuilderModel::Terms::net14,   InvoiceBuilderModel::Terms::net30,
                               InvoiceBuilderModel::Terms::net60,   InvoiceBuilderModel::Terms::custom};
// In seconds: 30 × 24 × 3,600 = 2,592,000.
constexpr double kThirtyDays = 2'592'000;

std::string builderText(const QString& text) { return text.toStdString(); }

// Optional contact fields go to the store as absent when they hold only blanks, so "  " typed as a
// phone number becomes no phone instead of an empty one.
std::optional<std::string> cleanOrNone(const QString& text) {
    std::string cleaned = text::trimmed(builderText(text));
    if (cleaned.empty()) return std::nullopt;
    return cleaned;
}

// Exactly one role, and that role is team. Someone who is both team and customer doesn't match,
// nor does someone with no role.
bool teamOnly(const Person& person) { return person.roles.size() == 1 && person.roles.front() == PersonRole::team; }

}  // namespace

InvoiceBuilderModel::InvoiceBuilderModel(QObject* parent)
    : QObject(parent),
      matchRows_({"id", "name", "detail"}),
      lineRows_({"id", "description", "quantity", "price", "amount", "error"}) {
    // The form starts with one line to type in. Its row reaches lineRows_ only with the first
    // changed(), which setServices() runs.
    lines_.push_back(blankLine());
    // The preview hides itself before changed(), because reviewing() reads preview_.shown() and is
    // announced through builderChanged. All typed fields are still in place, so editing goes on
    // where it stopped.
    connect(&preview_, &InvoicePreviewModel::edited, this, [this] {
        preview_.hide();
        changed();
    });
    // Same order as for edited, with the close request last, so the owner is asked to close a
    // builder that has already left the review.
    connect(&preview_, &InvoicePreviewModel::completed, this, [this] {
        preview_.hide();
        changed();
        emit closeRequested();
    });
}

InvoiceBuilderModel::InvoiceBuilderModel(ScreenServices& services, QObject* parent) : InvoiceBuilderModel(parent) {
    setServices(&services);
}

// Swaps the store this builder listens to. Setting the same services again does nothing, so the
// dates and terms are not reset by a repeated binding. Null is accepted: the old connection is
// dropped and changed() empties the matches.
void InvoiceBuilderModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_) {
        storeConnection_ = services_->bridge().onChange(
            this, {StoreProperty::people, StoreProperty::currentBusiness, StoreProperty::invoices},
            [this] { changed(); });
        // The document needs its services before start() and changed(), since changed() hands it
        // the live invoice to show.
        document_.setServices(services_);
        start();
    }
    changed();
}

// Fills the defaults that depend on the clock, the settings and the store; services_ must be set.
// It runs for each new services object and resets the issue date, terms and custom date.
void InvoiceBuilderModel::start() {
    const Date now = services_->clock().now();
    issue_ = now;
    // 0, 7 and 30 days map to their own terms; 14 and any other value start on Net 14.
    switch (PreferencesPanelModel::defaultTermsDays(services_->settings())) {
        case 0: terms_ = Terms::receipt; break;
        case 7: terms_ = Terms::net7; break;
        case 30: terms_ = Terms::net30; break;
        default: terms_ = Terms::net14; break;
    }
    customDue_ = Date::fromReferenceSeconds(now.secondsSinceReference + kThirtyDays);
    // A number that is already there is kept. Otherwise the store's next number is shown as a
    // suggestion the person can overwrite.
    if (number_.isEmpty()) number_ = QString::fromStdString(nextInvoiceNumber(services_->store()));
}

// The random id lets removeLine() name a line whatever row it sits in. Quantity starts as "1", so
// a line counts as soon as it gets a price.
InvoiceBuilderModel::Line InvoiceBuilderModel::blankLine() {
    Line line;
    line.id = Uuid::random();
    return line;
}

// An empty result means the due date can't be computed from the issue date; dueDate() then uses
// customDue_.
std::optional<int> InvoiceBuilderModel::days(Terms terms) {
    switch (terms) {
        case Terms::receipt: return 0;
        case Terms::net7: return 7;
        case Terms::net14: return 14;
        case Terms::net30: return 30;
        case Terms::net60: return 60;
        case Terms::custom: return std::nullopt;
    }
    return std::nullopt;
}

std::string InvoiceBuilderModel::moneySign() const {
    return services_ ? services_->store().moneySign() : std::string("$");
}

QString InvoiceBuilderModel::termsName(Terms terms) {
    switch (terms) {
        case Terms::receipt: return QStringLiteral("Due on receipt");
        case Terms::net7: return QStringLiteral("Net 7");
        case Terms::net14: return QStringLiteral("Net 14");
        case Terms::net30: return QStringLiteral("Net 30");
        case Terms::net60: return QStringLiteral("Net 60");
        case Terms::custom: return QStringLiteral("Custom date");
    }
    return {};
}

// Both limits are included: 0 and 10,000,000 are read, while -1 and 10,000,001 give none. None is
// kept apart from 0 so that reviewBlock() can tell a mistyped number from a zero.
std::optional<double> InvoiceBuilderModel::readNumber(const QString& text, const std::string& localeId) {
    const std::optional<double> value = BillTexts::number(text, localeId);
    if (!value || *value < 0 || *value > kLargestNumber) return std::nullopt;
    return value;
}

// ---- Customer --------------------------------------------------------------------------------

QString InvoiceBuilderModel::personName() const {
    return person_ ? QString::fromStdString(person_->displayName) : QString();
}

// The e-mail comes first. One stored as an empty string counts as missing, so the business name is
// shown instead.
QString InvoiceBuilderModel::personDetail() const {
    if (!person_) return {};
    if (person_->email && !person_->email->empty()) return QString::fromStdString(*person_->email);
    return QString::fromStdString(person_->businessName.value_or(""));
}

void InvoiceBuilderModel::setSearch(const QString& text) {
    if (text == search_) return;
    search_ = text;
    changed();
}

// Candidates come in the store's order. With no query the list stops at six; with a query it has
// no limit and matches any part of a name, so "ann" finds "Joanna".
std::vector<Person> InvoiceBuilderModel::matches() const {
    std::vector<Person> found;
    if (!services_) return found;
    const std::string q = text::lowercased(text::trimmedSpaces(builderText(search_)));
    for (const Person& person : services_->store().people()) {
        if (person.archivedAt) continue;
        if (q.empty()) {
            // Skipped before counting, so team members don't use up any of the six places.
            if (teamOnly(person)) continue;
            found.push_back(person);
            if (found.size() == 6) break;
            continue;
        }
        const bool named = text::lowercased(person.displayName).find(q) != std::string::npos ||
                           text::lowercased(person.businessName.value_or("")).find(q) != std::string::npos;
        if (named) found.push_back(person);
    }
    return found;
}

void InvoiceBuilderModel::setNewName(const QString& v) {
    if (v == newName_) return;
    newName_ = v;
    changed();
}
void InvoiceBuilderModel::setNewBusiness(const QString& v) {
    if (v == newBusiness_) return;
    newBusiness_ = v;
    changed();
}
void InvoiceBuilderModel::setNewEmail(const QString& v) {
    if (v == newEmail_) return;
    newEmail_ = v;
    changed();
}
void InvoiceBuilderModel::setNewPhone(const QString& v) {
    if (v == newPhone_) return;
    newPhone_ = v;
    changed();
}
void InvoiceBuilderModel::setNewAddress(const QString& v) {
    if (v == newAddress_) return;
    newAddress_ = v;
    changed();
}

bool InvoiceBuilderModel::canSaveCustomer() const { return !text::trimmed(builderText(newName_)).empty(); }

// An id that doesn't parse or is no longer in the store leaves the current choice alone. person_
// is a copy, so it doesn't depend on the store's list staying in place.
void InvoiceBuilderModel::pick(const QString& personId) {
    if (!services_) return;
    const auto id = Uuid::parse(builderText(personId));
    if (!id) return;
    for (const Person& person : services_->store().people())
        if (person.id == *id) {
            person_ = person;
            changed();
            return;
        }
}

void InvoiceBuilderModel::change() {
    person_.reset();
    changed();
}

// The search text becomes the new name, so a name that was searched for and not found needn't be
// typed twice.
void InvoiceBuilderModel::startNewCustomer() {
    addingNew_ = true;
    newName_ = search_;
    changed();
}

// What was typed in the new-customer fields stays; only saveCustomer() clears them after a
// successful save.
void InvoiceBuilderModel::backToList() {
    addingNew_ = false;
    changed();
}

void InvoiceBuilderModel::saveCustomer() {
    // A name of line breaks only is not a name: nothing is stored and nothing is selected.
    if (!services_ || !canSaveCustomer()) return;
    const std::string name = text::trimmed(builderText(newName_));
    if (name.empty()) return;
    const Date now = services_->clock().now();
    Person person(Uuid::random(), name, cleanOrNone(newBusiness_), cleanOrNone(newEmail_), cleanOrNone(newPhone_),
                  cleanOrNone(newAddress_), {PersonRole::customer}, std::nullopt, std::nullopt, std::nullopt, now, now);
    // When the store refuses the contact, the form stays open with its text and no customer is
    // selected from it. The fields are cleared only after this point.
    if (!ContactOperations(services_->store()).addPerson(person)) return;
    person_ = person;
    addingNew_ = false;
    newName_.clear();
    newBusiness_.clear();
    newEmail_.clear();
    newPhone_.clear();
    newAddress_.clear();
    changed();
}

// ---- Invoice fields --------------------------------------------------------------------------

void InvoiceBuilderModel::setNumber(const QString& v) {
    if (v == number_) return;
    number_ = v;
    changed();
}

QDateTime InvoiceBuilderModel::issueDate() const { return toDateTime(issue_); }

void InvoiceBuilderModel::setIssueDate(const QDateTime& v) {
    if (!v.isValid()) return;
    setIssue(toDate(v));
}

void InvoiceBuilderModel::setIssue(Date date) {
    if (date == issue_) return;
    issue_ = date;
    changed();
}

QStringList InvoiceBuilderModel::termNames() const {
    QStringList names;
    for (Terms terms : kAllTerms) names << termsName(terms);
    return names;
}

// Terms are chosen by their display text, so termsName() is also the key here: changing a wording
// changes what callers must pass. Unknown text and the terms already set change nothing.
void InvoiceBuilderModel::setTerms(const QString& name) {
    for (Terms terms : kAllTerms)
        if (termsName(terms) == name && terms != terms_) {
            terms_ = terms;
            changed();
            return;
        }
}

QDateTime InvoiceBuilderModel::customDue() const { return toDateTime(customDue_); }

// The date is stored even while other terms are chosen, but dueDate() reads it only for a custom
// date or without services.
void InvoiceBuilderModel::setCustomDue(const QDateTime& v) {
    if (!v.isValid() || toDate(v) == customDue_) return;
    customDue_ = toDate(v);
    changed();
}

// Computed on each call and never stored, so a new issue date moves it at once: issued on 1 March
// with Net 14, it is 15 March. The calendar adds days rather than a fixed number of seconds.
Date InvoiceBuilderModel::dueDate() const {
    const std::optional<int> d = days(terms_);
    if (!d || !services_) return customDue_;
    return services_->calendar().addingDays(issue_, *d);
}

QString InvoiceBuilderModel::dueText() const {
    if (!services_) return {};
    // Uses the time zone of the calendar that added the days, so the day shown is the day
    // computed.
    return QString::fromStdString(formatShortDay(dueDate(), services_->localeId(), services_->calendar().timeZoneId()));
}

void InvoiceBuilderModel::setMemo(const QString& v) {
    if (v == memo_) return;
    memo_ = v;
    changed();
}

void InvoiceBuilderModel::setTaxIncluded(bool v) {
    if (v == taxIncluded_) return;
    taxIncluded_ = v;
    changed();
}

double InvoiceBuilderModel::taxRate() const { return services_ ? BookFigures(services_->store()).currentTaxRate() : 0; }

QString InvoiceBuilderModel::taxSwitchText() const {
    if (!services_) return {};
    const CountryTaxSystem system = TaxEngine::currentSystem(services_->store().currentBusiness().country);
    // Passing both texts to one arg() call fills %1 and %2 in a single pass, so a percent sign
    // inside the first can't be taken for a placeholder. The last % is plain text.
    return QStringLiteral("Prices include %1 (%2%)")
        .arg(QString::fromUtf8(taxName(system).data(), qsizetype(taxName(system).size())),
             QString::fromStdString(TaxEngine::ratePercent(taxRate(), services_->localeId())));
}

QString InvoiceBuilderModel::customerNameHint() const {
    return InvoiceTexts::customerNameExample(
        TaxEngine::currentSystem(services_ ? services_->store().currentBusiness().country : std::string()));
}

QString InvoiceBuilderModel::addressHint() const {
    return InvoiceTexts::addressExample(
        TaxEngine::currentSystem(services_ ? services_->store().currentBusiness().country : std::string()));
}

// ---- Lines and total -------------------------------------------------------------------------

InvoiceLineItem InvoiceBuilderModel::itemOf(const Line& line) const {
    const std::string locale = services_ ? services_->localeId() : std::string("en_AU");
    InvoiceLineItem item;
    item.id = line.id;
    item.itemDescription = builderText(line.description);
    item.quantity = readNumber(line.quantityText, locale).value_or(0);
    item.unitPrice = readNumber(line.priceText, locale).value_or(0);
    return item;
}

bool InvoiceBuilderModel::lineValid(const Line& line) const { return itemOf(line).amount() > 0; }

// Adds amounts as doubles, so the sum can carry a tiny binary remainder; liveInvoice() and build()
// pass it through roundMoney() before storing it.
double InvoiceBuilderModel::total() const {
    double sum = 0;
    for (const Line& line : lines_)
        if (const InvoiceLineItem item = itemOf(line); item.amount() > 0) sum += item.amount();
    return sum;
}

QString InvoiceBuilderModel::totalText() const {
    return QStringLiteral("Total ") +
           InvoiceTexts::money(total(), services_ ? services_->localeId() : "en_AU", moneySign());
}

bool InvoiceBuilderModel::canReview() const { return person_ && total() > 0 && reviewBlock().isEmpty(); }

// An empty field is unfinished, not wrong, and blocks nothing. One unreadable field blocks the
// whole review even when other lines count, so a line can't silently vanish from the invoice.
QString InvoiceBuilderModel::reviewBlock() const {
    const std::string locale = services_ ? services_->localeId() : std::string("en_AU");
    for (const Line& line : lines_) {
        const bool badQuantity = !line.quantityText.isEmpty() && !readNumber(line.quantityText, locale);
        const bool badPrice = !line.priceText.isEmpty() && !readNumber(line.priceText, locale);
        if (badQuantity || badPrice) return kBadNumber;
    }
    // Each number can be in range while the total is not: 5,000 × 5,000 gives 25,000,000.
    if (total() > kLargestNumber) return kBadNumber;
    return {};
}

void InvoiceBuilderModel::addLine() {
    lines_.push_back(blankLine());
    changed();
}

// The last remaining line can't be removed, so the form has a row to type in.
void InvoiceBuilderModel::removeLine(const QString& lineId) {
    if (lines_.size() <= 1) return;
    const auto id = Uuid::parse(builderText(lineId));
    if (!id) return;
    std::erase_if(lines_, [&](const Line& line) { return line.id == *id; });
    if (lines_.empty()) lines_.push_back(blankLine());
    changed();
}

// A row outside the list is ignored, as a control may report an edit for a row that has just gone.
// The equality test stops a refresh from causing another one.
void InvoiceBuilderModel::setLineDescription(int row, const QString& text) {
    if (row < 0 || row >= int(lines_.size()) || lines_[row].description == text) return;
    lines_[row].description = text;
    changed();
}

void InvoiceBuilderModel::setLineQuantity(int row, const QString& text) {
    if (row < 0 || row >= int(lines_.size()) || lines_[row].quantityText == text) return;
    lines_[row].quantityText = text;
    changed();
}

void InvoiceBuilderModel::setLinePrice(int row, const QString& text) {
    if (row < 0 || row >= int(lines_.size()) || lines_[row].priceText == text) return;
    lines_[row].priceText = text;
    changed();
}

// ---- The two invoices ------------------------------------------------------------------------

Invoice InvoiceBuilderModel::liveInvoice() const {
    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.number = builderText(number_);
    invoice.clientName = person_ ? person_->displayName : std::string("Customer");
    if (person_) invoice.clientPersonId = person_->id;
    for (const Line& line : lines_) {
        const InvoiceLineItem item = itemOf(line);
        // A described line stays visible before it has a price, with amount 0. It doesn't alter
        // the total, which takes positive amounts only.
        if (item.amount() > 0 || !item.itemDescription.empty()) invoice.lineItems.push_back(item);
    }
    invoice.item = invoice.lineItems.empty() ? std::string() : invoice.lineItems.front().itemDescription;
    invoice.total = roundMoney(total());
    invoice.isTaxIncluded = taxIncluded_;
    invoice.taxRate = taxIncluded_ ? taxRate() : 0.0;
    invoice.issueDate = issue_;
    invoice.dueDate = dueDate();
    invoice.status = InvoiceStatus::draft;
    if (!memo_.isEmpty()) invoice.notes = builderText(memo_);
    return invoice;
}

// Gives none without a customer, services or a positive total. Number errors are not checked here;
// review() asks canReview() first, and another caller must do the same. Nothing is stored by this
// call.
std::optional<Invoice> InvoiceBuilderModel::build() const {
    if (!person_ || !services_) return std::nullopt;
    const double sum = total();
    if (sum <= 0) return std::nullopt;
    Invoice invoice;
    invoice.id = Uuid::random();
    for (const Line& line : lines_) {
        InvoiceLineItem item = itemOf(line);
        if (item.amount() <= 0) continue;
        if (text::trimmedSpaces(item.itemDescription).empty()) item.itemDescription = "Services";
        invoice.lineItems.push_back(item);
    }
    const std::string typed = text::trimmedSpaces(builderText(number_));
    // Asked for again when the field is blank, so the number comes from the store as it stands
    // now.
    invoice.number = typed.empty() ? nextInvoiceNumber(services_->store()) : typed;
    invoice.clientName = person_->displayName;
    invoice.clientPersonId = person_->id;
    invoice.item = invoice.lineItems.empty() ? std::string("Services") : invoice.lineItems.front().itemDescription;
    invoice.total = roundMoney(sum);
    invoice.isTaxIncluded = taxIncluded_;
    invoice.taxRate = taxIncluded_ ? taxRate() : 0.0;
    invoice.issueDate = issue_;
    invoice.dueDate = dueDate();
    invoice.status = InvoiceStatus::draft;
    if (!text::isBlank(builderText(memo_))) invoice.notes = builderText(memo_);
    else invoice.notes = person_->email;
    return invoice;
}

void InvoiceBuilderModel::review() {
    if (!canReview()) return;
    if (std::optional<Invoice> invoice = build()) {
        // The preview gets its own invoice and customer; changed() follows so that reviewing is
        // read again.
        preview_.show(services_, *invoice, person_);
        changed();
    }
}

void InvoiceBuilderModel::close() { emit closeRequested(); }

// Must follow every change of a field, because the rows and the document hold copies and don't
// update themselves. The signal goes out last, so whoever reads on builderChanged finds them
// current.
void InvoiceBuilderModel::changed() {
    std::vector<QVariantMap> matchRows;
    for (const Person& person : matches())
        matchRows.push_back(
            {{"id", QString::fromStdString(person.id.text())},
             {"name", QString::fromStdString(person.displayName)},
             {"detail", QString::fromStdString(person.businessName.value_or(person.email.value_or("")))}});
    matchRows_.setRows(std::move(matchRows));

    const std::string locale = services_ ? services_->localeId() : std::string("en_AU");
    std::vector<QVariantMap> lineRows;
    for (const Line& line : lines_) {
        // The same test as in reviewBlock(), made per line so the message appears on the row that
        // causes it. Keep the two alike, or the review could be blocked with no row marked.
        const bool bad = (!line.quantityText.isEmpty() && !readNumber(line.quantityText, locale)) ||
                         (!line.priceText.isEmpty() && !readNumber(line.priceText, locale));
        lineRows.push_back({{"id", QString::fromStdString(line.id.text())},
                            {"description", line.description},
                            {"quantity", line.quantityText},
                            {"price", line.priceText},
                            {"amount", InvoiceTexts::money(itemOf(line).amount(), locale, moneySign())},
                            {"error", bad ? kBadNumber : QString()}});
    }
    lineRows_.setRows(std::move(lineRows));
    if (services_) document_.show(liveInvoice());
    emit builderChanged();
}

}  // namespace vorstel

#include "moc_InvoiceBuilderModel.cpp"
