#include "figures/MonthFigures.h"

#include "figures/BookFigures.h"
#include "figures/TradingEntries.h"
#include "kit/Money.h"

#include <cstddef>
#include <string>

namespace vorstel {

Date MonthFigures::monthStart(int monthsAgo) const {
    const Calendar& calendar = books_.calendar();
    return calendar.addingMonths(calendar.startOfMonth(books_.clock().now()), -monthsAgo);
}

ReportingWindow MonthFigures::monthWindow(int monthsAgo, int months) const {
    ReportingWindow window;
    window.start = monthStart(monthsAgo + months - 1);
    window.end = books_.calendar().addingMonths(window.start, months);
    return window;
}

double MonthFigures::sum(TransactionType type, int monthsAgo) const {
    const bool income = type == TransactionType::income;
    double total = 0;
    forEachTradingEntry(books_, monthWindow(monthsAgo, 1), [&](const CompactTransaction& t, std::size_t) {
        if (t.isIncome() == income) total += t.amount;
    });
    return roundMoney(total);
}

double MonthFigures::monthIncome(int monthsAgo) const { return sum(TransactionType::income, monthsAgo); }

double MonthFigures::monthExpenses(int monthsAgo) const { return sum(TransactionType::expense, monthsAgo); }

double MonthFigures::monthProfit(int monthsAgo) const {
    return roundMoney(monthIncome(monthsAgo) - monthExpenses(monthsAgo));
}

double MonthFigures::monthTaxSetAside(int monthsAgo) const {
    const double profit = monthProfit(monthsAgo);
    if (!(profit > 0)) return 0;
    return roundMoney(profit * BookFigures(books_).incomeTaxReserveRate());
}

std::vector<double> MonthFigures::monthProfits(int count) const {
    if (count <= 0) return {};
    const auto months = static_cast<std::size_t>(count);
    // starts[0] is next month's start, so month m runs from starts[m + 1] up to starts[m].
    std::vector<Date> starts;
    for (int i = -1; i < count; ++i) starts.push_back(monthStart(i));
    std::vector<double> income(months, 0.0);
    std::vector<double> expenses(months, 0.0);
    forEachTradingEntry(books_, monthWindow(0, count), [&](const CompactTransaction& t, std::size_t) {
        std::size_t month = 0;
        while (t.date < starts[month + 1]) ++month;
        if (!t.isIncome()) expenses[month] += t.amount;
        else if (t.has(CompactTransaction::refundsExpense)) expenses[month] -= t.amount;
        else income[month] += t.amount;
    });
    std::vector<double> profits;
    profits.reserve(months);
    for (std::size_t i = 0; i < months; ++i)
        profits.push_back(roundMoney(roundMoney(income[i]) - roundMoney(expenses[i])));
    return profits;
}

}  // namespace vorstel
