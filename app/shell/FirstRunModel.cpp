/*
 * Moves a step string forward from "name" to "warning" and writes the typed name to the places
 * that keep it. Each action first checks the step it belongs to, so a call at the wrong moment
 * changes nothing. The import step is left in two ways: skipToWarning(), or the shell's overlay
 * signal, which reaches importClosed() once the import sheet this flow opened is shut. Services
 * and shell are held as weak pointers and checked before use.
 */
#include "shell/FirstRunModel.h"

#include "figures/BookFigures.h"
#include "kit/LocaleFormat.h"
#include "shell/DesktopSession.h"
#include "shell/OnboardingModel.h"
#include "store/settings/SettingsOperations.h"

#include <algorithm>

namespace vorstel {

void FirstRunModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    emit servicesChanged();
    // A flow begun before and left midway stored its name: the field shows it again, so
    // "Continue" takes it without retyping. A new workspace's placeholder is not a name given.
    if (!services_ || !name_.isEmpty()) return;
    const std::string& stored = services_->store().currentBusiness().name;
    const auto& placeholders = AuthService::placeholderBusinessNames;
    if (trimmedName(QString::fromStdString(stored)).isEmpty() ||
        std::find(placeholders.begin(), placeholders.end(), stored) != placeholders.end())
        return;
    // Going through setName() emits nameChanged, which also makes canContinue be read again.
    setName(QString::fromStdString(stored));
}

void FirstRunModel::setShell(ShellModel* shell) {
    if (shell == shell_) return;
    // Without this an earlier shell would go on calling the handler below, which reads the new
    // shell's state.
    if (shell_) disconnect(shell_, nullptr, this, nullptr);
    shell_ = shell;
    if (shell_)
        connect(shell_, &ShellModel::overlaysChanged, this, [this] {
            // The signal also comes for changes that leave the import sheet open, and for imports
            // begun elsewhere; `importing_` and the sheet's state together single out the closing
            // that matters.
            if (importing_ && !shell_->importingStatement()) importClosed();
        });
    emit servicesChanged();
}

void FirstRunModel::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit nameChanged();
}

QString FirstRunModel::trimmedName(const QString& typed) { return typed.trimmed(); }

QString FirstRunModel::money(double amount, const std::string& localeId, std::string_view sign) {
    // The view need not end in a null byte, so its size is passed along. The number brings its own
    // minus, which therefore lands after the sign.
    return QString::fromUtf8(sign.data(), qsizetype(sign.size())) +
           QString::fromStdString(formatDecimal(amount, localeId, 0, 0));
}

// Takes the name from the books and not from the field, so after a refused rename it shows the
// name the books still hold.
QString FirstRunModel::payoffTitle() const {
    if (!services_) return {};
    return QStringLiteral("Here's ") + QString::fromStdString(services_->store().currentBusiness().name) +
           QStringLiteral(" so far.");
}

// Worked out from the store on each read. The property notifies with stepChanged, so a binding
// picks up freshly imported entries when the step turns to "payoff".
QString FirstRunModel::moneyIn() const {
    if (!services_) return {};
    const AccountingStore& store = services_->store();
    return money(BookFigures(store).totalIncome(), services_->localeId(), store.moneySign());
}

QString FirstRunModel::moneyOut() const {
    if (!services_) return {};
    const AccountingStore& store = services_->store();
    return money(BookFigures(store).totalExpenses(), services_->localeId(), store.moneySign());
}

QStringList FirstRunModel::orbStates() {
    return {QStringLiteral("working"),   QStringLiteral("searching"),  QStringLiteral("solving"),
            QStringLiteral("listening"), QStringLiteral("connecting"), QStringLiteral("weaving"),
            QStringLiteral("composing"), QStringLiteral("breathing"),  QStringLiteral("shaping")};
}

void FirstRunModel::setStep(const QString& step) {
    if (step == step_) return;
    step_ = step;
    emit stepChanged();
}

void FirstRunModel::continueFromName() {
    // A name of blanks alone stops here too, whatever the button allows.
    if (step_ != QLatin1String("name") || !canContinue() || !services_) return;
    const std::string name = trimmedName(name_).toStdString();
    AccountingStore& store = services_->store();
    Business business = store.currentBusiness();
    business.name = name;
    // A refusal (read-only books, a name past the longest text) is the store's to report; the
    // flow goes on regardless.
    if (SettingsOperations(store).updateBusiness(business)) {
        // The account keeps its own record of the signed-in business (its id is the one its
        // membership names): that record takes the name and is stored, so a restart keeps it.
        if (DesktopSession* session = services_->session()) {
            // Starting from the account's own record keeps its id and other fields, with only the
            // name replaced; the books' business stands in when the account has no current one.
            Business account = session->auth().currentBusiness().value_or(business);
            account.name = name;
            session->storeAccounts().adoptBusiness(account);
        }
        services_->settings().setText(AuthService::businessNameKey, name);
    }
    setStep(QStringLiteral("numbers"));
}

void FirstRunModel::chooseFile() {
    if (step_ != QLatin1String("numbers") || !shell_) return;
    // Set before the sheet opens, so that the overlay handler already counts this import as the
    // flow's own.
    importing_ = true;
    shell_->setImportingStatement(true);
}

void FirstRunModel::importClosed() {
    // Cleared before the step check, so a later overlay change cannot end the same import twice,
    // even if the person has skipped ahead meanwhile.
    importing_ = false;
    if (step_ != QLatin1String("numbers")) return;
    const bool hasEntries = services_ && services_->store().activeTransactions().size() > 0;
    setStep(hasEntries ? QStringLiteral("payoff") : QStringLiteral("warning"));
}

void FirstRunModel::skipToWarning() {
    // From "name" this does nothing, so the name step cannot be skipped.
    if (step_ == QLatin1String("numbers") || step_ == QLatin1String("payoff")) setStep(QStringLiteral("warning"));
}

void FirstRunModel::goHome() {
    if (step_ != QLatin1String("warning") || !services_) return;
    services_->settings().setBool(OnboardingModel::kFirstRunPendingKey, false);
}

}  // namespace vorstel

#include "moc_FirstRunModel.cpp"
