/*
 * Sums the records of one direction per category or title in a single pass, then sorts those sums
 * for rankings and divides them for spending shares. A separate function spreads a recurring
 * amount over an average month.
 */
#include "insights/MoneyRanking.h"

#include <algorithm>
#include <unordered_map>

namespace vorstel {

std::vector<RankedTotal> groupedTotals(const std::vector<const Transaction*>& records, TransactionType type,
                                       RankBy by) {
    std::vector<RankedTotal> groups;
    std::unordered_map<std::string, std::size_t> slotOf;
    for (const Transaction* record : records) {
        if (record->type != type) continue;
        const std::string key = by == RankBy::category ? record->category.str() : record->title.str();
        // The next free index is offered as the slot and kept only for a new key: Rent, Food, Rent
        // get slots 0, 1 and again 0, so groups stays in order of first appearance.
        auto [at, added] = slotOf.try_emplace(key, groups.size());
        if (added) groups.push_back({key, 0, 0});
        RankedTotal& group = groups[at->second];
        group.amount += record->amount;
        ++group.count;
    }
    return groups;
}

std::vector<RankedTotal> rankedTotals(const std::vector<const Transaction*>& records, TransactionType type, RankBy by,
                                      std::size_t limit) {
    std::vector<RankedTotal> groups = groupedTotals(records, type, by);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const RankedTotal& a, const RankedTotal& b) { return a.amount > b.amount; });
    // Guarded because resize would otherwise pad a short list with empty groups.
    if (groups.size() > limit) groups.resize(limit);
    return groups;
}

std::vector<ExpenseShare> expenseShares(const std::vector<const Transaction*>& records) {
    double total = 0;
    for (const Transaction* record : records)
        if (record->type == TransactionType::expense) total += record->amount;
    // Written as a negation so that a NaN total also ends here.
    if (!(total > 0)) return {};
    std::vector<ExpenseShare> shares;
    for (const RankedTotal& group : rankedTotals(records, TransactionType::expense, RankBy::category))
        shares.push_back({group.name, group.amount, group.amount / total * 100});
    return shares;
}

std::optional<double> monthlyEquivalent(const RecurringItem& item) {
    switch (item.repeatFrequency()) {
        case RepeatFrequency::oneTime: return std::nullopt;
        // Multiplying comes first: 120 a week is 6240 a year and 520 a month, while 52 / 12 on its
        // own would be the integer 4.
        case RepeatFrequency::weekly: return item.amount * 52 / 12;
        case RepeatFrequency::fortnightly: return item.amount * 26 / 12;
        case RepeatFrequency::monthly: return item.amount;
        case RepeatFrequency::yearly: return item.amount / 12;
    }
    return item.amount;
}

}  // namespace vorstel
