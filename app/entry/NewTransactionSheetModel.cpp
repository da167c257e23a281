/*
 * Keeps the form's fields as typed and works out what the form shows again on each read. The
 * setters store a changed value and go through edited, which drops the last save error and emits
 * formChanged, so the view asks for the derived lists, tax text and canSave again. gst_ holds
 * either an explicit pick or "Choose", and the latter leaves the tax to the rule in EntryTax. save
 * checks canSave first, then records a transfer through BankingOperations or an entry through
 * TransactionOperations, and either shows the refusal or announces the record.
 */
#include "entry/NewTransactionSheetModel.h"

#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "entry/EntryRules.h"
#include "figures/BookFigures.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "money/AddTransactionPanelModel.h"
#include "money/GSTChoice.h"
#include "store/banking/BankingOperations.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel {

namespace {
// Must equal the starting value of gst_ in the class; a different text there would pass for a pick
// by the person.
const QString kChoose = QStringLiteral("Choose");
// This text and the next are parsed as raw GSTChoice values in worded; one that does not parse
// would be shown as it stands, without the book's tax word.
const QString kNoGst = QStringLiteral("No GST");
const QString kIncludesGst = QStringLiteral("Includes GST");
}  // namespace

NewTransactionSheetModel::NewTransactionSheetModel(QObject* parent) : QObject(parent) {}

// The date starts at the clock's present moment when services arrive, replacing one set before.
// Taking the services away keeps the date.
void NewTransactionSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    if (services_) date_ = services_->clock().now();
    emit formChanged();
}

// False while there are no services, so showGst is true until the books are known.
bool NewTransactionSheetModel::personal() const {
    return services_ && services_->store().currentBusiness().usageMode == AppUsageMode::personal;
}

// A transfer also comes out as expense, so code for which the difference matters asks isTransfer
// first.
TransactionType NewTransactionSheetModel::type() const {
    return kind_ == QLatin1String(kIncome.data()) ? TransactionType::income : TransactionType::expense;
}

// A refusal describes the form as it was when saved, so the first change after it removes the
// message.
void NewTransactionSheetModel::edited() {
    saveError_.clear();
    emit formChanged();
}

// The category goes because each type has its own list; a typed new category name and the tax pick
// stay.
void NewTransactionSheetModel::setKind(const QString& kind) {
    if (kind == kind_ || !kinds().contains(kind)) return;
    kind_ = kind;
    category_.clear();
    edited();
}

void NewTransactionSheetModel::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    edited();
}

void NewTransactionSheetModel::setAmountText(const QString& text) {
    if (text == amountText_) return;
    amountText_ = text;
    edited();
}

// Changes only the label, never the stored choice. A text that is no GSTChoice, or any text while
// there are no services, comes back unchanged.
QString NewTransactionSheetModel::worded(const QString& choice) const {
    const auto parsed = enumFromRaw<GSTChoice>(choice.toStdString());
    if (!parsed || !services_) return choice;
    return toQString(
        gstChoiceLabel(*parsed, taxWord(TaxEngine::currentSystem(services_->store().currentBusiness().country))));
}

QString NewTransactionSheetModel::gst() const { return worded(formChoice()); }

void NewTransactionSheetModel::setGst(const QString& choice) {
    // Offered in the book's word, kept in the form's own. gst_ keeps "Choose" until the person
    // picks: the books' rule then decides.
    QString kept;
    // Both spellings match: where the tax word is VAT, "No VAT" equals the worded form of "No GST"
    // and is kept as "No GST". Any other text leaves `kept` empty and changes nothing.
    for (const QString& option : {kNoGst, kIncludesGst})
        if (choice == option || choice == worded(option)) kept = option;
    // Compared with the stored pick, not with what the control shows. Picking the option the rule
    // already displays therefore still counts: "Choose" becomes that option, and a later change of
    // category no longer moves it.
    if (kept.isEmpty() || kept == gst_) return;
    gst_ = kept;
    edited();
}

void NewTransactionSheetModel::setCategory(const QString& category) {
    if (category == category_) return;
    category_ = category;
    edited();
}

void NewTransactionSheetModel::setNewCategory(const QString& name) {
    if (name == newCategory_) return;
    newCategory_ = name;
    edited();
}

QDateTime NewTransactionSheetModel::date() const { return toDateTime(date_); }

// An invalid date changes nothing; the comparison is made after conversion to Date, the form that
// is stored.
void NewTransactionSheetModel::setDate(const QDateTime& date) {
    if (!date.isValid() || toDate(date) == date_) return;
    date_ = toDate(date);
    edited();
}

void NewTransactionSheetModel::setReference(const QString& reference) {
    if (reference == reference_) return;
    reference_ = reference;
    edited();
}

void NewTransactionSheetModel::setNotes(const QString& notes) {
    if (notes == notes_) return;
    notes_ = notes;
    edited();
}

void NewTransactionSheetModel::setFromId(const QString& id) {
    if (id == fromId_) return;
    fromId_ = id;
    edited();
}

void NewTransactionSheetModel::setToId(const QString& id) {
    if (id == toId_) return;
    toId_ = id;
    edited();
}

QStringList NewTransactionSheetModel::kinds() const {
    return {toQString(kExpense), toQString(kIncome), toQString(kTransfer)};
}

QStringList NewTransactionSheetModel::gstOptions() const { return {worded(kNoGst), worded(kIncludesGst)}; }

// Without services there is no rule to ask, so "Choose" reads as "No GST".
QString NewTransactionSheetModel::formChoice() const {
    if (gst_ != kChoose || !services_) return gst_ == kChoose ? kNoGst : gst_;
    // Until the person chooses, the control shows what the books' rule gives the category.
    const EntryTax tax(services_->store());
    // The rule is asked only for a business entry in books that charge tax. It gets the title as
    // well as the category, so the answer is worked out afresh instead of being stored.
    const bool carries = !personal() && !isTransfer() && tax.charges() &&
                         tax.carriesTax(resolvedCategory().toStdString(), type(), title_.toStdString());
    return carries ? kIncludesGst : kNoGst;
}

// An amount that cannot be read counts as 0 here, so the text is available before the amount is
// typed.
QString NewTransactionSheetModel::gstText() const {
    if (!services_ || personal() || isTransfer()) return {};
    const AccountingStore& store = services_->store();
    const double value = amount().value_or(0);
    // Tests the pick itself, not formChoice: an "Includes GST" that merely comes from the rule
    // takes the sentence below. The pricing call is the one save uses, so the tax shown is the tax
    // recorded. With no tax or a tax of 0 the sentence below is used too.
    if (gst_ == kIncludesGst) {
        const PricedAmount price = priced(value, GSTChoice::rate, BookFigures(store).currentTaxRate());
        if (price.tax && *price.tax > 0)
            return toQString("includes " + moneytext::cents(*price.tax, store.moneySign()) + " " +
                             EntryTax(store).taxName());
    }
    // The flag is true only for an explicit "No GST"; "Choose" passes false and leaves the
    // decision to the rule.
    return toQString(EntryTax(store).sentence(value, type(), resolvedCategory().toStdString(), gst_ == kNoGst,
                                              title_.toStdString()));
}

// The blank entry always comes first and "+ New category" last, even without services;
// categoryTitles relies on the first place.
QStringList NewTransactionSheetModel::categoryOptions() const {
    QStringList options{QString()};
    if (services_)
        for (const std::string& name : services_->learning().getActiveCategories(type())) options << toQString(name);
    options << toQString(kNewCategory);
    return options;
}

// Same length and order as categoryOptions, so one index serves both lists; only the blank first
// entry gets a different wording.
QStringList NewTransactionSheetModel::categoryTitles() const {
    QStringList titles = categoryOptions();
    titles[0] = QStringLiteral("Select category");
    return titles;
}

// A new name of nothing but spaces resolves to an empty text, which canSave refuses.
QString NewTransactionSheetModel::resolvedCategory() const {
    if (!addingCategory()) return category_;
    return toQString(text::trimmedSpaces(newCategory_.toStdString()));
}

// The leading blank counts towards transferPossible: two accounts in use give three entries, the
// smallest size that passes.
QStringList NewTransactionSheetModel::accountOptions() const {
    QStringList ids{QString()};
    if (services_)
        for (const FinancialAccount& account : services_->store().financialAccounts())
            if (!account.archivedAt) ids << toQString(account.id.text());
    return ids;
}

// Must filter and order the accounts exactly as accountOptions does, since a title belongs to the
// id at the same index.
QStringList NewTransactionSheetModel::accountTitles() const {
    QStringList titles{QStringLiteral("Choose account")};
    if (services_)
        for (const FinancialAccount& account : services_->store().financialAccounts())
            if (!account.archivedAt) titles << toQString(account.name);
    return titles;
}

std::optional<double> NewTransactionSheetModel::amount() const { return entry::wholeAmount(amountText_.toStdString()); }

bool NewTransactionSheetModel::canSave() const {
    if (!services_ || !amount()) return false;
    if (isTransfer()) {
        const QStringList offered = accountOptions();
        // The blank entry is among those offered, so `contains` alone would accept an account not
        // yet chosen. It does catch an account archived after it was picked. save dereferences the
        // parsed ids without a check and relies on them being ids the store's accounts gave.
        return !fromId_.isEmpty() && !toId_.isEmpty() && fromId_ != toId_ && offered.contains(fromId_) &&
               offered.contains(toId_);
    }
    // The title is trimmed as save trims it, so one made of spaces does not count.
    return !text::trimmedSpaces(title_.toStdString()).empty() && !resolvedCategory().isEmpty();
}

// An untouched field gives no complaint, although canSave is false for it as well.
QString NewTransactionSheetModel::amountProblem() const {
    return amountText_.isEmpty() || amount() ? QString() : toQString(entry::kAmountProblem);
}

std::optional<std::string> NewTransactionSheetModel::composedNotes() const {
    return AddTransactionPanelModel::composedNotes({}, text::trimmedSpaces(reference_.toStdString()),
                                                   notes_.toStdString());
}

bool NewTransactionSheetModel::save(bool addAnother) {
    // The dereferences of services_ and amount() below rest on this check.
    if (!canSave()) return false;
    AccountingStore& store = services_->store();
    const double value = *amount();
    StoreResult result;
    if (isTransfer()) {
        result = BankingOperations(store).recordInternalTransfer(*Uuid::parse(fromId_.toStdString()),
                                                                 *Uuid::parse(toId_.toStdString()), value, date_);
    } else {
        const TransactionType entryType = type();
        const bool business = !personal();
        // Both stay empty in personal books, where neither branch below runs.
        std::optional<double> tax;
        std::optional<double> rate;
        const std::string category = resolvedCategory().toStdString();
        // An explicit pick takes the books' rate whatever the category; "No GST" and "Choose" go
        // to the rule, told apart by its flag.
        if (business && gst_ == kIncludesGst) {
            const PricedAmount price = priced(value, GSTChoice::rate, BookFigures(store).currentTaxRate());
            tax = price.tax;
            rate = price.rate;
        } else if (business) {
            // Left to choose, the entry takes the tax every way of recording gives it.
            const EntryTaxAmount ruled =
                EntryTax(store).of(value, entryType, category, gst_ == kNoGst, title_.toStdString());
            tax = ruled.tax;
            rate = ruled.rate;
        }
        // Only an expense in business books is marked deductible; income and personal entries are
        // not.
        const Transaction entry(Uuid::random(), text::trimmedSpaces(title_.toStdString()), value, entryType, category,
                                date_, business && entryType == TransactionType::expense, composedNotes(),
                                TransactionSource::manual, std::nullopt, tax, rate, true);
        result = TransactionOperations(store).addTransaction(entry);
        // The use is counted once the entry is in the books, so a refused save teaches nothing.
        if (result.ok()) TransactionOperations(store).recordCategoryUsage(category, entryType);
    }
    if (!result.ok()) {
        // Set directly and followed by formChanged, because edited would clear the message again.
        // The typed fields are left alone for another try.
        saveError_ = entry::refusalSentence(result.error(), store);
        emit formChanged();
        return false;
    }
    saveError_.clear();
    // Emitted before the fields are emptied, so a handler can still read what was recorded.
    emit saved();
    // The members are cleared directly, which gives one formChanged instead of one per field. If
    // the category was "+ New category" it stays chosen with an empty name, so the next entry
    // needs a name before it can be saved.
    if (addAnother) {
        title_.clear();
        amountText_.clear();
        reference_.clear();
        notes_.clear();
        newCategory_.clear();
        // The next entry starts without a pick, so the rule decides its tax again.
        gst_ = kChoose;
        emit formChanged();
    } else {
        emit formChanged();
        emit closeRequested();
    }
    return true;
}

}  // namespace vorstel

#include "moc_NewTransactionSheetModel.cpp"
