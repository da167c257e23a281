/*
 * Turns a number of months back into a window of whole calendar months, sums the trading entries
 * inside it and rounds to cents. The single-month figures go through one shared sum that walks the
 * books per call, so a profit takes two walks and the tax set aside builds on that profit. The two
 * series make one window per month instead, starting with the current one. The clock is read again
 * for each window.
 */
#include "figures/MonthFigures.h"

#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "figures/TradingEntries.h"
#include "kit/Money.h"

#include <cstddef>
#include <string>

namespace vorstel {

Date MonthFigures::monthStart(int monthsAgo) const {
    const Calendar& calendar = books_.calendar();
    // Going to the start of the month before stepping means a day such as the 31st never has to
    // fit into a shorter month.
    return calendar.addingMonths(calendar.startOfMonth(books_.clock().now()), -monthsAgo);
}

ReportingWindow MonthFigures::monthWindow(int monthsAgo, int months) const {
    ReportingWindow window;
    // With monthsAgo 2 and months 3 the window starts 4 months back, and adding 3 months puts its
    // end at the start of last month, just after the month 2 back.
    window.start = monthStart(monthsAgo + months - 1);
    window.end = books_.calendar().addingMonths(window.start, months);
    return window;
}

double MonthFigures::sum(TransactionType type, int monthsAgo) const {
    IncomeAndSpending sums;
    forEachTradingSum(books_, monthWindow(monthsAgo, 1),
                      [&](const CompactSum& kind, double amount) { sums.add(kind, amount); });
    return roundMoney(type == TransactionType::income ? sums.income : sums.expenses);
}

double MonthFigures::monthIncome(int monthsAgo) const { return sum(TransactionType::income, monthsAgo); }

double MonthFigures::monthExpenses(int monthsAgo) const { return sum(TransactionType::expense, monthsAgo); }

double MonthFigures::monthProfit(int monthsAgo) const {
    return roundMoney(monthIncome(monthsAgo) - monthExpenses(monthsAgo));
}

double MonthFigures::monthTaxSetAside(int monthsAgo) const {
    const double profit = monthProfit(monthsAgo);
    // Written as a negation so that a profit that is not a number gives 0 too, as a loss does.
    if (!(profit > 0)) return 0;
    return roundMoney(profit * BookFigures(books_).incomeTaxReserveRate());
}

std::vector<double> MonthFigures::monthProfits(int count) const {
    // Must come before the cast below, which would turn a negative count into a huge size to
    // reserve.
    if (count <= 0) return {};
    const auto months = static_cast<std::size_t>(count);
    std::vector<double> profits;
    profits.reserve(months);
    // Each month is whole: a few of its kept sums.
    for (int month = 0; month < count; ++month) {
        IncomeAndSpending sums;
        forEachTradingSum(books_, monthWindow(month, 1),
                          [&](const CompactSum& kind, double amount) { sums.add(kind, amount); });
        // Both sides are rounded before the subtraction, as in monthProfit, so the series and the
        // single figure agree to the cent.
        profits.push_back(roundMoney(roundMoney(sums.income) - roundMoney(sums.expenses)));
    }
    return profits;
}

std::vector<double> MonthFigures::monthNetProfits(int count) const {
    if (count <= 0) return {};
    const QuickStatements statements(books_);
    std::vector<double> profits;
    profits.reserve(static_cast<std::size_t>(count));
    for (int month = 0; month < count; ++month)
        profits.push_back(statements.generateProfitAndLoss(monthWindow(month, 1)).netProfit);
    return profits;
}

}  // namespace vorstel
