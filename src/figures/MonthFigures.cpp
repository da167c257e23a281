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
    forEachTradingSum(books_, monthWindow(monthsAgo, 1), [&](const CompactSum& kind, double amount) {
        if (kind.isIncome() == income) total += amount;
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
    std::vector<double> profits;
    profits.reserve(months);
    // Each month is whole: a few of its kept sums.
    for (int month = 0; month < count; ++month) {
        double income = 0;
        double expenses = 0;
        forEachTradingSum(books_, monthWindow(month, 1), [&](const CompactSum& kind, double amount) {
            if (!kind.isIncome()) expenses += amount;
            else if (kind.has(CompactTransaction::refundsExpense)) expenses -= amount;
            else income += amount;
        });
        profits.push_back(roundMoney(roundMoney(income) - roundMoney(expenses)));
    }
    return profits;
}

}  // namespace vorstel
