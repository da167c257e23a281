#pragma once
// MoneyRanking: the groupings the report and insight screens share: money of one direction
// summed per category or per title, largest first, and the spending shares of a window.
//
// - Groups are keyed by the exact text (letter case and spaces count: "Rent" and "rent " are two).
// - Sums are plain floating-point sums, not rounded.
// - Largest first; equal totals keep the order in which their group first appears in the records.
//
// Thread-safety: plain functions over the records given; the records must stay put while called.

#ifndef Q_MOC_RUN
#include "model/RecurringItem.h"
#include "model/Transaction.h"
#endif

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

struct RankedTotal {
    std::string name;
    double amount = 0;
    std::size_t count = 0;  // records in the group
    bool operator==(const RankedTotal&) const = default;
};

enum class RankBy { category, title };

// The records of `type`, grouped and summed, in the order each group first appears.
std::vector<RankedTotal> groupedTotals(const std::vector<const Transaction*>& records, TransactionType type, RankBy by);
// The same groups largest first, at most `limit` of them.
std::vector<RankedTotal> rankedTotals(const std::vector<const Transaction*>& records, TransactionType type, RankBy by,
                                      std::size_t limit = std::numeric_limits<std::size_t>::max());

struct ExpenseShare {
    std::string category;
    double amount = 0;
    double percentage = 0;  // of the window's expenses, 0…100
};

// Every expense category of the records with its share of their total; empty while that total is
// not above 0 (so nothing is ever divided by zero).
std::vector<ExpenseShare> expenseShares(const std::vector<const Transaction*>& records);

// What a recurring item comes to in an average month: weekly × 52 ÷ 12, fortnightly × 26 ÷ 12,
// monthly as it is, yearly ÷ 12; nothing for a one-time item.
std::optional<double> monthlyEquivalent(const RecurringItem& item);

}  // namespace vorstel
