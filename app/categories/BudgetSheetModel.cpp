/*
 * Runs the sheet that sets or removes one category's monthly budget. The category name is also the
 * open state: open() sets it, close() empties it, and an empty name means no sheet. save() and
 * leave() send the change to the store and close only once it went through; a refusal fills the
 * alert and leaves the sheet and its text in place.
 */
#include "categories/BudgetSheetModel.h"

#include "figures/PeriodFigures.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "store/settings/SettingsOperations.h"

namespace vorstel {

BudgetSheetModel::BudgetSheetModel(QObject* parent) : QObject(parent) {}

BudgetSheetModel::BudgetSheetModel(ScreenServices& services, QObject* parent) : BudgetSheetModel(parent) {
    setServices(&services);
}

void BudgetSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    // The open category belonged to the previous books; emptying it closes the sheet, so its text
    // cannot be saved into the new ones.
    category_.clear();
    emit servicesChanged();
    emit changed();
}

std::optional<double> BudgetSheetModel::readBudget(std::string_view text) {
    // The amount reader forgives commas and white space at the ends; a budget is read as typed.
    if (text.empty() || text.find(',') != std::string_view::npos) return std::nullopt;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    // front() and back() need a non-empty text, which the check above ensures. "200 " and "1,000"
    // both give nothing.
    if (space(text.front()) || space(text.back())) return std::nullopt;
    return numbertext::readAmount(text);
}

// Decides by whole cents: 200 is 20000 cents, remainder 0, so "200"; 12.5 is 1250, remainder 50,
// so "12.50". An amount that has no cents value gets two decimals.
QString BudgetSheetModel::budgetText(double budget) {
    const auto cents = toCents(budget);
    const int decimals = cents && cents.value() % 100 == 0 ? 0 : 2;
    return QString::fromStdString(numbertext::fixed(budget, decimals));
}

std::optional<double> BudgetSheetModel::storedBudget() const {
    if (!services_ || category_.isEmpty()) return std::nullopt;
    return PeriodFigures(services_->store()).budgetFor(category_.toStdString());
}

QString BudgetSheetModel::title() const { return QStringLiteral("Monthly budget for ") + category_; }

QString BudgetSheetModel::spentLine() const {
    if (!services_ || category_.isEmpty()) return {};
    const AccountingStore& store = services_->store();
    const double spent = PeriodFigures(store).spentThisMonth(category_.toStdString());
    return QStringLiteral("Spent this month: ") + QString::fromStdString(store.formatMoney(spent, false));
}

// Asks the same question as leave(), so the label matches what the button does.
QString BudgetSheetModel::leftText() const {
    return storedBudget() ? QStringLiteral("Remove") : QStringLiteral("Cancel");
}

void BudgetSheetModel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    emit changed();
}

void BudgetSheetModel::open(const QString& category) {
    // Set first, because storedBudget() looks up this name.
    category_ = category;
    const std::optional<double> budget = storedBudget();
    text_ = budget ? budgetText(*budget) : QString();
    alertTitle_.clear();
    alertMessage_.clear();
    emit changed();
}

void BudgetSheetModel::save() {
    // Checked again although canSave() guards the button, since save() can be called from QML at
    // any time.
    const std::optional<double> amount = readBudget(text_.toStdString());
    if (!amount || !services_ || category_.isEmpty()) return;
    if (auto done = SettingsOperations(services_->store()).setBudget(*amount, category_.toStdString()); !done)
        return refused(description(done.error()));
    close();
}

void BudgetSheetModel::leave() {
    if (!services_ || category_.isEmpty()) return;
    // Passing no amount is what removes the budget; without a stored one the store is left alone.
    if (storedBudget())
        if (auto done = SettingsOperations(services_->store()).setBudget(std::nullopt, category_.toStdString()); !done)
            return refused(description(done.error()));
    close();
}

void BudgetSheetModel::close() {
    if (category_.isEmpty()) return;
    category_.clear();
    emit changed();
}

void BudgetSheetModel::refused(std::string_view why) {
    alertTitle_ = QStringLiteral("Couldn't save the budget");
    // The length is passed because a string_view need not end in a null character.
    alertMessage_ = QString::fromUtf8(why.data(), qsizetype(why.size()));
    emit changed();
}

void BudgetSheetModel::closeAlert() {
    alertTitle_.clear();
    alertMessage_.clear();
    emit changed();
}

}  // namespace vorstel

#include "moc_BudgetSheetModel.cpp"
