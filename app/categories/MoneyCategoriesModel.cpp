/*
 * Builds the two category lists from the learning memory and the books, and carries out the add,
 * rename and delete the user asks for. refresh() is the one place rows are made; it runs on a
 * change of services or books and after the model's own changes. The sheet goes from openAdd() or
 * openRename() to confirmSheet(), which adds to the memory or hands over to rename(). A rename
 * touches the entries first through refile(), then the memory, and reports through the alert.
 */
#include "categories/MoneyCategoriesModel.h"

#include "figures/PeriodFigures.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "language/LearningMemoryEngine.h"
#include "shell/DesktopSession.h"
#include "store/transactions/TransactionOperations.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

constexpr std::string_view kOther = "Other";

QString toQString(const std::string& text) { return QString::fromStdString(text); }

// Names of one direction in the memory's own order, without "Other". The match is exact.
std::vector<std::string> listed(const LearningMemoryEngine& memory, TransactionType type) {
    std::vector<std::string> names;
    for (std::string& name : memory.getActiveCategories(type))
        if (name != kOther) names.push_back(std::move(name));
    return names;
}

// The memory the screen changes: the session's (services made over books of their own have none).
LearningMemoryEngine* changeableMemory(ScreenServices& services) {
    // Callers test for null: without a session, add, rename and delete leave the memory as it is.
    return services.session() ? &services.session()->learningMemory() : nullptr;
}

// Whole units, halves away from zero, as the category rows write them.
std::string wholeAway(double amount) { return numbertext::fixed(std::round(amount), 0); }

}  // namespace

MoneyCategoriesModel::MoneyCategoriesModel(QObject* parent) : QObject(parent) {}

MoneyCategoriesModel::MoneyCategoriesModel(ScreenServices& services, QObject* parent) : MoneyCategoriesModel(parent) {
    setServices(&services);
}

void MoneyCategoriesModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // The old watch goes first; otherwise changes in the previous books would still refresh this
    // model.
    QObject::disconnect(watch_);
    services_ = services;
    if (services_)
        watch_ = services_->bridge().onChange(this, {StoreProperty::transactions, StoreProperty::currentBusiness},
                                              [this] { refresh(); });
    emit servicesChanged();
    // With null services this empties both lists.
    refresh();
}

QString MoneyCategoriesModel::cleanName(const QString& typed) { return toQString(categoryName(typed.toStdString())); }

QString MoneyCategoriesModel::budgetFigure(double spent, double limit, const std::string& sign) {
    return toQString(sign + wholeAway(spent) + " / " + sign + wholeAway(limit));
}

// The count is filled in before the name, so a category name that itself contains "%1" is shown as
// typed.
QString MoneyCategoriesModel::keptOldName(std::size_t kept, const QString& oldName) {
    if (kept == 0) return {};
    return kept == 1 ? QStringLiteral("1 entry in a closed period keeps the name %1.").arg(oldName)
                     : QStringLiteral("%1 entries in a closed period keep the name %2.").arg(kept).arg(oldName);
}

QString MoneyCategoriesModel::moneyInHeader() const { return QStringLiteral("MONEY IN (%1)").arg(moneyIn_.count()); }

QString MoneyCategoriesModel::moneyOutHeader() const { return QStringLiteral("MONEY OUT (%1)").arg(moneyOut_.count()); }

// Both lists are built in full before they replace the old rows, and listsChanged comes last
// because the headers count the rows then in place.
void MoneyCategoriesModel::refresh() {
    if (!services_) {
        moneyIn_.setRows({});
        moneyOut_.setRows({});
        emit listsChanged();
        return;
    }
    const LearningMemoryEngine& memory = services_->learning();
    const QStringList renameDelete{QStringLiteral("Rename"), QStringLiteral("Delete Column")};

    std::vector<QVariantMap> in;
    for (const std::string& name : listed(memory, TransactionType::income))
        in.push_back({{QStringLiteral("name"), toQString(name)}, {QStringLiteral("menu"), renameDelete}});

    const PeriodFigures figures(services_->store());
    const std::string sign = services_->store().moneySign();
    std::vector<QVariantMap> out;
    for (const std::string& name : listed(memory, TransactionType::expense)) {
        const double spent = figures.spentThisMonth(name);
        const std::optional<double> limit = figures.budgetFor(name);
        // A budget of 0 still gets its figure, but no progress and no "over"; this also keeps the
        // division below from dividing by zero. With 200 as the budget, 180 spent gives 0.9, and
        // 250 gives 1.0 and "over".
        const bool counted = limit && *limit > 0;
        // Depends on whether a budget exists, not on its size, so a budget of 0 reads "Edit
        // budget".
        QStringList menu{limit ? QStringLiteral("Edit budget") : QStringLiteral("Set budget")};
        menu << renameDelete;
        out.push_back({{QStringLiteral("name"), toQString(name)},
                       {QStringLiteral("figure"), limit ? budgetFigure(spent, *limit, sign) : QString()},
                       {QStringLiteral("over"), counted && spent > *limit},
                       {QStringLiteral("progress"), counted ? std::min(spent / *limit, 1.0) : 0.0},
                       {QStringLiteral("menu"), menu}});
    }
    moneyIn_.setRows(std::move(in));
    moneyOut_.setRows(std::move(out));
    emit listsChanged();
}

QString MoneyCategoriesModel::sheetTitle() const {
    if (sheet_ == Sheet::rename) return QStringLiteral("Rename category");
    return sheetType_ == TransactionType::income ? QStringLiteral("New Money In category")
                                                 : QStringLiteral("New Money Out category");
}

QString MoneyCategoriesModel::sheetPlaceholder() const {
    if (sheet_ == Sheet::rename) return QStringLiteral("Category name");
    return sheetType_ == TransactionType::income ? QStringLiteral("e.g. Catering, Consulting")
                                                 : QStringLiteral("e.g. Coffee Beans, Equipment");
}

QString MoneyCategoriesModel::sheetConfirmText() const {
    return sheet_ == Sheet::rename ? QStringLiteral("Save") : QStringLiteral("Add");
}

void MoneyCategoriesModel::setSheetText(const QString& text) {
    if (sheetText_ == text) return;
    sheetText_ = text;
    emit sheetChanged();
}

void MoneyCategoriesModel::openAdd(bool income) {
    sheet_ = Sheet::add;
    sheetType_ = income ? TransactionType::income : TransactionType::expense;
    renaming_.clear();
    sheetText_.clear();
    emit sheetChanged();
}

// `renaming_` keeps the name as it was listed while the field is edited; rename() needs it to find
// the entries.
void MoneyCategoriesModel::openRename(const QString& name, bool income) {
    sheet_ = Sheet::rename;
    sheetType_ = income ? TransactionType::income : TransactionType::expense;
    renaming_ = name;
    sheetText_ = name;
    emit sheetChanged();
}

void MoneyCategoriesModel::cancelSheet() {
    if (sheet_ == Sheet::none) return;
    sheet_ = Sheet::none;
    emit sheetChanged();
}

void MoneyCategoriesModel::confirmSheet() {
    const QString name = cleanName(sheetText_);
    // A blank name returns before anything changes, so the sheet stays open.
    if (sheet_ == Sheet::none || name.isEmpty() || !services_) return;
    // Remembered because the sheet is closed before the work starts, so an alert from rename()
    // comes up with the sheet already gone. `renaming_` and `sheetType_` outlive the closing, and
    // the work below relies on that.
    const Sheet was = sheet_;
    sheet_ = Sheet::none;
    emit sheetChanged();
    if (was == Sheet::rename) return rename(name);
    if (LearningMemoryEngine* memory = changeableMemory(*services_))
        memory->addCustomCategory(name.toStdString(), sheetType_);
    refresh();
}

// Works in two passes: it first gathers what has to change, then changes it, because the edits
// alter the very transactions the first loop walks. For money out "fuel" and "Fuel" become two
// spellings and so two store renames, whose kept counts are added: 1 and 2 give 3.
Result<std::size_t, StoreRefusal> MoneyCategoriesModel::refile(AccountingStore& store, const std::string& oldName,
                                                               const std::string& newName, TransactionType type) {
    // The spellings of the old name the entries of that direction carry ("fuel", "Fuel"): the list
    // shows one capitalised name for all of them.
    const std::string key = text::lowercased(oldName);
    std::vector<std::string> spellings;
    std::vector<Transaction> income;
    for (const Transaction& t : store.transactions()) {
        // Deleted entries and those already under the new name are passed over, so renaming "fuel"
        // to "Fuel" touches only entries in another letter case.
        if (t.type != type || t.isDeleted || t.category == newName || text::lowercased(t.category) != key) continue;
        if (type == TransactionType::income) income.push_back(t);
        else if (std::find(spellings.begin(), spellings.end(), t.category) == spellings.end())
            spellings.push_back(t.category.str());
    }
    // Refused before the first edit, so a blank name leaves the books untouched.
    if (text::trimmedSpaces(newName).empty()) return makeFailure(StoreRefusal::blankName);
    // Money out: the store's rename for each spelling; it moves the budget with the first.
    std::size_t kept = 0;
    // A category can have a budget and no entries; one store rename under the old name still lets
    // the budget move.
    if (spellings.empty() && type == TransactionType::expense) spellings.push_back(oldName);
    for (const std::string& spelling : spellings) {
        auto renamed = TransactionOperations(store).renameCategory(spelling, newName);
        if (!renamed) return renamed;
        kept += renamed.value();
    }
    // Money in has no budget: each entry is an ordinary edit, and a closed period keeps its own.
    for (Transaction& t : income) {
        t.category = newName;
        if (auto done = TransactionOperations(store).updateTransaction(t); !done) {
            // A closed period is the one refusal that does not end the loop: the entry keeps its
            // old name and is counted. Three entries with one in a closed period return 1.
            if (done.error() != StoreRefusal::lockedPeriod) return makeFailure(done.error());
            ++kept;
        }
    }
    return kept;
}

// Called from confirmSheet(), which has already checked the services and cleaned the name; it
// relies on both.
void MoneyCategoriesModel::rename(const QString& newName) {
    AccountingStore& store = services_->store();
    // The entries first: each one re-filed is an edit the memory learns from, and the memory's
    // rename afterwards gives the new name the old one's count, as it was before.
    const auto kept = refile(store, renaming_.toStdString(), newName.toStdString(), sheetType_);
    // On a refusal the memory is not renamed and the alert names the category as it was.
    if (!kept) {
        showAlert(QStringLiteral("Couldn't rename %1").arg(renaming_),
                  QString::fromUtf8(description(kept.error()).data()));
        return;
    }
    if (LearningMemoryEngine* memory = changeableMemory(*services_))
        memory->renameCustomCategory(renaming_.toStdString(), newName.toStdString(), sheetType_);
    refresh();
    // Entries left behind do not undo the rename; the alert only tells of them, and with none kept
    // the text is empty and no alert shows.
    if (const QString note = keptOldName(kept.value(), renaming_); !note.isEmpty())
        showAlert(QStringLiteral("Category renamed"), note);
}

// Only the memory is told. Transactions and budgets are not touched here, and the refresh is
// needed because the memory does not announce its changes.
void MoneyCategoriesModel::remove(const QString& name, bool income) {
    if (!services_) return;
    if (LearningMemoryEngine* memory = changeableMemory(*services_))
        memory->removeCustomCategory(name.toStdString(), income ? TransactionType::income : TransactionType::expense);
    refresh();
}

// An empty title is what hides the alert.
void MoneyCategoriesModel::closeAlert() { showAlert({}, {}); }

void MoneyCategoriesModel::showAlert(QString title, QString message) {
    alertTitle_ = std::move(title);
    alertMessage_ = std::move(message);
    emit alertChanged();
}

}  // namespace vorstel

#include "moc_MoneyCategoriesModel.cpp"
