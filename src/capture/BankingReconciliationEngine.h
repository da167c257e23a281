#pragma once
// BankingReconciliationEngine: for one imported bank line, the recorded transaction or open sales
// invoice it most likely settles, with a confidence and a sentence for the person; and the count of
// a queue of bank lines by state. Pure logic over the values handed in: it reads no store and keeps
// no state. The lists are searched in the order given, so the caller's order breaks ties.
//
// Three rules, the first hit wins:
// 1. Exact transaction: the same direction, the same amount to the cent, at most 3 whole days
//    apart (either way). 0.95 when the line's description and the transaction's title contain one
//    another (ignoring case), else 0.8.
// 2. Open invoice (money in only): a sent or part-paid invoice whose balance left (total less paid
//    and credited, never below 0), or else whose total, equals the line's amount to the cent. 0.95
//    when the description contains the client's name, else 0.75.
// 3. Possible bank fee: the first transaction of the same direction at most 7 days apart whose
//    amount differs from the line's by 1 to 50 cents, at 0.7.
// Amounts are compared in whole cents, and written with the books' money sign and two decimals
// (or by the caller's money writer);
// dates in the locale's medium style. An empty title, description or client name matches no
// name.
//
// Thread-safety: pure functions; safe on any thread.

#include "kit/Calendar.h"
#include "model/FinancialAccount.h"
#include "model/Invoice.h"
#include "model/Transaction.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct ReconciliationQueueSummary {
    int totalUnmatched = 0;
    int totalSuggestedMatches = 0;
    int totalMatched = 0;  // matched or manually confirmed
    int totalTransfers = 0;
    bool isReconciledClean = true;  // nothing unmatched and nothing suggested

    bool operator==(const ReconciliationQueueSummary&) const = default;
};

struct SuggestedBankMatch {
    std::optional<Transaction> matchedTx;
    std::optional<Invoice> matchedInv;  // exactly one of the two is set
    double confidence = 0;
    std::string explanation;
};

class BankingReconciliationEngine {
public:
    // How the sentences write money and days.
    struct Writing {
        const Calendar& calendar;
        std::string localeId;
        std::string moneySign = "$";
        // Writes an amount in full, as the books show money ("Rs5,650.00"); when set it is used
        // in place of the sign and two decimals.
        std::function<std::string(double)> money;
    };

    BankingReconciliationEngine() = delete;

    static std::optional<SuggestedBankMatch> findSuggestedMatch(const ReconciliationItem& line,
                                                                const std::vector<Transaction>& transactions,
                                                                const std::vector<Invoice>& invoices,
                                                                const Writing& writing);
    // Excluded lines are not counted.
    static ReconciliationQueueSummary getQueueSummary(const std::vector<ReconciliationItem>& items);
};

}  // namespace vorstel
