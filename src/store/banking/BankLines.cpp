// The statement lines of one entry, and the free lines that could be its line.
#include "store/banking/BankLines.h"

#include "store/AccountingStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace vorstel {

bool withinOneCent(double a, double b) {
    constexpr double kScale = 10'000;
    constexpr double kLargest = 1e14;  // keeps the scaled values well inside 64-bit integers
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (std::fabs(a) > kLargest || std::fabs(b) > kLargest) return std::fabs(a - b) < 0.01;
    return std::llabs(std::llround(a * kScale) - std::llround(b * kScale)) < 100;
}

std::optional<ReconciliationItem> BankLines::bankLine(const Uuid& transactionId) const {
    const auto& lines = books_.reconciliationItems();
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const ReconciliationItem& line) {
        return line.matchedTransactionId == transactionId;
    });
    if (at == lines.end()) return std::nullopt;
    return *at;
}

std::vector<ReconciliationItem> BankLines::unmatchedBankLines(TransactionType type, double amount) const {
    std::vector<ReconciliationItem> free;
    for (const auto& line : books_.reconciliationItems())
        if (line.state == ReconciliationState::unmatched && line.direction == type &&
            withinOneCent(line.amount, amount))
            free.push_back(line);
    return free;
}

std::vector<ReconciliationItem> BankLines::freedByDeleting(const std::vector<Uuid>& transactionIds) const {
    std::vector<ReconciliationItem> freed;
    for (const auto& line : books_.reconciliationItems()) {
        if (!line.matchedTransactionId ||
            std::find(transactionIds.begin(), transactionIds.end(), *line.matchedTransactionId) == transactionIds.end())
            continue;
        ReconciliationItem unlinked = line;
        unlinked.matchedTransactionId.reset();
        unlinked.state = ReconciliationState::unmatched;
        unlinked.matchExplanation = std::string(AccountingStore::kUnlinkedExplanation);
        freed.push_back(std::move(unlinked));
    }
    return freed;
}

}  // namespace vorstel
