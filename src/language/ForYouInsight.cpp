#include "language/ForYouInsight.h"

#include "figures/BookFigures.h"
#include "kit/DateSpan.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "store/AccountingStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vorstel {
namespace {

constexpr std::array<std::string_view, 5> kWatchedCategories{"Software", "Supplies", "Fuel", "Meals", "Travel"};
constexpr std::size_t kRecentTransactions = 5;
constexpr double kWatchedMonthlyTotal = 200;
constexpr int kUsualMonths = 3;  // the calendar months before this one that give a category's usual spending

std::vector<ForYouInsight> card(std::string headline, std::string explanation, std::string_view category,
                                std::string_view action) {
    return {ForYouInsight{Uuid::random(), std::move(headline), std::move(explanation), std::string(category),
                          std::string(action)}};
}

// The title lower-cased as text::lowercased does it, ASCII titles without the Unicode tables.
std::string lowercasedTitle(std::string_view title) {
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) return text::lowercased(title);
    std::string lowered(title);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

std::string appointments(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " appointment" : " appointments");
}

}  // namespace

std::vector<ForYouInsight> generateForYouInsights(const ForYouInputs& inputs, const LearningMemoryEngine& learning,
                                                  Date now, const Calendar& calendar, std::string_view moneySign) {
    const std::string sign(moneySign);
    const auto whole = [&](double amount) { return moneytext::whole(amount, sign); };
    const auto cents = [&](double amount) { return moneytext::cents(amount, sign); };

    // 1. Appointments today.
    const Date todayStart = calendar.startOfDay(now);
    const Date tomorrowStart = calendar.addingDays(todayStart, 1);
    std::vector<const Appointment*> todays;
    for (const Appointment& appointment : inputs.appointments) {
        if (appointment.status == AppointmentStatus::upcoming && appointment.date >= todayStart &&
            appointment.date < tomorrowStart)
            todays.push_back(&appointment);
    }
    if (!todays.empty()) {
        std::stable_sort(todays.begin(), todays.end(),
                         [](const Appointment* a, const Appointment* b) { return a->date < b->date; });
        std::string names = todays[0]->clientName;
        if (todays.size() >= 2) names += " & " + todays[1]->clientName;
        if (todays.size() >= 3) names += " +" + std::to_string(todays.size() - 2) + " more";
        double revenue = 0;
        for (const Appointment* appointment : todays) revenue += appointment->price;
        return card(appointments(todays.size()) + " today — " + names + ".",
                    revenue > 0 ? whole(revenue) + " in expected revenue." : "Check your schedule.", "Appointments",
                    "View appointments →");
    }

    // 2. Appointments this week.
    const Date weekEnd = calendar.addingDays(now, 7);
    std::size_t weekCount = 0;
    double weekRevenue = 0;
    for (const Appointment& appointment : inputs.appointments) {
        if (appointment.status != AppointmentStatus::upcoming || appointment.date <= now || appointment.date > weekEnd)
            continue;
        ++weekCount;
        weekRevenue += appointment.price;
    }
    if (weekCount > 0 && weekRevenue > 0) {
        return card(appointments(weekCount) + " this week.", whole(weekRevenue) + " in expected revenue.",
                    "Appointments", "View appointments →");
    }

    // 3. Bills going out.
    if (inputs.upcomingBills7d > 0) {
        return card(whole(inputs.upcomingBills7d) + " is scheduled to go out next week.",
                    "Upcoming recurring bills landing in the next 7 days.", "Upcoming Out", "View coming up →");
    }

    // 4. Income expected.
    for (const RecurringItem& item : inputs.recurringItems) {
        if (item.type != TransactionType::income) continue;
        return card(whole(item.amount) + " is expected from " + item.name + ".",
                    "Upcoming recurring income due this period.", "Expected In", "View coming up →");
    }

    const NewestFirstView<Transaction>& transactions = inputs.transactions;

    // 5. An amount above its usual.
    if (transactions.size() >= 2) {
        const auto& typicalAmounts = learning.merchantMedianAmount();
        const std::size_t recent = std::min(transactions.size(), kRecentTransactions);
        for (std::size_t index = 0; index < recent; ++index) {
            const Transaction& transaction = transactions[index];
            const auto found = typicalAmounts.find(merchantKey(transaction.title));
            if (found == typicalAmounts.end()) continue;
            const double typical = found->second;
            if (!(typical > 0) || transaction.amount < 1.25 * typical || transaction.amount < typical + 10) continue;
            return card(transaction.title.str() + " is higher than usual this month.",
                        "Recorded at " + cents(transaction.amount) + " compared to typical " + cents(typical) + ".",
                        "Amount Changed", "View activity →");
        }
    }

    // Rules 6 and 7 read the compact records of the transactions: the store's, or ones made here.
    std::optional<CompactTransactions> made;
    if (!inputs.records) made = CompactTransactions::ofOldestFirst(transactions.oldestFirst());
    const CompactTransactions& records = inputs.records ? *inputs.records : *made;

    // 6. A watched category running high this month. "Higher than usual" needs a usual: the
    // category's monthly average over the previous three calendar months, counting only the months
    // the books reach back to (from the month of their earliest entry), and the category must have
    // expenses in at least one of them. This month's total must reach the floor and be at least a
    // quarter above that average.
    if (transactions.size() >= 4) {
        const Date monthStart = calendar.startOfMonth(now);
        const Date nextMonthStart = calendar.addingMonths(monthStart, 1);
        const Date usualStart = calendar.addingMonths(monthStart, -kUsualMonths);
        std::vector<int> watchedOf(records.categories().size(), -1);
        for (std::size_t number = 0; number < records.categories().size(); ++number) {
            const auto watched =
                std::find(kWatchedCategories.begin(), kWatchedCategories.end(), records.categories()[number]);
            if (watched != kWatchedCategories.end())
                watchedOf[number] = static_cast<int>(watched - kWatchedCategories.begin());
        }
        const auto watchedTotals = [&](const DateSpan& span) {
            std::array<double, kWatchedCategories.size()> totals{};
            records.forEachAmountDatedIn(span, [&](const CompactSum& kind, double amount) {
                if (!kind.isIncome() && watchedOf[kind.category] >= 0)
                    totals[static_cast<std::size_t>(watchedOf[kind.category])] += amount;
            });
            return totals;
        };
        const auto thisMonth = watchedTotals(DateSpan{monthStart, nextMonthStart});
        const auto before = watchedTotals(DateSpan{usualStart, monthStart});
        // The months of the three that the books reach: those ending after their earliest entry.
        const std::optional<Date> earliest = records.earliestIn(
            DateSpan{Date::fromReferenceSeconds(-std::numeric_limits<double>::infinity()), monthStart});
        std::int64_t covered = 0;
        for (int back = 1; earliest && back <= kUsualMonths; ++back)
            if (*earliest < calendar.addingMonths(monthStart, 1 - back)) ++covered;
        for (std::size_t index = 0; index < kWatchedCategories.size(); ++index) {
            if (thisMonth[index] < kWatchedMonthlyTotal || covered == 0) continue;
            // In whole cents: this month ≥ 1.25 × (before ÷ covered), or 4 × this × covered ≥ 5 × before.
            const SumCents current = std::llround(thisMonth[index] * 100);
            const SumCents usual = std::llround(before[index] * 100);
            if (usual <= 0 || 4 * current * covered < 5 * usual) continue;
            const std::string category(kWatchedCategories[index]);
            return card(
                category + " spending is running higher than usual.",
                "Total " + text::lowercased(category) + " expenses reached " + whole(thisMonth[index]) + " this month.",
                "Spending Change", "View activity →");
        }
    }

    // 7. Payments that repeat without a recurring item. Two titles share a capitalised form exactly
    // when they share a lower-cased one, so the records' count of expenses of each distinct title
    // is summed by that (each title lower-cased once, ASCII without the Unicode tables). The group
    // first met reading the list newest first is the group of the newest expense among those that
    // qualify, so the list is read only up to that expense.
    std::unordered_set<std::string> recurringNames;
    for (const RecurringItem& item : inputs.recurringItems) recurringNames.insert(text::lowercased(item.name));
    std::unordered_map<std::string, std::int64_t> expensesOfGroup;
    std::vector<const std::string*> groupOfTitle(records.titles().size(), nullptr);
    for (std::uint32_t title = 0; title < records.titles().size(); ++title) {
        if (records.expensesTitled(title) == 0) continue;
        auto at = expensesOfGroup.try_emplace(lowercasedTitle(records.titles()[title]), 0).first;
        at->second += records.expensesTitled(title);
        groupOfTitle[title] = &at->first;
    }
    std::vector<bool> qualifies(records.titles().size(), false);
    bool any = false;
    for (std::uint32_t title = 0; title < records.titles().size(); ++title) {
        const std::string* group = groupOfTitle[title];
        if (!group || expensesOfGroup[*group] < 3 || recurringNames.contains(*group)) continue;
        qualifies[title] = true;
        any = true;
    }
    if (any) {
        std::optional<std::uint32_t> first;
        records.forEachNewestFirst([&](const CompactTransaction& t, std::size_t) {
            if (!t.isIncome() && qualifies[t.title]) first = t.title;
            return !first;
        });
        if (first)
            return card(text::capitalised(records.titles()[*first]) + " looks monthly.",
                        "Multiple recurring payments detected.", "Recurring Suggestion", "Make recurring →");
    }
    return {};
}

std::vector<ForYouInsight> generateForYouInsights(const AccountingStore& books, const LearningMemoryEngine& learning) {
    const ForYouInputs inputs{BookFigures(books).upcomingBillsNext7Days(), books.activeTransactions(),
                              books.recurringItems(), books.appointments(), &books.activeRecords()};
    return generateForYouInsights(inputs, learning, books.clock().now(), books.calendar(), books.moneySign());
}

}  // namespace vorstel
