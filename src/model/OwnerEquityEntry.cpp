/*
 * Turns a signed number of cents into a balanced journal entry: the sign picks the sides and the
 * magnitude becomes the amount of both postings.
 */
#include "model/OwnerEquityEntry.h"

#include "kit/Money.h"

#include <vector>

namespace vorstel {

JournalEntry makeOwnerEquityEntry(const Account& account, std::int64_t debitCents, Date date, std::string_view memo,
                                  const std::string& currencyCode) {
    // Both postings share this unsigned amount, which keeps the entry balanced. For -1500, 15.00
    // is credited to the account and debited to equity; zero takes the same sides with amount 0.
    const double amount = fromCents(debitCents < 0 ? -debitCents : debitCents);
    const BalanceDirection toAccount = debitCents > 0 ? BalanceDirection::debit : BalanceDirection::credit;
    const BalanceDirection toEquity = debitCents > 0 ? BalanceDirection::credit : BalanceDirection::debit;
    const Account& equity = CanonicalCOA::ownersEquity();
    std::vector<JournalPosting> postings{
        JournalPosting(Uuid::timeOrdered(), account.id, account.name, toAccount, amount, currencyCode),
        JournalPosting(Uuid::timeOrdered(), equity.id, equity.name, toEquity, amount, currencyCode)};
    return JournalEntry(Uuid::timeOrdered(), std::nullopt, std::nullopt, date, std::string(memo), std::move(postings),
                        std::nullopt, false);
}

}  // namespace vorstel
