/*
 * Records one income or expense at the clock's present moment from a short form. start sets the
 * direction with a fixed category, the setters change single fields through edited, and the view
 * reads the rest from the derived methods after formChanged. gstText and save both use
 * finalCategory and gstFree_, so the tax shown and the tax applied rest on the same input. saving_
 * bars a second save from the moment one begins and is released only when the store refuses.
 */
#include "entry/SimpleEntrySheetModel.h"

#include "controls/QtText.h"
#include "entry/EntryRules.h"
#include "kit/Text.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel {

SimpleEntrySheetModel::SimpleEntrySheetModel(QObject* parent) : QObject(parent) {}

void SimpleEntrySheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit formChanged();
}

// Drops the last refusal, which no longer describes the form once something in it has changed.
void SimpleEntrySheetModel::edited() {
    saveError_.clear();
    emit formChanged();
}

QString SimpleEntrySheetModel::direction() const {
    return toQString(type_ == TransactionType::income ? kInflow : kOutflow);
}

QStringList SimpleEntrySheetModel::directions() const { return {toQString(kOutflow), toQString(kInflow)}; }

// Unlike setDirection, this also acts when the direction is already set, and so puts the category
// back to its fixed start. The title, amount and other fields are not touched.
void SimpleEntrySheetModel::start(const QString& direction) {
    if (!directions().contains(direction)) return;
    type_ = direction == QLatin1String(kInflow.data()) ? TransactionType::income : TransactionType::expense;
    // Chosen without asking the learned categories; categoryOptions adds the name if the list
    // lacks it.
    category_ = type_ == TransactionType::income ? QStringLiteral("Sales") : QStringLiteral("Software");
    edited();
}

// The same direction returns early, so the chosen category survives a repeated set.
void SimpleEntrySheetModel::setDirection(const QString& direction) {
    if (direction == this->direction() || !directions().contains(direction)) return;
    type_ = direction == QLatin1String(kInflow.data()) ? TransactionType::income : TransactionType::expense;
    if (services_) {
        const auto active = services_->learning().getActiveCategories(type_);
        // Takes the first active category of the new type. With no services or an empty list the
        // category of the old direction stays.
        if (!active.empty()) category_ = toQString(active.front());
    }
    edited();
}

void SimpleEntrySheetModel::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    edited();
}

void SimpleEntrySheetModel::setAmount(const QString& amount) {
    if (amount == amount_) return;
    amount_ = amount;
    edited();
}

// An empty text is ignored, so a control that loses its selection cannot blank the category.
void SimpleEntrySheetModel::setCategory(const QString& category) {
    if (category == category_ || category.isEmpty()) return;
    category_ = category;
    edited();
}

QStringList SimpleEntrySheetModel::categoryOptions() const {
    QStringList options;
    if (services_)
        for (const std::string& name : services_->learning().getActiveCategories(type_)) options << toQString(name);
    // The current category must be in the list for a control to show it as selected. With "Sales"
    // set and only "Consulting" active, the options are "Sales", "Consulting".
    if (!options.contains(category_)) options.prepend(category_);
    return options;
}

void SimpleEntrySheetModel::setCustomCategory(const QString& text) {
    if (text == customCategory_) return;
    customCategory_ = text;
    edited();
}

QString SimpleEntrySheetModel::customCategoryTitle() const {
    return type_ == TransactionType::income ? QStringLiteral("Custom Column (e.g. Sponsorship)")
                                            : QStringLiteral("Custom Column (e.g. Insurance)");
}

void SimpleEntrySheetModel::setDeductible(bool on) {
    if (on == deductible_) return;
    deductible_ = on;
    edited();
}

// An amount that cannot be read counts as 0, so the sentence is there before the amount is typed.
QString SimpleEntrySheetModel::gstText() const {
    if (!services_) return {};
    return toQString(
        EntryTax(services_->store())
            .sentence(value().value_or(0), type_, finalCategory().toStdString(), gstFree_, title_.toStdString()));
}

void SimpleEntrySheetModel::setGstFree(bool on) {
    if (on == gstFree_) return;
    gstFree_ = on;
    edited();
}

// Trimmed first, so spaces around the number do not matter; empty when it cannot be read, which
// blocks canSave.
std::optional<double> SimpleEntrySheetModel::value() const {
    return numbertext::readAmount(text::trimmed(amount_.toStdString()));
}

// The custom text is trimmed and capitalised. When it is blank the chosen category is used, so a
// custom field left empty does not stop the save.
QString SimpleEntrySheetModel::finalCategory() const {
    if (!showCustomCategory()) return category_;
    const std::string custom = text::capitalised(text::trimmed(customCategory_.toStdString()));
    return custom.empty() ? category_ : toQString(custom);
}

// False during a save and after a successful one, because saving_ then stays set.
bool SimpleEntrySheetModel::canSave() const {
    return services_ && !saving_ && value() && !text::isBlank(title_.toStdString());
}

// A blank amount shows no complaint, although it cannot be saved either.
QString SimpleEntrySheetModel::amountProblem() const {
    return text::isBlank(amount_.toStdString()) || value() ? QString() : toQString(entry::kAmountProblem);
}

bool SimpleEntrySheetModel::save() {
    if (!canSave()) return false;
    // Set and announced before the store is called, so the view sees canSave turn false and a
    // repeated call returns at once.
    saving_ = true;
    emit formChanged();
    AccountingStore& store = services_->store();
    const std::string category = finalCategory().toStdString();
    // value() can be dereferenced because canSave has just found it. The deductible switch counts
    // only for an expense; one left on from before is ignored for income.
    Transaction entry(Uuid::random(), text::trimmed(title_.toStdString()), *value(), type_, category,
                      services_->clock().now(), type_ == TransactionType::expense && deductible_);
    // Must come before addTransaction, which is given the entry with its tax already applied.
    EntryTax(store).apply(entry, gstFree_);
    const StoreResult result = TransactionOperations(store).addTransaction(entry);
    if (!result.ok()) {
        // Nothing was recorded: the sheet stays open as typed, and "Done" may be pressed again.
        saving_ = false;
        // Set after saving_ is released and without edited, which would clear it; the one
        // formChanged then shows the message and makes saving possible again.
        saveError_ = entry::refusalSentence(result.error(), store);
        emit formChanged();
        return false;
    }
    // A custom category counts one use once the entry is in the books; "Other" itself counts none.
    if (showCustomCategory() && category != kOther) TransactionOperations(store).recordCategoryUsage(category, type_);
    // saving_ is left true on purpose of this path: a further press while the sheet closes records
    // nothing more.
    emit closeRequested();
    return true;
}

}  // namespace vorstel

#include "moc_SimpleEntrySheetModel.cpp"
