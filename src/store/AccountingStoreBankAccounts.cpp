// The user's own money accounts, transfers between them, the match state of bank statement lines,
// and the business profile with its feature switches.
//
// A transfer changes no income or expense figure: it moves balances and posts one entry whose two
// postings are both on Cash & Bank (1010), named after the two accounts, so every chart total stays
// as it was. The entry is only put first in journalEntries; the next save stores it.
#include "store/AccountingStore.h"

#include "kit/Money.h"
#include "ledger/LedgerIntegrity.h"
#include "model/AccountingLedger.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

bool finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

// Every number of the profile can be written to the books.
bool hasOnlyFiniteNumbers(const Business& business) {
    if (!finite(business.customTaxRate) || !finite(business.incomeTaxReserveRate) || !finite(business.safetyBuffer) ||
        !finite(business.openingBalance))
        return false;
    return std::all_of(business.categoryBudgets.begin(), business.categoryBudgets.end(),
                       [](const auto& budget) { return std::isfinite(budget.second); });
}

// Why an account's balance cannot be kept: not a number, or beyond whole cents. A balance may be
// below 0 (an overdrawn or card account).
std::optional<StoreRefusal> refuseAccountBalance(double balance) {
    if (!std::isfinite(balance)) return StoreRefusal::notFinite;
    if (!toCents(balance)) return StoreRefusal::outOfRange;
    return std::nullopt;
}

std::optional<std::size_t> positionOfAccount(const std::vector<FinancialAccount>& accounts, const Uuid& id) {
    for (std::size_t i = 0; i < accounts.size(); ++i)
        if (accounts[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

StoreResult AccountingStore::addFinancialAccount(const FinancialAccount& account) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (auto refused = refuseAccountBalance(account.balance)) return makeFailure(*refused);
    editable(financialAccounts_).push_back(account);
    notify(StoreProperty::financialAccounts);
    saveData();
    return {};
}

StoreResult AccountingStore::updateFinancialAccount(const FinancialAccount& account) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto position = positionOfAccount(financialAccounts(), account.id);
    if (!position) return makeFailure(StoreRefusal::unknownId);
    if (auto refused = refuseAccountBalance(account.balance)) return makeFailure(*refused);
    editable(financialAccounts_)[*position] = account;
    notify(StoreProperty::financialAccounts);
    saveData();
    return {};
}

StoreResult AccountingStore::recordInternalTransfer(const Uuid& fromAccountId, const Uuid& toAccountId, double amount,
                                                    Date date) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (!std::isfinite(amount)) return makeFailure(StoreRefusal::notFinite);
    const auto cents = toCents(amount);
    if (!cents) return makeFailure(StoreRefusal::outOfRange);
    // Checked on the rounded amount: 0.004 would move nothing and post an entry of 0.
    if (*cents <= 0) return makeFailure(StoreRefusal::notPositive);
    if (fromAccountId == toAccountId) return makeFailure(StoreRefusal::sameAccount);
    if (auto refused = refuseRecordDate(date)) return makeFailure(*refused);
    if (isLocked(date)) return makeFailure(StoreRefusal::lockedPeriod);
    const auto from = positionOfAccount(financialAccounts(), fromAccountId);
    if (!from) return makeFailure(StoreRefusal::unknownId);
    const auto to = positionOfAccount(financialAccounts(), toAccountId);
    if (!to) return makeFailure(StoreRefusal::unknownId);

    const double rounded = fromCents(*cents);
    auto entry = AccountingLedger::tryMakeInternalTransferJournalEntry(
        financialAccounts()[*from].name, financialAccounts()[*to].name, rounded, date, currencyCode());
    if (!entry) return makeFailure(StoreRefusal::invalidEntry);

    // Every kind of account moves the same way, cards and cash included.
    auto& accounts = editable(financialAccounts_);
    accounts[*from].balance -= rounded;
    accounts[*to].balance += rounded;
    notify(StoreProperty::financialAccounts);
    prependJournalEntries({*entry});
    saveData();
    return {};
}

StoreResult AccountingStore::reconcileItem(const Uuid& itemId, ReconciliationState state,
                                           std::optional<Uuid> matchedTxId) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    const auto& lines = reconciliationItems();
    auto line = std::find_if(lines.begin(), lines.end(), [&](const ReconciliationItem& i) { return i.id == itemId; });
    if (line == lines.end()) return makeFailure(StoreRefusal::unknownId);
    // A line matched to a transaction the books do not hold would count as settled against nothing.
    if (matchedTxId && std::none_of(transactions().begin(), transactions().end(),
                                    [&](const Transaction& t) { return t.id == *matchedTxId; }))
        return makeFailure(StoreRefusal::unknownId);

    const auto position = static_cast<std::size_t>(line - lines.begin());
    auto& editableLine = editable(reconciliationItems_)[position];
    editableLine.state = state;
    editableLine.matchedTransactionId = matchedTxId;
    notify(StoreProperty::reconciliationItems);
    saveData();
    return {};
}

StoreResult AccountingStore::storeBusiness(Business business) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    setCurrentBusiness(std::move(business));
    saveData();
    return {};
}

StoreResult AccountingStore::updateBusiness(const Business& business) {
    if (auto refused = refuseWhileReadOnly()) return makeFailure(*refused);
    if (!hasOnlyFiniteNumbers(business)) return makeFailure(StoreRefusal::notFinite);
    // The same limits as updateFinancialSettings: a profile handed in whole cannot get round them.
    if (auto refused = refuseMoneySettings(business.safetyBuffer, business.openingBalance, business.customTaxRate,
                                           business.incomeTaxReserveRate))
        return makeFailure(*refused);
    for (const auto& entry : business.taxRateHistory) {
        if (!std::isfinite(entry.rate)) return makeFailure(StoreRefusal::notFinite);
        if (entry.rate < 0 || entry.rate > 1) return makeFailure(StoreRefusal::rateOutOfRange);
    }
    if (anyTooLong({business.name, business.country, business.businessType}))
        return makeFailure(StoreRefusal::textTooLong);
    return storeBusiness(business);
}

void AccountingStore::adoptOpenedBusiness(Business business) {
    setCurrentBusiness(std::move(business));
    if (!readOnlyReason()) saveData();
}

StoreResult AccountingStore::toggleStockCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasStockEnabled = enabled;
    return storeBusiness(std::move(business));
}

StoreResult AccountingStore::toggleInvoicesCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasInvoicesEnabled = enabled;
    return storeBusiness(std::move(business));
}

StoreResult AccountingStore::toggleBillsCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasBillsEnabled = enabled;
    return storeBusiness(std::move(business));
}

StoreResult AccountingStore::toggleBankingCapability(bool enabled) {
    Business business = currentBusiness();
    business.hasBankingEnabled = enabled;
    return storeBusiness(std::move(business));
}

}  // namespace vorstel
