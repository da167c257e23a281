/*
 * Turns a signed change in stock value into a two-line journal entry and returns it through the
 * ledger's check.
 */
#include "model/StockValueEntry.h"

#include "kit/Money.h"
#include "model/ChartOfAccounts.h"

#include <cmath>

namespace vorstel {

AccountingLedger::CheckedEntry makeStockValueEntry(double change, StockValueSource source, const std::string& memo,
                                                   Date date, const std::string& currencyCode) {
    // Both postings carry this one unsigned amount, which keeps debit equal to credit; the
    // direction survives only in `raises`.
    const double amount = roundMoney(std::abs(change));
    const Account& inventory = CanonicalCOA::inventoryAsset();
    const Account& other =
        source == StockValueSource::openingStock ? CanonicalCOA::ownersEquity() : CanonicalCOA::cogs();
    // A change of 120.00 debits inventory and credits the other account; -120.00 swaps the two
    // sides with the same amount.
    const bool raises = change > 0;
    std::vector<JournalPosting> postings{
        JournalPosting(Uuid::timeOrdered(), inventory.id, inventory.name,
                       raises ? BalanceDirection::debit : BalanceDirection::credit, amount, currencyCode),
        JournalPosting(Uuid::timeOrdered(), other.id, other.name,
                       raises ? BalanceDirection::credit : BalanceDirection::debit, amount, currencyCode),
    };
    return AccountingLedger::checked(JournalEntry(Uuid::timeOrdered(), std::nullopt, std::nullopt, date, memo,
                                                  std::move(postings), std::nullopt, false));
}

}  // namespace vorstel
