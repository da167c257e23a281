/*
 * Builds the rows of the accounts page from the store and archives an account on request. A change
 * of services or search, or the bridge's changed signal, leads to refresh, which filters the
 * accounts through listed and replaces the whole row list. archive writes to the store and leaves
 * the rows alone; the page follows through the bridge.
 */
#include "accounts/AccountsPageModel.h"

#include "controls/QtText.h"
#include "kit/Text.h"
#include "shell/MoneyText.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"

namespace vorstel {

AccountsPageModel::AccountsPageModel(QObject* parent) : QObject(parent) {}

AccountsPageModel::AccountsPageModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void AccountsPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // The old bridge must be let go before services_ is replaced, or its changes would go on
    // refreshing this page beside those of the new one.
    if (services_) disconnect(&services_->bridge(), nullptr, this, nullptr);
    services_ = services;
    if (services_) connect(&services_->bridge(), &StoreBridge::changed, this, &AccountsPageModel::refresh);
    emit servicesChanged();
    refresh();
}

void AccountsPageModel::setSearch(const QString& search) {
    if (search == search_) return;
    search_ = search;
    emit searchChanged();
    refresh();
}

bool AccountsPageModel::hasAccounts() const { return services_ && !services_->store().financialAccounts().empty(); }

QStringList AccountsPageModel::menu() const { return {toQString(kTransfer), toQString(kEdit), toQString(kArchive)}; }

// An archived account is out whatever the search says. An empty search lists the rest; otherwise a
// match in either the name or the institution is enough.
bool AccountsPageModel::listed(const FinancialAccount& account, std::string_view search) {
    if (account.archivedAt) return false;
    if (search.empty()) return true;
    return text::containsIgnoringCase(account.name, search) ||
           text::containsIgnoringCase(account.institutionName, search);
}

QString AccountsPageModel::symbolOf(FinancialAccountType type) {
    switch (type) {
        case FinancialAccountType::bankChecking:
        case FinancialAccountType::bankSavings: return QStringLiteral("building.columns");
        case FinancialAccountType::creditCard: return QStringLiteral("creditcard");
        case FinancialAccountType::cashOnHand: return QStringLiteral("wallet.pass");
    }
    // Reached for a value that none of the cases names. Without a default label, compilers can
    // warn when a new account type has no symbol.
    return {};
}

void AccountsPageModel::refresh() {
    std::vector<QVariantMap> rows;
    if (services_) {
        const AccountingStore& store = services_->store();
        const std::string needle = search_.toStdString();
        const std::string sign = store.moneySign();
        // Worked out once for all rows. The at() below throws for an id that is not in this map,
        // so the map must cover each account listed.
        const std::map<Uuid, double> balances = AccountBalances(store).all();
        for (const FinancialAccount& account : store.financialAccounts()) {
            if (!listed(account, needle)) continue;
            rows.push_back({{"accountId", toQString(account.id.text())},
                            {"name", toQString(account.name)},
                            {"caption", toQString(account.institutionName + " " + account.accountNumberMask)},
                            {"typeText", toQString(rawValue(account.accountType))},
                            {"symbol", symbolOf(account.accountType)},
                            {"balance", briefMoneyText(balances.at(account.id), services_->localeId(), sign)}});
        }
    }
    rows_.setRows(std::move(rows));
    // Also the notify signal of hasAccounts, which ignores the search: a search without matches
    // gives no rows while hasAccounts stays true.
    emit rowsChanged();
}

void AccountsPageModel::archive(const QString& accountId) {
    if (!services_) return;
    AccountingStore& store = services_->store();
    const auto id = Uuid::parse(accountId.toStdString());
    if (!id) return;
    for (const FinancialAccount& account : store.financialAccounts()) {
        if (account.id != *id) continue;
        FinancialAccount archived = account;
        archived.archivedAt = services_->clock().now();
        (void)BankingOperations(store).updateFinancialAccount(archived);
        // Leaves the loop straight after the update, so it does not walk on through a list the
        // update may have changed.
        return;
    }
}

}  // namespace vorstel

#include "moc_AccountsPageModel.cpp"
