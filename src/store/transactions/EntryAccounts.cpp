/*
 * Finds the two account names by asking transactionAddition for the change it would make of the
 * entry, then reading them off the first transaction and first journal entry in that change; the
 * books are only read.
 */
#include "store/transactions/EntryAccounts.h"

#include "model/AccountingLedger.h"
#include "store/AccountingStore.h"
#include "store/transactions/TransactionOperations.h"

namespace vorstel {

EntryAccounts EntryAccounts::of(const AccountingStore& books, const Transaction& entry) {
    EntryAccounts accounts;
    auto change = transactionAddition(books, entry, std::nullopt);
    if (!change || change->journal.empty() || change->transactions.putFirst.empty()) return accounts;
    const Transaction& placed = change->transactions.putFirst.front();
    const JournalEntry& posted = change->journal.front();
    const Account& tax = AccountingLedger::transactionTaxAccount(placed.type, placed.category.str());
    // Money out: the money leaves on the credit side, goes to the category on the debit side;
    // money in the other way round. Tax postings are neither.
    const bool moneyOut = placed.type == TransactionType::expense;
    for (const JournalPosting& posting : posted.postings) {
        // A tax posting can fall on the category's side and would overwrite its name.
        if (posting.accountId() == tax.id) continue;
        // An expense of 110 credits the bank (true == true, so money) and debits the cost (false
        // == true, so category); for income both results flip.
        const bool moneySide = (posting.direction == BalanceDirection::credit) == moneyOut;
        (moneySide ? accounts.money : accounts.category) = std::string(posting.accountName());
    }
    // Runs after the loop so that the person's own account name replaces the chart's; an id
    // matching no account leaves the chart's name.
    if (const auto& id = placed.financialAccountId())
        for (const FinancialAccount& account : books.financialAccounts())
            if (account.id == *id) accounts.money = account.name;
    return accounts;
}

std::string EntryAccounts::line(TransactionType type) const {
    if (money.empty() || category.empty()) return {};
    return money + (type == TransactionType::expense ? " \u2192 " : " \u2190 ") + category;
}

}  // namespace vorstel
