// Read-only analyses of the books: this month against last month, the records behind a headline
// figure, the attention list, unscheduled repeating charges and possible duplicates of a new entry.
//
// Each analysis walks the transactions once, grouping through hash maps keyed by the comparable
// form of a text, so a book of a hundred thousand entries costs one pass, never a pass per group.
#include "figures/Insights.h"

#include "figures/BookFigures.h"
#include "figures/FinancialStatements.h"
#include "figures/PeriodFigures.h"
#include "figures/ReportingWindow.h"
#include "figures/TradingEntries.h"

#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vorstel {
namespace {

// Lower-cased (locale-independent full mapping) and composed.
std::string lowerKey(std::string_view text) { return text::composed(text::lowercased(text)); }

// [start, end) of the calendar month holding `moment`.
struct MonthSpan {
    Date start;
    Date end;
    bool contains(Date date) const { return start <= date && date < end; }
};

MonthSpan monthHolding(const Calendar& calendar, Date moment) {
    const Date start = calendar.startOfMonth(moment);
    return {start, calendar.startOfMonth(calendar.addingMonths(start, 1))};
}

// The sentence forms of money with the book's sign: "$1200", "-$45", "$12.50".
std::string insightsWhole(std::string_view sign, double amount) { return moneytext::whole(amount, sign); }
std::string insightsCents(std::string_view sign, double amount) { return moneytext::cents(amount, sign); }

std::string plural(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string sourceLabel(TransactionSource source) { return std::string(rawValue(source)); }

// Amounts that differ by less than one cent. Compared in hundredths of a cent so that 4.51 against
// 4.50 (a binary difference a hair under 0.01) is not taken for the same amount.
bool withinACent(double a, double b) {
    constexpr double kScale = 10'000.0;
    constexpr double kExactLimit = 1e14;  // far beyond any book; llround stays in range below it
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (std::fabs(a) * kScale >= kExactLimit || std::fabs(b) * kScale >= kExactLimit) return std::fabs(a - b) < 0.01;
    return std::llabs(std::llround(a * kScale) - std::llround(b * kScale)) < 100;
}

// Lower-cased titles of every active transaction, counted; and the lower-cased names of the
// recurring items. Together they answer the repeating-charge question for any merchant at once.
struct RepeatIndex {
    std::unordered_map<std::string, std::size_t> titleCounts;
    std::unordered_set<std::string> scheduledNames;
};

std::optional<RepeatFrequency> repeatingFrequency(std::string_view merchant, const RepeatIndex& index) {
    const std::string key = lowerKey(text::trimmed(merchant));
    if (text::graphemeCount(key) < 2) return std::nullopt;
    if (index.scheduledNames.contains(key)) return std::nullopt;  // already in Coming Up
    const auto found = index.titleCounts.find(key);
    if (found == index.titleCounts.end() || found->second < 2) return std::nullopt;
    return RepeatFrequency::monthly;
}

std::unordered_set<std::string> scheduledNamesOf(const std::vector<RecurringItem>& items) {
    std::unordered_set<std::string> names;
    for (const auto& item : items) names.insert(lowerKey(item.name));
    return names;
}

EvidenceItem transactionItem(const Transaction& transaction, double amount) {
    return EvidenceItem{.id = transaction.id,
                        .title = transaction.title.str(),
                        .subtitle = transaction.category.str(),
                        .amount = amount,
                        .date = transaction.date,
                        .category = transaction.category.str(),
                        .source = sourceLabel(transaction.source),
                        .referenceNumber = std::nullopt};
}

}  // namespace

// ---- This month against last month ------------------------------------------------------------

PeriodComparisonResult Insights::compareThisMonthVsLastMonth() const {
    const Calendar& calendar = books_.calendar();
    const Date now = books_.clock().now();
    // When the calendar cannot step back a month it hands `now` back, and both months are this one.
    const MonthSpan months[2] = {monthHolding(calendar, now), monthHolding(calendar, calendar.addingMonths(now, -1))};

    struct MonthSums {
        double income = 0;
        double expenses = 0;
        double refunds = 0;
    };
    MonthSums sums[2];
    struct CategoryTotals {
        std::string category;  // the spelling recorded first
        double totals[2] = {0, 0};
    };
    // By the records' category numbers: the order the categories were first recorded in.
    const CompactTransactions& records = books_.activeRecords();
    std::map<std::uint32_t, std::array<double, 2>> byNumber;
    // Each month is whole: a few of its kept sums (forEachTradingSum leaves out other currencies and
    // owner money, which is neither income nor spending).
    for (int m = 0; m < 2; ++m) {
        ReportingWindow window;
        window.start = months[m].start;
        window.end = months[m].end;
        forEachTradingSum(books_, window, [&](const CompactSum& kind, const CategoryKind& category, double amount) {
            // Customer credit given back takes back income: it is no spending.
            if (category.takesBackIncome(kind.isIncome())) {
                sums[m].income -= amount;
                return;
            }
            if (kind.isIncome()) {
                (kind.has(CompactTransaction::refundsExpense) ? sums[m].refunds : sums[m].income) += amount;
                return;
            }
            sums[m].expenses += amount;
            byNumber[kind.category][m] += amount;
        });
    }
    // Spellings that compose to the same text are one category, shown as the first recorded; the
    // categories go in the order of their composed text, so drivers of equal size keep that order.
    std::map<std::string, CategoryTotals> categories;
    for (const auto& [number, totals] : byNumber) {
        const std::string& spelling = records.categories()[number];
        auto [at, added] = categories.try_emplace(text::composed(spelling), CategoryTotals{spelling, {0, 0}});
        for (int m = 0; m < 2; ++m) at->second.totals[m] += totals[m];
    }

    PeriodComparisonResult result;
    result.currentIncome = roundMoney(sums[0].income);
    result.previousIncome = roundMoney(sums[1].income);
    result.incomeChange = roundMoney(result.currentIncome - result.previousIncome);
    result.currentExpenses = roundMoney(sums[0].expenses - sums[0].refunds);
    result.previousExpenses = roundMoney(sums[1].expenses - sums[1].refunds);
    result.expensesChange = roundMoney(result.currentExpenses - result.previousExpenses);
    result.currentNet = roundMoney(result.currentIncome - result.currentExpenses);
    result.previousNet = roundMoney(result.previousIncome - result.previousExpenses);
    result.netChange = roundMoney(result.currentNet - result.previousNet);

    std::vector<ExpenseCategoryDriver> drivers;
    drivers.reserve(categories.size());
    for (const auto& [key, entry] : categories)
        drivers.emplace_back(entry.category, roundMoney(roundMoney(entry.totals[0]) - roundMoney(entry.totals[1])));
    result.topExpenseDrivers = orderedBySizeOfChange(std::move(drivers));

    // Every figure here is rounded to cents, so "zero" and "above zero" are judged against half a cent.
    constexpr double kHalfCent = 0.005;
    const std::string sign = books_.moneySign();
    if (std::fabs(result.currentExpenses) < kHalfCent && std::fabs(result.previousExpenses) < kHalfCent) {
        result.summaryExplanation = "No expenses recorded across either period.";
    } else if (result.expensesChange > kHalfCent) {
        std::string named;
        int taken = 0;
        for (const auto& driver : result.topExpenseDrivers) {
            if (taken == 2) break;
            if (driver.change <= kHalfCent) continue;
            named += (taken == 0 ? "" : " and ") + driver.category;
            ++taken;
        }
        result.summaryExplanation =
            "Spending is " + insightsWhole(sign, result.expensesChange) + " higher than last month.";
        if (!named.empty()) result.summaryExplanation += " " + named + " explain most of the increase.";
    } else if (result.expensesChange < -kHalfCent) {
        result.summaryExplanation =
            "Spending is " + insightsWhole(sign, std::fabs(result.expensesChange)) + " lower than last month.";
    } else {
        result.summaryExplanation = "Spending is identical to last month.";
    }
    return result;
}

// ---- Evidence behind a figure -----------------------------------------------------------------

CalculationEvidence Insights::getEvidenceForMetric(std::string_view metricName) const {
    const PeriodFigures periods(books_);
    const std::string name = text::lowercased(metricName);
    const std::string sign = books_.moneySign();
    auto isOneOf = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    CalculationEvidence evidence;
    evidence.id = Uuid::random();

    // The items are the very transactions the figure sums, in the order summed.
    if (isOneOf({"this_month_income", "income", "money_in"}) ||
        isOneOf({"this_month_expenses", "expenses", "money_out"})) {
        const bool income = isOneOf({"this_month_income", "income", "money_in"});
        const TransactionType type = income ? TransactionType::income : TransactionType::expense;
        // A refund is listed with the spending it lowers, taken off it.
        for (const Transaction* transaction : periods.tradingIn(AccountingTimeScope::month, type)) {
            const bool lowers = !income && transaction->type == TransactionType::income;
            evidence.items.push_back(
                transactionItem(*transaction, lowers ? -transaction->amount : transaction->amount));
        }
        const std::string_view noun = income ? "income" : "expense";
        evidence.metricName = income ? "Money In This Month" : "Money Out This Month";
        evidence.summaryValue = income ? periods.thisMonthIncome() : periods.thisMonthExpenses();
        evidence.formattedValue = insightsWhole(sign, evidence.summaryValue);
        evidence.formulaExplanation =
            "Sum of " + plural(evidence.items.size(), "recorded " + std::string(noun) + " transaction");
        return evidence;
    }

    if (isOneOf({"this_month_net", "net"})) {
        for (const Transaction* transaction : periods.tradingIn(AccountingTimeScope::month)) {
            const bool income = transaction->type == TransactionType::income;
            evidence.items.push_back(
                transactionItem(*transaction, income ? transaction->amount : -transaction->amount));
        }
        const double income = periods.thisMonthIncome();
        const double expenses = periods.thisMonthExpenses();
        evidence.metricName = "Recorded Net This Month";
        evidence.summaryValue = roundMoney(income - expenses);
        evidence.formattedValue = insightsWhole(sign, evidence.summaryValue);
        evidence.formulaExplanation = "Total Realised Income (" + insightsWhole(sign, income) +
                                      ") \u2212 Total Realised Expenses (" + insightsWhole(sign, expenses) + ")";
        return evidence;
    }

    if (isOneOf({"money_owed", "receivables"})) {
        for (const auto& invoice : periods.openMoneyOwed()) {
            evidence.items.push_back(EvidenceItem{.id = invoice.id,
                                                  .title = invoice.clientName,
                                                  .subtitle = "Invoice " + invoice.number,
                                                  .amount = invoice.balanceRemaining(),
                                                  .date = invoice.dueDate,
                                                  .category = "Receivable",
                                                  .source = "Invoice",
                                                  .referenceNumber = invoice.number});
        }
        evidence.metricName = "Money Owed";
        evidence.summaryValue = periods.totalMoneyOwed();
        evidence.formattedValue = insightsWhole(sign, evidence.summaryValue);
        evidence.formulaExplanation =
            evidence.items.size() == 1
                ? "Sum of outstanding balance across 1 open invoice"
                : "Sum of outstanding balances across " + std::to_string(evidence.items.size()) + " open invoices";
        return evidence;
    }

    evidence.metricName = std::string(metricName);
    evidence.summaryValue = 0;
    evidence.formattedValue = sign + "0";
    evidence.formulaExplanation = "Calculation details";
    return evidence;
}

// ---- Attention list ---------------------------------------------------------------------------

std::vector<AttentionCandidate> Insights::getAttentionCandidates() const {
    const PeriodFigures periods(books_);
    const std::string sign = books_.moneySign();
    const std::string moneyOwedLabel = "View Money Owed";
    const std::string moneyOwedTarget(AttentionCandidate::kMoneyOwedTarget);
    const std::string comingUpTarget(AttentionCandidate::kComingUpTarget);
    const std::string activityTarget(AttentionCandidate::kActivityTarget);
    std::vector<AttentionCandidate> produced;

    auto clientsOf = [](const std::vector<Invoice>& invoices) {
        std::string names;
        for (std::size_t i = 0; i < invoices.size() && i < 2; ++i)
            names += (i == 0 ? "" : ", ") + invoices[i].clientName;
        return names;
    };
    // The count is of invoices, not of distinct clients.
    if (const auto overdue = periods.overdueInvoices(); !overdue.empty()) {
        produced.emplace_back(insightsWhole(sign, periods.totalOverdue()) + " in overdue invoices",
                              plural(overdue.size(), "client") + " past due date (" + clientsOf(overdue) + ").", 1,
                              moneyOwedLabel, moneyOwedTarget);
    } else if (const auto open = periods.openMoneyOwed(); !open.empty()) {
        produced.emplace_back(insightsWhole(sign, periods.totalMoneyOwed()) + " waiting in open receivables",
                              plural(open.size(), "client") + " pending (" + clientsOf(open) + ").", 1, moneyOwedLabel,
                              moneyOwedTarget);
    }

    if (const double bills = BookFigures(books_).upcomingBillsNext7Days(); bills > 0) {
        produced.emplace_back(insightsWhole(sign, bills) + " is due in the next 7 days",
                              "Upcoming commitments landing this week.", 2, "View Coming Up", comingUpTarget);
    }

    // One walk: expense title groups (lower-cased), this month's expense categories, and the title
    // counts the repeating-charge question needs. Groups are examined in order of first appearance.
    const auto& active = books_.activeTransactions();
    const MonthSpan thisMonth = monthHolding(books_.calendar(), books_.clock().now());
    struct TitleGroup {
        std::size_t first = 0;   // first in active order
        std::size_t latest = 0;  // newest date; the earlier one in active order on equal dates
        std::size_t count = 0;
        double sum = 0;
    };
    std::vector<TitleGroup> groups;
    std::unordered_map<std::string, std::size_t> groupIndex;
    struct CategoryTotal {
        std::string category;
        double total = 0;
    };
    std::vector<CategoryTotal> categories;
    std::unordered_map<std::string, std::size_t> categoryIndex;
    RepeatIndex repeats;
    repeats.scheduledNames = scheduledNamesOf(books_.recurringItems());
    CategoryKinds kinds;

    for (std::size_t i = 0; i < active.size(); ++i) {
        const Transaction& transaction = active[i];
        std::string key = lowerKey(transaction.title);
        ++repeats.titleCounts[key];
        // Money the owner took out is neither a charge nor spending in a category.
        // Customer credit given back is no charge either: it takes back income.
        if (transaction.type != TransactionType::expense || !kinds.isTrading(transaction) ||
            kinds.of(transaction.category).customerRefund)
            continue;

        auto [at, added] = groupIndex.try_emplace(std::move(key), groups.size());
        if (added) groups.push_back({i, i, 0, 0});
        TitleGroup& group = groups[at->second];
        if (active[group.latest].date < transaction.date) group.latest = i;
        ++group.count;
        group.sum += transaction.amount;

        if (thisMonth.contains(transaction.date)) {
            auto [slot, isNew] = categoryIndex.try_emplace(text::composed(transaction.category), categories.size());
            if (isNew) categories.push_back({transaction.category.str(), 0});
            categories[slot->second].total += transaction.amount;
        }
    }

    for (const auto& group : groups) {
        if (group.count < 2) continue;
        const Transaction& latest = active[group.latest];
        const double typical = (group.sum - latest.amount) / static_cast<double>(group.count - 1);
        const double rise = roundMoney(latest.amount - typical);
        if (roundMoney(latest.amount) >= roundMoney(1.2 * typical) && rise >= 10) {
            produced.emplace_back(
                latest.title.str() + " is " + insightsWhole(sign, latest.amount - typical) + " higher than usual",
                "Latest charge was " + insightsCents(sign, latest.amount) + " vs typical " +
                    insightsCents(sign, typical) + ".",
                3, "View Activity", activityTarget);
            break;
        }
    }

    const CategoryTotal* biggest = nullptr;
    for (const auto& entry : categories) {
        if (entry.category == "Other" || roundMoney(entry.total) < 300) continue;
        if (!biggest || roundMoney(entry.total) > roundMoney(biggest->total)) biggest = &entry;
    }
    if (biggest) {
        produced.emplace_back(
            biggest->category + " spending reached " + insightsWhole(sign, roundMoney(biggest->total)) + " this month",
            "Largest variable expense category so far.", 4, "View " + biggest->category + " transactions",
            activityTarget);
    }

    for (const auto& group : groups) {
        if (group.count < 2) continue;
        const std::string merchant = active[group.first].title.str();
        const auto frequency = repeatingFrequency(merchant, repeats);
        if (frequency != RepeatFrequency::monthly) continue;
        produced.emplace_back(
            merchant + " looks like a " + text::lowercased(rawValue(*frequency)) + " bill",
            "Paid " + std::to_string(group.count) + " times but not in Coming Up yet. Add it to forecast cash flow.", 5,
            "Add to Coming Up", comingUpTarget);
        break;
    }

    return orderedByPriority(std::move(produced));
}

// ---- Repeating charges ------------------------------------------------------------------------

std::optional<RepeatFrequency> Insights::detectRepetitivePattern(std::string_view merchant) const {
    const std::string key = lowerKey(text::trimmed(merchant));
    if (text::graphemeCount(key) < 2) return std::nullopt;
    RepeatIndex index;
    index.scheduledNames = scheduledNamesOf(books_.recurringItems());
    std::size_t count = 0;
    for (const auto& transaction : books_.activeTransactions())
        if (lowerKey(transaction.title) == key) ++count;
    index.titleCounts.emplace(key, count);
    return repeatingFrequency(merchant, index);
}

// ---- Possible duplicates ----------------------------------------------------------------------

std::vector<Transaction> Insights::findPotentialDuplicates(std::string_view title, double amount, Date date,
                                                           std::optional<Uuid> excludeId) const {
    std::vector<Transaction> found;
    // An empty needle is contained in every title, so a blank title would flag every entry of the
    // same amount; it matches nothing instead.
    const std::string wanted = lowerKey(text::trimmed(title));
    if (wanted.empty()) return found;
    const double rounded = roundMoney(amount);
    if (!std::isfinite(rounded) || !std::isfinite(date.secondsSinceReference)) return found;

    const Calendar& calendar = books_.calendar();
    for (const auto& transaction : books_.activeTransactions()) {
        if (excludeId && transaction.id == *excludeId) continue;
        if (!withinACent(transaction.amount, rounded)) continue;
        if (text::isBlank(transaction.title)) continue;  // the same rule the other way round
        const std::string theirs = lowerKey(transaction.title);
        const bool titlesMatch =
            theirs == wanted || theirs.find(wanted) != std::string::npos || wanted.find(theirs) != std::string::npos;
        if (!titlesMatch) continue;
        if (!std::isfinite(transaction.date.secondsSinceReference)) continue;
        if (std::abs(calendar.wholeDaysBetween(transaction.date, date)) > 3) continue;
        found.push_back(transaction);
    }
    return found;
}

}  // namespace vorstel
