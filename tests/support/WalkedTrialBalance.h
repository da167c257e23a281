#pragma once
// The trial balance as a plain walk over every posting of a journal: amounts summed as doubles in
// journal order and rounded at the end, each account named as the last posting met names it. The
// figure the store's running totals must reproduce.

#include "figures/FinancialStatements.h"
#include "kit/Money.h"
#include "kit/NewestFirst.h"
#include "model/JournalEntry.h"

#include <map>
#include <ostream>
#include <string>

namespace vorstel {
inline void PrintTo(const TrialBalanceAccountSummary& line, std::ostream* out) {
    *out << line.accountId << " " << line.accountName << " debits " << line.totalDebits << " credits "
         << line.totalCredits << " net " << line.netBalance;
}
}  // namespace vorstel

namespace vorstel::testing {

inline std::map<std::string, TrialBalanceAccountSummary> walkedTrialBalance(const NewestFirst<JournalEntry>& journal) {
    std::map<std::string, TrialBalanceAccountSummary> accounts;
    for (const auto& entry : journal)
        for (const auto& posting : entry.postings) {
            auto& line = accounts[std::string(posting.accountId())];
            (posting.direction == BalanceDirection::debit ? line.totalDebits : line.totalCredits) += posting.amount;
            line.accountName = posting.accountName();
        }
    for (auto& [id, line] : accounts) {
        line.accountId = id;
        line.totalDebits = roundMoney(line.totalDebits);
        line.totalCredits = roundMoney(line.totalCredits);
        line.netBalance = roundMoney(line.totalDebits - line.totalCredits);
    }
    return accounts;
}

}  // namespace vorstel::testing
