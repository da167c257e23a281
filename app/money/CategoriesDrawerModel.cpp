/*
 * Rebuilds the drawer's rows from the expense entries in the store and from the texts typed but
 * not yet committed. The setters put a text into a map keyed by category name, the commit methods
 * send that text to the store, and both end in refresh, which makes the whole list anew. Store
 * changes arrive through the bridge and take the same path, so pending texts live in the maps and
 * outlast a rebuild. Without services the list is empty and commits do nothing.
 */
#include "money/CategoriesDrawerModel.h"

#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "kit/NumberText.h"
#include "shell/MoneyText.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"

#include <fmt/format.h>

#include <cmath>

namespace vorstel {

CategoriesDrawerModel::CategoriesDrawerModel(QObject* parent) : QObject(parent) {}

// Goes through setServices, so the bridge is connected and the rows are filled before the
// constructor returns.
CategoriesDrawerModel::CategoriesDrawerModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void CategoriesDrawerModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Without this, changes in the previous store would go on rebuilding the rows.
    if (services_) disconnect(&services_->bridge(), nullptr, this, nullptr);
    services_ = services;
    if (services_) connect(&services_->bridge(), &StoreBridge::changed, this, &CategoriesDrawerModel::refresh);
    emit servicesChanged();
    refresh();
}

QStringList CategoriesDrawerModel::names() const {
    QStringList list;
    if (services_)
        for (const std::string& name : EntryCategories(services_->store()).categories(TransactionType::expense))
            list << toQString(name);
    return list;
}

void CategoriesDrawerModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const AccountingStore& store = services_->store();
        // Entry count and total by exact category text: two entries of 10 and 15 under one name
        // give {2, 25}. One pass over the entries here spares a search through them for every row.
        std::map<std::string, std::pair<int, double>> groups;
        for (const Transaction& t : store.transactions()) {
            if (t.type != TransactionType::expense) continue;
            auto& group = groups[t.category.str()];
            ++group.first;
            group.second += t.amount;
        }
        const std::string sign = store.moneySign();
        for (const QString& name : names()) {
            // A listed category may have no entries and so no group; it then gets count 0, total 0
            // and is not renamable.
            const auto found = groups.find(name.toStdString());
            const int count = found == groups.end() ? 0 : found->second.first;
            const double total = found == groups.end() ? 0 : found->second.second;
            const QString caption = count == 0
                                        ? QStringLiteral("No entries yet")
                                        : QStringLiteral("%1 %2 \u00B7 %3")
                                              .arg(count)
                                              .arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                                              .arg(briefMoneyText(total, services_->localeId(), sign));
            QString budget;
            // The typed text wins over the stored budget, so a rebuild in the middle of typing
            // does not overwrite the field.
            if (const auto typed = budgets_.find(name); typed != budgets_.end()) budget = typed->second;
            else if (const auto stored = store.currentBusiness().categoryBudget(name.toStdString()))
                budget = toQString(fmt::format("{:.2f}", *stored));
            const auto rename = renames_.find(name);
            rows.push_back({{"name", name},
                            {"renamable", count > 0},
                            {"caption", caption},
                            {"renameText", rename == renames_.end() ? name : rename->second},
                            {"budgetText", budget},
                            {"budgetProblem", unreadable_.count(name) ? toQString(kUnreadableBudget) : QString()}});
        }
    }
    rows_.setRows(std::move(rows));
}

// Traced: "1,200" becomes "1200" and gives 1200; "0" and "-5" give an inner none, which removes
// the budget; " 1200" gives an outer none, which is unreadable.
std::optional<std::optional<double>> CategoriesDrawerModel::readBudget(std::string_view text) {
    std::string plain;
    for (char c : text)
        if (c != ',') plain.push_back(c);
    // Commas are gone by now, so a text of commas alone counts as empty too.
    if (plain.empty()) return std::optional<double>();
    // The reader skips white space at the ends; a typed budget is read exactly as it stands.
    if (plain.front() == ' ' || plain.back() == ' ' || plain.front() == '\t' || plain.back() == '\t')
        return std::nullopt;
    const auto number = numbertext::parseDecimal(plain);
    // The limit is on the size without its sign, so a hugely negative number is unreadable and
    // does not remove the budget.
    if (!number || std::fabs(*number) > BooksFormat::kLargestAmount) return std::nullopt;
    if (!(*number > 0)) return std::optional<double>();
    return std::optional<double>(*number);
}

void CategoriesDrawerModel::setRenameText(const QString& name, const QString& text) {
    renames_[name] = text;
    refresh();
}

void CategoriesDrawerModel::setBudgetText(const QString& name, const QString& text) {
    budgets_[name] = text;
    refresh();
}

void CategoriesDrawerModel::commitRename(const QString& name) {
    const auto pending = renames_.find(name);
    if (pending == renames_.end() || !services_) return;
    const std::string typed = pending->second.toStdString();
    // The typed text was copied first because erasing destroys it. It is erased whatever the
    // rename's outcome, so the field falls back to the category's name.
    renames_.erase(pending);
    AccountingStore& store = services_->store();
    const auto kept = TransactionOperations(store).renameCategory(name.toStdString(), typed);
    QString note;
    if (kept && kept.value() > 0 && store.extras().lockedThrough)
        note = QStringLiteral("Entries dated on or before %1 keep the old name.")
                   .arg(BooksFormat::day(*store.extras().lockedThrough, *services_));
    // An empty note also gets here, which clears what an earlier rename left.
    if (note != note_) {
        note_ = note;
        emit noteChanged();
    }
    refresh();
}

void CategoriesDrawerModel::commitBudget(const QString& name) {
    const auto pending = budgets_.find(name);
    if (pending == budgets_.end() || !services_) return;
    const auto budget = readBudget(pending->second.toStdString());
    if (!budget) {
        // The pending text stays in budgets_, so the field still shows what was typed beside the
        // problem. The mark lasts until a commit of this name can be read.
        unreadable_[name] = true;
        refresh();
        return;
    }
    unreadable_.erase(name);
    (void)SettingsOperations(services_->store()).setBudget(*budget, name.toStdString());
    refresh();
}

void CategoriesDrawerModel::commitAll() {
    // The range is built once, before the loop starts, so refreshes during the commits do not
    // disturb it; the next loop asks for the names again.
    for (const QString& name : names()) commitBudget(name);
    for (const QString& name : names()) commitRename(name);
}

}  // namespace vorstel

#include "moc_CategoriesDrawerModel.cpp"
