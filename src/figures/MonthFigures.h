#pragma once
// MonthFigures: money in, money out, profit and the income tax to set aside for whole calendar
// months counted back from the current one (0 = this month, 1 = last month; a negative count names
// a future month), and the profit of the last few months as a series, over a read-only view of the
// open books.
//
// Only ledger transactions count (not deleted, of the book's use, in the book's own currency),
// each at its stored amount, with owner contributions and drawings left out: owner money is not
// profit (figures/TradingEntries.h, the walk of every income and spending figure). Months follow the store's calendar and time zone and its clock's now at the moment of
// the call. Nothing is cached, and it costs nothing to make.
//
// Thread-safety: as the store's accessors, on the main thread only.

#include "figures/ReportingWindow.h"
#include "kit/Date.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"

#include <vector>

namespace vorstel {

class MonthFigures {
public:
    explicit MonthFigures(const AccountingStore& books) : books_(books) {}

    // Refunds of an expense count as income in the single-month figures.
    double monthIncome(int monthsAgo) const;
    double monthExpenses(int monthsAgo) const;
    double monthProfit(int monthsAgo) const;
    // The month's profit × the income-tax reserve rate when the profit is above 0, else 0.
    double monthTaxSetAside(int monthsAgo) const;
    // This month's profit and the `count` − 1 months' before it, newest first, in one pass; here a
    // refund of an expense is taken off that month's expenses (the profit is the same either way).
    // Nothing for a count of 0 or less.
    std::vector<double> monthProfits(int count) const;
    // The same months' net profit as the profit and loss statement has it (QuickStatements): less
    // the tax office's GST, VAT or sales tax, so that a chart of months labelled net profit shows
    // the figure the month's statement gives.
    std::vector<double> monthNetProfits(int count) const;
    // The month's first instant, for a screen to write as a month label.
    Date monthLabel(int monthsAgo) const { return monthStart(monthsAgo); }

private:
    Date monthStart(int monthsAgo) const;
    // The `months` whole months ending with the month `monthsAgo` back, from their first instant.
    ReportingWindow monthWindow(int monthsAgo, int months) const;
    double sum(TransactionType type, int monthsAgo) const;

    const AccountingStore& books_;
};

}  // namespace vorstel
