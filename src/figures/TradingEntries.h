#pragma once
// forEachTradingEntry and forEachTradingSum: the records behind every income and spending figure of
// a span of time (the window figures, the month figures, the month comparison, the profit and loss
// statement, the largest expenses and the evidence listed under them), so a figure and the records
// shown for it are always the same entries.
//
// Both count the ledger transactions (not deleted, of the book's use, in the book's own currency)
// dated in the window that count as trading (CategoryKind::isTrading: owner contributions and
// drawings never do), each with its category's kind. forEachTradingEntry visits each one with its
// place in activeTransactions(),
// in order of date (equal dates in the order they were recorded), found through the records by
// date, so a window costs its own records, not the book's. forEachTradingSum visits sums that add
// up to the same amounts by kind: the months the window holds whole are a few kept sums each, and
// only the records of the months it cuts are read one by one; where the sums cannot be used (a
// record with a part of a cent) each record of the window comes as a sum of its own.
//
// Thread-safety: as the store's accessors, on the main thread only.

#include "figures/FinancialStatements.h"
#include "figures/ReportingWindow.h"
#include "model/CompactTransactions.h"
#include "store/AccountingStore.h"

#include <cstddef>
#include <vector>

namespace vorstel {

// The trading filter of both walks: the book's own currency, owner money left out.
class TradingFilter {
public:
    explicit TradingFilter(const AccountingStore& books)
        : counted_(books.activeRecords().inCurrency(books.currencyCode())), kinds_(books.activeRecords()) {}
    bool counts(std::uint16_t currency, std::uint32_t category, bool income) {
        return counted_[currency] && kinds_.of(category).isTrading(income);
    }
    const CategoryKind& kindOf(std::uint32_t category) { return kinds_.of(category); }

private:
    std::vector<bool> counted_;
    CategoryKindsByNumber kinds_;
};

// Income and spending of a span, as every figure counts them: an income that refunds an expense
// (Transaction::refundsExpense: a "Refund: " category or an expense category) lowers spending and
// is never income; customer credit given back (CategoryKind::takesBackIncome) lowers income and is
// never spending. Fed the sums of forEachTradingSum, or one record at a time.
struct IncomeAndSpending {
    double income = 0;
    double expenses = 0;

    void add(bool isIncome, bool refund, bool takesBackIncome, double amount) {
        if (takesBackIncome) income -= amount;
        else if (!isIncome) expenses += amount;
        else if (refund) expenses -= amount;
        else income += amount;
    }
    void add(const CompactSum& sum, const CategoryKind& kind, double amount) {
        add(sum.isIncome(), sum.has(CompactTransaction::refundsExpense), kind.takesBackIncome(sum.isIncome()), amount);
    }
};

template <class Visit>
void forEachTradingEntry(const AccountingStore& books, const ReportingWindow& window, Visit&& visit) {
    TradingFilter trading(books);
    books.activeRecords().forEachDatedIn(window.dates(), [&](const CompactTransaction& t, std::size_t position) {
        if (trading.counts(t.currency, t.category, t.isIncome())) visit(t, trading.kindOf(t.category), position);
    });
}

// Calls visit(kind, categoryKind, amount) for sums of the window's trading entries: `kind` names
// the category, currency and summed flags and how many records the sum is of, `categoryKind` what
// its category means, `amount` what they add up to (both negative for the records of a cut month
// taken off that month's sums).
template <class Visit>
void forEachTradingSum(const AccountingStore& books, const ReportingWindow& window, Visit&& visit) {
    TradingFilter trading(books);
    books.activeRecords().forEachAmountDatedIn(window.dates(), [&](const CompactSum& kind, double amount) {
        if (trading.counts(kind.currency, kind.category, kind.isIncome()))
            visit(kind, trading.kindOf(kind.category), amount);
    });
}

}  // namespace vorstel
