/*
 * Holds the state and rules of a form that records a new transaction, optionally split over
 * several categories, or corrects a stored one. begin() fills the fields; field setters that
 * change something go through edited(), which clears the last refusal and announces the change,
 * and the derived getters work out errors, tax and split status from the typed text when read.
 * save() checks valid() and then branches to saveCorrection(), which updates one record, or
 * saveNew(), which adds one record per line. A receipt can also fill the fields, through
 * chooseDocument(), readDocument() and applyReading().
 */
#include "money/AddTransactionPanelModel.h"

#include "capture/LearnedCategorySuggester.h"
#include "capture/ReceiptTextParser.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "shell/MoneyText.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <cmath>
#include <filesystem>

namespace vorstel {

namespace {

// The amount of a record being corrected, as money is written: "110.00", not "110.0". A figure
// with finer parts than cents keeps them all, so saving unchanged changes nothing.
QString editedAmountText(double amount) {
    // The two-decimal text is used only if it reads back as the same double: 110.0 gives "110.00",
    // while 12.345 does not survive the rounding and shows as "12.345".
    const std::string cents = numbertext::fixed(amount, 2);
    return QString::fromStdString(std::stod(cents) == amount ? cents : numbertext::shortest(amount));
}

// The sentences under the fields.
constexpr const char* kTitleMissing = "Enter a description.";
constexpr const char* kAmountMissing = "Enter an amount.";
constexpr const char* kAmountUnreadable = "Enter the amount as a number, like 1,250.50.";
constexpr const char* kAmountNotPositive = "Enter an amount above 0.";
constexpr const char* kAmountBelowOneCent = "Enter an amount of at least 0.01.";
constexpr const char* kAmountTooLarge = "This amount is too large to record.";
constexpr const char* kCategoryMissing = "Choose a category.";
constexpr const char* kNewCategoryMissing = "Enter a name for the new category.";
constexpr const char* kSplitLineCategory = "Choose a category for every line.";
constexpr const char* kSplitLineAmount = "Enter an amount of at least 0.01 on every line.";
constexpr const char* kSplitUnbalanced = "The lines must add up to the amount.";

// Below half a cent two amounts count as the same.
constexpr double kBalanceTolerance = 0.005;

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// roleNames() maps these to the names the view uses; a new role needs an entry there and a case in
// data().
enum SplitRole { lineIdRole = Qt::UserRole + 1, categoryRole, amountRole };

}  // namespace

// ---- SplitListModel ------------------------------------------------------------------------------

int SplitListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

QVariant SplitListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= int(lines_.size())) return {};
    const Split& line = lines_[std::size_t(index.row())];
    switch (role) {
        case lineIdRole: return QString::fromStdString(line.id.text());
        case categoryRole: return line.category;
        case amountRole: return line.amount;
        default: return {};
    }
}

QHash<int, QByteArray> SplitListModel::roleNames() const {
    return {{lineIdRole, "lineId"}, {categoryRole, "category"}, {amountRole, "amount"}};
}

// A reset makes the view rebuild its rows, which suits replacing the whole list; single edits go
// through the narrower notices below.
void SplitListModel::setLines(std::vector<Split> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
    emit countChanged();
}

// The begin and end calls must bracket the push, and the row number is taken before it: with two
// lines present the new one is row 2.
void SplitListModel::append(Split line) {
    const int row = int(lines_.size());
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(std::move(line));
    endInsertRows();
    emit countChanged();
}

// False for a row that does not exist, so the panel neither marks the split as touched nor clears
// the last refusal.
bool SplitListModel::setCategory(int row, const QString& category) {
    if (row < 0 || row >= int(lines_.size())) return false;
    lines_[std::size_t(row)].category = category;
    emit dataChanged(index(row), index(row), {categoryRole});
    return true;
}

bool SplitListModel::setAmount(int row, const QString& amount) {
    if (row < 0 || row >= int(lines_.size())) return false;
    lines_[std::size_t(row)].amount = amount;
    emit dataChanged(index(row), index(row), {amountRole});
    return true;
}

// ---- The rules -----------------------------------------------------------------------------------

std::optional<double> AddTransactionPanelModel::parse(std::string_view text) {
    // Commas are dropped wherever they stand, so "1,250.50" reads as 1250.5. Null stands for any
    // text that is not a positive finite number, zero included.
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != ',') plain.push_back(c);
    // The reader would skip white space at the ends; the form reads the text exactly as typed.
    if (plain.empty() || isAsciiSpace(plain.front()) || isAsciiSpace(plain.back())) return std::nullopt;
    const auto number = numbertext::parseDecimal(plain);
    if (!number || !std::isfinite(*number) || !(*number > 0)) return std::nullopt;
    return number;
}

// Follows the reading steps of parse() but names the reason for a refusal. The order matters: the
// text is judged first, then the sign, then the priced total in cents, so "abc" is unreadable, "0"
// is not positive, and a positive amount whose total comes to no cents is below one cent.
AddTransactionPanelModel::AmountProblem AddTransactionPanelModel::checkAmount(std::string_view text, GSTChoice gst,
                                                                              double taxRate) {
    if (text.empty()) return AmountProblem::empty;
    std::string plain;
    for (char c : text)
        if (c != ',') plain.push_back(c);
    std::optional<double> number;
    if (!plain.empty() && !isAsciiSpace(plain.front()) && !isAsciiSpace(plain.back()))
        number = numbertext::parseDecimal(plain);
    if (!number || !std::isfinite(*number)) return AmountProblem::unreadable;
    if (!(*number > 0)) return AmountProblem::notPositive;
    const PricedAmount price = priced(*number, gst, taxRate);
    // The total is what gets recorded, so the limits are tested on it and not on the typed figure;
    // an empty result of toCents() counts as too large.
    const auto cents = toCents(price.total);
    if (!cents) return AmountProblem::tooLarge;
    if (price.tax && !toCents(*price.tax)) return AmountProblem::tooLarge;
    if (*cents <= 0) return AmountProblem::belowOneCent;
    return AmountProblem::none;
}

// Empty parts are left out and the rest joined by a middle dot: supplier "Corner shop", no
// reference and notes "paid" give "Supplier: Corner shop · paid". Nothing at all gives null, so
// the record has no notes rather than an empty text.
std::optional<std::string> AddTransactionPanelModel::composedNotes(std::string_view supplier,
                                                                   std::string_view reference, std::string_view notes) {
    std::vector<std::string> parts;
    if (!supplier.empty()) parts.push_back("Supplier: " + std::string(supplier));
    if (!reference.empty()) parts.push_back("Ref: " + std::string(reference));
    if (!notes.empty()) parts.emplace_back(notes);
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += " \u00B7 " + parts[i];
    return joined;
}

// ---- Making and filling --------------------------------------------------------------------------

AddTransactionPanelModel::AddTransactionPanelModel(QObject* parent) : QObject(parent), splits_(this) {
    splits_.setLines(freshLines());
}

AddTransactionPanelModel::AddTransactionPanelModel(ScreenServices& services, std::optional<Uuid> editingId,
                                                   TransactionType initialType, bool hasBills, QObject* parent)
    : QObject(parent), splits_(this) {
    // The opener fields are set directly, without their setters, so begin() runs once, with all of
    // them in place.
    services_ = &services;
    if (editingId) editingId_ = QString::fromStdString(editingId->text());
    initialType_ = initialType;
    hasBills_ = hasBills;
    splits_.setLines(freshLines());
    begin();
}

// Before begin() has run, the opener setters only store and announce their value, so they may come
// in any order; afterwards a change of services, record or initial type refills the form and drops
// what was typed.
void AddTransactionPanelModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    emit openerChanged();
    if (begun_) begin();
}

void AddTransactionPanelModel::setEditingId(const QString& id) {
    if (id == editingId_) return;
    editingId_ = id;
    emit openerChanged();
    if (begun_) begin();
}

void AddTransactionPanelModel::setInitialType(const QString& type) {
    const auto parsed = enumFromRaw<TransactionType>(type.toStdString());
    if (!parsed || *parsed == initialType_) return;
    initialType_ = *parsed;
    emit openerChanged();
    if (begun_) begin();
}

// Unlike the other opener values, this one does not refill the form, so typed text survives a
// change.
void AddTransactionPanelModel::setHasBills(bool hasBills) {
    if (hasBills == hasBills_) return;
    hasBills_ = hasBills;
    emit openerChanged();
    emit formChanged();
}

// Puts the form into its starting state, from the stored record when `editingId_` finds one and
// from defaults otherwise. It can run again on an open form, so a new form field needs a line here
// and, where it belongs to a single entry, in resetForNextEntry() too.
void AddTransactionPanelModel::begin() {
    begun_ = true;
    editingRecord_.reset();
    if (services_ && !editingId_.isEmpty()) {
        if (const auto id = Uuid::parse(editingId_.toStdString())) {
            for (const Transaction& t : services_->store().transactions())
                if (t.id == *id) {
                    // A copy, which saveCorrection() later uses as the base of the corrected
                    // record.
                    editingRecord_ = t;
                    break;
                }
        }
    }

    type_ = editingRecord_ ? editingRecord_->type : initialType_;
    title_ = editingRecord_ ? toQString(editingRecord_->title) : QString();
    amount_ = editingRecord_ ? editedAmountText(editingRecord_->amount) : QString();
    gst_ = GSTChoice::notSet;
    // A correction keeps what its record holds; a new entry follows the books' rule until the
    // person chooses.
    gstChosen_ = editingRecord_.has_value();
    // A positive tax reopens as charged at the rate, a stored 0 as none. A record without a tax
    // amount skips this and stays `notSet`.
    if (editingRecord_ && editingRecord_->taxAmount) {
        const double tax = *editingRecord_->taxAmount;
        // A negative tax cannot be told apart from a wrong record, so it reopens with nothing chosen.
        gst_ = tax > 0 ? GSTChoice::rate : (tax < 0 ? GSTChoice::notSet : GSTChoice::none);
    }
    category_ = editingRecord_ ? toQString(editingRecord_->category) : QString();
    date_ = editingRecord_ ? editingRecord_->date : (services_ ? services_->clock().now() : Date{});
    notes_ = editingRecord_ ? QString::fromStdString(editingRecord_->notes.value_or(std::string())) : QString();
    supplier_.clear();
    reference_.clear();
    newCategory_.clear();
    paidFrom_ = editingRecord_ ? editingRecord_->paymentSource.value_or(PaymentSource::bank) : PaymentSource::bank;
    paidFromAccount_ = editingRecord_ ? editingRecord_->financialAccountId() : firstAccount();
    // The owner's own money belongs to no account, so a default or stored account is dropped for
    // it.
    if (paidFrom_ == PaymentSource::personal) paidFromAccount_.reset();
    showMore_ = false;
    splitOn_ = false;
    confirmDiscard_ = false;
    splits_.setLines(freshLines());
    titleTouched_ = amountTouched_ = categoryTouched_ = newCategoryTouched_ = splitTouched_ = saveAttempted_ = false;
    // A correction whose record has gone cannot be saved; say so at once.
    saveError_ =
        (!editingId_.isEmpty() && !editingRecord_) ? toQString(description(StoreRefusal::unknownId)) : QString();

    if (services_) {
        // Categories come from the books; a recording elsewhere may add one.
        disconnect(&services_->bridge(), &StoreBridge::changed, this, nullptr);
        // The disconnect comes first, so running begin() again does not leave two connections and
        // two notices per change.
        connect(&services_->bridge(), &StoreBridge::changed, this, [this] {
            categoriesCache_.reset();
            emit formChanged();
        });
    }
    categoriesCache_.reset();
    emit formChanged();
}

// Two empty lines to start with. Each call makes new ids, so rows of an earlier entry are not
// mistaken for these.
std::vector<Split> AddTransactionPanelModel::freshLines() const {
    return {Split{Uuid::random(), {}, {}}, Split{Uuid::random(), {}, {}}};
}

double AddTransactionPanelModel::taxRate() const {
    return services_ ? BookFigures(services_->store()).currentTaxRate() : 0.0;
}

// Cached per type, since several getters ask for the list: switching from expense to income misses
// and rebuilds, and a change in the books empties the cache. The reference points into the cache
// and holds only until then.
const std::vector<std::string>& AddTransactionPanelModel::storeCategories() const {
    if (!categoriesCache_ || categoriesCache_->first != type_)
        categoriesCache_.emplace(
            type_, services_ ? EntryCategories(services_->store()).categories(type_) : std::vector<std::string>{});
    return categoriesCache_->second;
}

// ---- Setters -------------------------------------------------------------------------------------

void AddTransactionPanelModel::edited() {
    // The refusal described the form as it was when saving, so an edit withdraws it.
    saveError_.clear();
    emit formChanged();
}

void AddTransactionPanelModel::setType(const QString& type) {
    const auto parsed = enumFromRaw<TransactionType>(type.toStdString());
    if (!parsed || *parsed == type_) return;
    type_ = *parsed;
    // Categories are listed per type, so one chosen for an expense may not exist for income.
    category_.clear();
    edited();
}

void AddTransactionPanelModel::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    // Lets titleError() speak; an untouched field shows no error until a save is tried.
    titleTouched_ = true;
    edited();
}

void AddTransactionPanelModel::setAmount(const QString& amount) {
    if (amount == amount_) return;
    amount_ = amount;
    amountTouched_ = true;
    edited();
}

// Without services the wording falls back to Australia's, so gst() and setGst() still agree on the
// labels.
std::string_view AddTransactionPanelModel::taxWord() const {
    return vorstel::taxWord(services_ ? TaxEngine::currentSystem(services_->store().currentBusiness().country)
                                      : CountryTaxSystem::australia);
}

// Shows the choice in force, which may come from the books' rule and not from the person, so the
// text can change with the title, type or category until setGst() fixes it.
QString AddTransactionPanelModel::gst() const {
    return toQString(gstChoiceLabel(gstChoice(resolvedCategory()), taxWord()));
}

void AddTransactionPanelModel::setGst(const QString& raw) {
    const auto parsed = gstChoiceFromLabel(raw.toStdString(), taxWord());
    // "Choose" records no tax at all, so it is not offered.
    if (!parsed || *parsed == GSTChoice::notSet) return;
    // Picking the value already shown still counts while nothing was chosen: it pins the choice,
    // and later edits of the category no longer move it.
    if (gstChosen_ && *parsed == gst_) return;
    gst_ = *parsed;
    gstChosen_ = true;
    edited();
}

void AddTransactionPanelModel::setCategory(const QString& category) {
    // Set even when the value is the same, so picking the empty entry again brings up "Choose a
    // category."
    categoryTouched_ = true;
    if (category == category_) {
        emit formChanged();
        return;
    }
    category_ = category;
    edited();
}

void AddTransactionPanelModel::setNewCategory(const QString& name) {
    if (name == newCategory_) return;
    newCategory_ = name;
    newCategoryTouched_ = true;
    edited();
}

QDateTime AddTransactionPanelModel::date() const { return toDateTime(date_); }

void AddTransactionPanelModel::setDate(const QDateTime& date) {
    if (!date.isValid()) return;
    const Date next = toDate(date);
    if (next == date_) return;
    date_ = next;
    edited();
}

void AddTransactionPanelModel::setNotes(const QString& notes) {
    if (notes == notes_) return;
    notes_ = notes;
    edited();
}

void AddTransactionPanelModel::setSupplier(const QString& supplier) {
    if (supplier == supplier_) return;
    supplier_ = supplier;
    edited();
}

void AddTransactionPanelModel::setReference(const QString& reference) {
    if (reference == reference_) return;
    reference_ = reference;
    edited();
}

// Accounts that are not archived, in the order the books list them. The pointers are borrowed:
// callers here take an id, a kind or a name from them at once and keep none.
std::vector<const FinancialAccount*> AddTransactionPanelModel::usableAccounts() const {
    std::vector<const FinancialAccount*> usable;
    if (!services_) return usable;
    for (const FinancialAccount& account : services_->store().financialAccounts())
        if (!account.archivedAt) usable.push_back(&account);
    return usable;
}

std::optional<Uuid> AddTransactionPanelModel::firstAccount() const {
    const auto usable = usableAccounts();
    if (usable.empty()) return std::nullopt;
    return usable.front()->id;
}

// Shows the account's name while it is usable; with no account, or one archived or removed since,
// it falls back to the raw value of the kind of money.
QString AddTransactionPanelModel::paidFrom() const {
    if (paidFromAccount_)
        for (const FinancialAccount* account : usableAccounts())
            if (account->id == *paidFromAccount_) return toQString(account->name);
    return QString::fromUtf8(rawValue(paidFrom_).data());
}

void AddTransactionPanelModel::setPaidFrom(const QString& raw) {
    if (raw == paidFrom()) return;
    for (const FinancialAccount* account : usableAccounts()) {
        if (toQString(account->name) != raw) continue;
        paidFromAccount_ = account->id;
        // The kind of money follows the account's kind.
        paidFrom_ = account->accountType == FinancialAccountType::creditCard   ? PaymentSource::card
                    : account->accountType == FinancialAccountType::cashOnHand ? PaymentSource::cash
                                                                               : PaymentSource::bank;
        edited();
        return;
    }
    const auto parsed = enumFromRaw<PaymentSource>(raw.toStdString());
    if (!parsed) return;
    // With accounts to choose from, only the owner's own money is offered besides them.
    if (!usableAccounts().empty() && *parsed != PaymentSource::personal) return;
    paidFrom_ = *parsed;
    paidFromAccount_.reset();
    edited();
}

void AddTransactionPanelModel::setShowMore(bool on) {
    if (on == showMore_) return;
    showMore_ = on;
    emit formChanged();
}

// Goes through edited(), unlike setShowMore(), because it changes what save() checks and writes.
void AddTransactionPanelModel::setSplitOn(bool on) {
    if (on == splitOn_) return;
    splitOn_ = on;
    edited();
}

void AddTransactionPanelModel::setConfirmDiscard(bool on) {
    if (on == confirmDiscard_) return;
    confirmDiscard_ = on;
    emit formChanged();
}

void AddTransactionPanelModel::addSplitLine() {
    splits_.append(Split{Uuid::random(), {}, {}});
    edited();
}

void AddTransactionPanelModel::setSplitCategory(int row, const QString& category) {
    if (!splits_.setCategory(row, category)) return;
    splitTouched_ = true;
    edited();
}

void AddTransactionPanelModel::setSplitAmount(int row, const QString& amount) {
    if (!splits_.setAmount(row, amount)) return;
    splitTouched_ = true;
    edited();
}

// ---- Derived -------------------------------------------------------------------------------------

QString AddTransactionPanelModel::headerTitle() const {
    return editing() ? QStringLiteral("Edit transaction") : QStringLiteral("Add transaction");
}

QString AddTransactionPanelModel::saveTitle() const {
    return editing() ? QStringLiteral("Save changes") : QStringLiteral("Save");
}

QStringList AddTransactionPanelModel::typeOptions() const {
    return {QStringLiteral("expense"), QStringLiteral("income")};
}

QStringList AddTransactionPanelModel::gstOptions() const {
    QStringList options;
    for (const auto& c : allCases<GSTChoice>())
        if (c.value != GSTChoice::notSet) options << toQString(gstChoiceLabel(c.value, taxWord()));
    return options;
}

// An explicit choice wins over the rule. Otherwise the books decide: they must charge the tax at
// all, and the category, type and title together must carry it. The category is a parameter
// because each split line may come out differently.
GSTChoice AddTransactionPanelModel::gstChoice(const QString& category) const {
    if (gstChosen_) return gst_;
    if (!services_) return GSTChoice::none;
    const EntryTax tax(services_->store());
    return tax.charges() && tax.carriesTax(category.toStdString(), type_, title_.toStdString()) ? GSTChoice::rate
                                                                                                : GSTChoice::none;
}

QString AddTransactionPanelModel::gstNote() const {
    // Each missing piece ends in an empty note: split lines are taxed one by one, the books may
    // not charge the tax, the amount may not read yet, or the choice may give no tax.
    if (!services_ || showSplitEditor()) return {};
    const EntryTax tax(services_->store());
    if (!tax.charges()) return {};
    const auto typed = value();
    if (!typed) return {};
    const PricedAmount price = priced(*typed, gstChoice(resolvedCategory()), taxRate());
    if (!price.tax) return {};
    return QString::fromStdString(tax.sentenceOf(*price.tax));
}

QStringList AddTransactionPanelModel::paidFromOptions() const {
    QStringList options;
    const auto accounts = usableAccounts();
    for (const FinancialAccount* account : accounts) options << toQString(account->name);
    // With accounts, the owner's own money is the only kind listed beside them, which matches what
    // setPaidFrom() accepts. Without accounts every kind is listed.
    if (!accounts.empty()) {
        options << toQString(rawValue(PaymentSource::personal));
        return options;
    }
    for (const auto& c : allCases<PaymentSource>()) options << toQString(c.raw);
    return options;
}

// The entry for a new category is offered for the whole transaction only; split lines choose among
// existing ones.
QStringList AddTransactionPanelModel::categoryOptions() const {
    QStringList options = splitCategoryOptions();
    options << toQString(kNewCategory);
    return options;
}

QStringList AddTransactionPanelModel::splitCategoryOptions() const {
    // The blank first entry lets a picker show, and go back to, no choice.
    QStringList options{QString()};
    for (const std::string& name : storeCategories()) options << QString::fromStdString(name);
    return options;
}

QString AddTransactionPanelModel::resolvedCategory() const {
    // Spaces alone trim to an empty name, which valid() refuses.
    if (addingCategory()) return QString::fromStdString(text::trimmedSpaces(newCategory_.toStdString()));
    return category_;
}

// Lines that do not read yet count as 0, so the status can follow the typing: "60" and an empty
// line give 60.
double AddTransactionPanelModel::splitSum() const {
    double sum = 0;
    for (const Split& line : splits_.lines())
        if (const auto amount = parse(line.amount.toStdString())) sum += *amount;
    return sum;
}

bool AddTransactionPanelModel::splitBalanced() const {
    const auto total = value();
    // Sums of doubles often miss the exact figure, so a difference below half a cent passes: 0.1 +
    // 0.2 against 0.3 is balanced. The sum alone is not enough: each line also needs a category
    // and a readable amount.
    if (!total || !(std::fabs(splitSum() - *total) < kBalanceTolerance)) return false;
    for (const Split& line : splits_.lines())
        if (line.category.isEmpty() || !parse(line.amount.toStdString())) return false;
    return true;
}

QString AddTransactionPanelModel::splitStatus() const {
    const auto total = value();
    if (!total) return {};
    // For an amount of 110, a line of 60 leaves 50 to allocate; lines of 60 and 70 give -20, shown
    // as 20 over.
    const double left = *total - splitSum();
    if (std::fabs(left) < kBalanceTolerance) return QStringLiteral("Balanced");
    const std::string sign = services_ ? services_->store().moneySign() : std::string("$");
    const std::string locale = services_ ? services_->localeId() : std::string("en_AU");
    if (left > 0) return moneyText(left, locale, sign) + QStringLiteral(" left to allocate");
    return moneyText(-left, locale, sign) + QStringLiteral(" over");
}

bool AddTransactionPanelModel::splitStatusWarning() const {
    const auto total = value();
    return total && !(std::fabs(*total - splitSum()) < kBalanceTolerance);
}

bool AddTransactionPanelModel::linesSaveable() const {
    // Each line becomes a record of its own, so each is checked with the tax choice of its own
    // category, not the transaction's.
    for (const Split& line : splits_.lines())
        if (checkAmount(line.amount.toStdString(), gstChoice(line.category), taxRate()) != AmountProblem::none)
            return false;
    return true;
}

// Decides whether save() may write, regardless of which fields have been touched; saveNew() and
// saveCorrection() rely on it when they dereference value().
bool AddTransactionPanelModel::valid() const {
    if (text::trimmedSpaces(title_.toStdString()).empty()) return false;
    if (checkAmount(amount_.toStdString(), gstChoice(resolvedCategory()), taxRate()) != AmountProblem::none)
        return false;
    if (showSplitEditor()) return splitBalanced() && linesSaveable();
    return !resolvedCategory().isEmpty();
}

QString AddTransactionPanelModel::titleError() const {
    if (!(titleTouched_ || saveAttempted_)) return {};
    return text::trimmedSpaces(title_.toStdString()).empty() ? QString::fromUtf8(kTitleMissing) : QString();
}

QString AddTransactionPanelModel::amountError() const {
    if (!(amountTouched_ || saveAttempted_)) return {};
    switch (checkAmount(amount_.toStdString(), gstChoice(resolvedCategory()), taxRate())) {
        case AmountProblem::none: return {};
        case AmountProblem::empty: return QString::fromUtf8(kAmountMissing);
        case AmountProblem::unreadable: return QString::fromUtf8(kAmountUnreadable);
        case AmountProblem::notPositive: return QString::fromUtf8(kAmountNotPositive);
        case AmountProblem::belowOneCent: return QString::fromUtf8(kAmountBelowOneCent);
        case AmountProblem::tooLarge: return QString::fromUtf8(kAmountTooLarge);
    }
    return {};
}

QString AddTransactionPanelModel::categoryError() const {
    if (showSplitEditor() || !(categoryTouched_ || saveAttempted_)) return {};
    // Looks at the picker's own value: the entry for a new category is not empty, so a missing
    // name is reported by newCategoryError() instead.
    return category_.isEmpty() ? QString::fromUtf8(kCategoryMissing) : QString();
}

QString AddTransactionPanelModel::newCategoryError() const {
    if (showSplitEditor() || !addingCategory() || !(newCategoryTouched_ || saveAttempted_)) return {};
    return resolvedCategory().isEmpty() ? QString::fromUtf8(kNewCategoryMissing) : QString();
}

QString AddTransactionPanelModel::splitError() const {
    if (!showSplitEditor() || !(splitTouched_ || saveAttempted_)) return {};
    // One message at a time for the whole split: categories first, then amounts, then the sum. A
    // line of "40" without a category asks for the category, and a sum that is off is mentioned
    // only after that.
    for (const Split& line : splits_.lines())
        if (line.category.isEmpty()) return QString::fromUtf8(kSplitLineCategory);
    if (!linesSaveable()) return QString::fromUtf8(kSplitLineAmount);
    // Only once the amount itself reads can the lines be measured against it.
    if (value() && !splitBalanced()) return QString::fromUtf8(kSplitUnbalanced);
    return {};
}

// ---- Actions -------------------------------------------------------------------------------------

void AddTransactionPanelModel::cancel() {
    // With unsaved changes the form does not close yet: the confirmation is raised, and discard()
    // is what then closes it.
    if (dirty()) setConfirmDiscard(true);
    else emit closeRequested();
}

void AddTransactionPanelModel::discard() {
    setConfirmDiscard(false);
    emit closeRequested();
}

AddTransactionPanelModel::SaveOutcome AddTransactionPanelModel::save(bool addAnother) {
    if (!services_ || !valid()) {
        // Turns on the messages of untouched fields as well, so the person sees what is missing.
        saveAttempted_ = true;
        emit formChanged();
        return SaveOutcome::invalid;
    }
    return editing() ? saveCorrection() : saveNew(addAnother);
}

AddTransactionPanelModel::SaveOutcome AddTransactionPanelModel::saveCorrection() {
    // `editingId_` was given but begin() found no record for it, so there is nothing to update.
    if (!editingRecord_) {
        saveError_ = toQString(description(StoreRefusal::unknownId));
        emit formChanged();
        return SaveOutcome::refused;
    }
    const PricedAmount price = priced(*value(), gstChoice(resolvedCategory()), taxRate());
    // Every field the form does not show keeps its stored value (id, source, links, history...).
    Transaction record = *editingRecord_;
    record.title = text::trimmedSpaces(title_.toStdString());
    record.amount = price.total;  // as typed: a correction is not rounded again
    record.type = type_;
    record.category = resolvedCategory().toStdString();
    record.date = date_;
    record.isTaxDeductible = type_ == TransactionType::expense;
    record.notes = notes_.isEmpty() ? std::nullopt : std::optional<std::string>(notes_.toStdString());
    record.taxAmount = price.tax;
    record.taxRate = price.rate;
    record.taxInclusive = true;
    record.paymentSource = type_ == TransactionType::expense ? std::optional<PaymentSource>(paidFrom_) : std::nullopt;
    if (type_ == TransactionType::expense) record.setFinancialAccountId(paidFromAccount_);

    // When the store refuses, the form stays open with everything typed, so the person can change
    // it and try again.
    if (auto stored = TransactionOperations(services_->store()).updateTransaction(record); !stored) {
        saveError_ = toQString(description(stored.error()));
        emit formChanged();
        return SaveOutcome::refused;
    }
    emit closeRequested();
    return SaveOutcome::closed;
}

AddTransactionPanelModel::SaveOutcome AddTransactionPanelModel::saveNew(bool addAnother) {
    AccountingStore& store = services_->store();
    struct Line {
        QString category;
        double amount = 0;
    };
    std::vector<Line> lines;
    if (splitOn_) {
        // Lines are taken in form order and unreadable ones skipped; the recovery below counts
        // saved lines by the same test, so the two must stay alike.
        for (const Split& split : splits_.lines())
            if (const auto amount = parse(split.amount.toStdString())) lines.push_back({split.category, *amount});
    } else {
        lines.push_back({resolvedCategory(), *value()});
    }

    const std::string title = text::trimmedSpaces(title_.toStdString());
    const std::optional<std::string> notes =
        composedNotes(supplier_.toStdString(), reference_.toStdString(), notes_.toStdString());
    const double rate = taxRate();
    // The records are all complete before the first is written. A split of 110 into 60 and 50
    // makes two records sharing title, date, notes and payment source, each with its own tax.
    std::vector<Transaction> records;
    for (const Line& line : lines) {
        const PricedAmount price = priced(line.amount, gstChoice(line.category), rate);
        Transaction t(Uuid::random(), title, price.total, type_, line.category.toStdString(), date_,
                      type_ == TransactionType::expense, notes, TransactionSource::manual, std::nullopt, price.tax,
                      price.rate, true);
        t.paymentSource = type_ == TransactionType::expense ? std::optional<PaymentSource>(paidFrom_) : std::nullopt;
        if (type_ == TransactionType::expense) t.setFinancialAccountId(paidFromAccount_);
        records.push_back(std::move(t));
    }

    // What the store would refuse for every line alike is checked before the first line is
    // written, so a split is not left half-saved.
    std::optional<StoreRefusal> refusal;
    if (store.readOnlyReason()) refusal = StoreRefusal::readOnly;
    else if (store.isLocked(date_)) refusal = StoreRefusal::lockedPeriod;
    if (refusal) {
        // Read-only books say why (being opened, replaced, failed their check).
        const std::optional<std::string> reason = store.readOnlyReason();
        saveError_ = toQString(refusal == StoreRefusal::readOnly && reason ? *reason : description(*refusal));
        emit formChanged();
        return SaveOutcome::refused;
    }

    const bool recordsNewCategory = addingCategory() && !splitOn_;
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Each line is a separate write: a refusal at `k` leaves the records before it, 0 to k -
        // 1, in the books.
        if (auto added = TransactionOperations(store).addTransaction(records[k]); !added) {
            if (k == 0) {
                saveError_ = toQString(description(added.error()));
            } else {
                // The lines already written leave the form, so that trying again does not write
                // them twice; the amount becomes what is still to be saved.
                saveError_ = QStringLiteral("Lines 1 to %1 were saved; line %2 was not. %3")
                                 .arg(k)
                                 .arg(k + 1)
                                 .arg(toQString(description(added.error())));
                // For example, of lines of 40, 30 and 30 the third is refused, so `k` is 2: the
                // first two are skipped, one line of 30 remains and the amount becomes "30.00",
                // which balances again.
                std::vector<Split> remaining;
                double left = 0;
                std::size_t saved = 0;
                for (const Split& split : splits_.lines()) {
                    const auto amount = parse(split.amount.toStdString());
                    if (amount && saved < k) {
                        ++saved;
                        continue;
                    }
                    if (amount) left += *amount;
                    remaining.push_back(split);
                }
                splits_.setLines(std::move(remaining));
                amount_ = QString::fromStdString(numbertext::fixed(left, 2));
            }
            emit formChanged();
            return SaveOutcome::refused;
        }
        // Done after the write, so a refused record does not leave its category behind.
        if (recordsNewCategory) TransactionOperations(store).recordCategoryUsage(records[k].category, type_);
    }

    if (addAnother) {
        resetForNextEntry();
        return SaveOutcome::reset;
    }
    emit closeRequested();
    return SaveOutcome::closed;
}

QStringList AddTransactionPanelModel::documentFilters() const { return {toQString(kDocumentFilter)}; }

void AddTransactionPanelModel::chooseDocument() {
    // Only one reading runs at a time; readDocument() tests again because the file is chosen
    // later, when the state may have changed.
    if (!canReadDocument() || reading_) return;
    services_->files().chooseFile(this, {FileKind::receipts, QStringLiteral("Read a receipt"), documentFilters(), {}},
                                  [this](const QUrl& file) { readDocument(file); });
}

void AddTransactionPanelModel::readDocument(const QUrl& file) {
    if (!canReadDocument() || reading_) return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty()) return;
    reading_ = true;
    readNote_.clear();
    emit readingChanged();
    // The result comes through a callback that may outlive the panel, hence the QPointer.
    BillPDFReader::readText(services_->recognition(), std::filesystem::path(path.toStdString()),
                            [self = QPointer<AddTransactionPanelModel>(this)](BillPDFReader::TextResult result) {
                                if (self) self->documentRead(std::move(result));
                            });
}

void AddTransactionPanelModel::documentRead(BillPDFReader::TextResult result) {
    reading_ = false;
    if (!result.ok()) {
        readNote_ = toQString(description(result.error()));
        emit readingChanged();
        return;
    }
    if (!services_) {
        emit readingChanged();
        return;
    }
    const AccountingStore& store = services_->store();
    LearnedCategorySuggester categories(services_->learning());
    ReceiptTextParser parser(categories, services_->calendar(),
                             TaxEngine::currentSystem(store.currentBusiness().country));
    applyReading(parser.parseDocumentText(result.value().value_or(std::string()), type_, store.activeTransactions()));
}

// What the document yields overwrites what was typed; the other fields stay as they are. An amount
// or a name is enough to count as read; a date alone is still filled in, but the note about too
// little shows.
void AddTransactionPanelModel::applyReading(const ParsedDocument& document) {
    const bool enough =
        (document.amount && *document.amount > 0) || (document.merchantOrPayer && !document.merchantOrPayer->empty());
    readNote_ = enough ? QString() : toQString(kReadTooLittle);
    reading_ = false;
    if (document.amount && *document.amount > 0) {
        amount_ = QString::number(*document.amount, 'f', 2);
        amountTouched_ = true;
    }
    if (document.merchantOrPayer && !document.merchantOrPayer->empty()) {
        title_ = QString::fromStdString(*document.merchantOrPayer);
        titleTouched_ = true;
    }
    if (document.category && !document.category->empty() && !splitOn_) {
        // Taken over only if it is among the options for this type; another name would be a value
        // the picker cannot show.
        const QString category = QString::fromStdString(*document.category);
        if (categoryOptions().contains(category)) category_ = category;
    }
    if (document.date) date_ = *document.date;
    // A tax figure on the receipt counts as a choice, so the books' rule no longer applies: 10.00
    // selects the rate, 0 selects none. The figure itself is not kept; saving works the tax out
    // from the amount.
    if (type_ == TransactionType::expense && document.gstAmount) {
        gst_ = *document.gstAmount > 0 ? GSTChoice::rate : GSTChoice::none;
        gstChosen_ = true;
    }
    emit readingChanged();
    edited();
}

// Clears what belongs to one entry but keeps the type, date and payment source, so the next entry
// of a batch starts with them. The tax goes back to following the books' rule.
void AddTransactionPanelModel::resetForNextEntry() {
    title_.clear();
    amount_.clear();
    category_.clear();
    newCategory_.clear();
    supplier_.clear();
    reference_.clear();
    notes_.clear();
    gst_ = GSTChoice::notSet;
    gstChosen_ = false;
    splitOn_ = false;
    splits_.setLines(freshLines());
    confirmDiscard_ = false;
    titleTouched_ = amountTouched_ = categoryTouched_ = newCategoryTouched_ = splitTouched_ = saveAttempted_ = false;
    saveError_.clear();
    emit formChanged();
}

}  // namespace vorstel

#include "moc_AddTransactionPanelModel.cpp"
