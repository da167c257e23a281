#pragma once
// forEachTradingEntry: the walk behind every income and spending figure of a span of time (the
// window figures, the month figures, the month comparison, the largest expenses and the evidence
// listed under them), so a figure and the records shown for it are always the same entries.
//
// It visits the ledger transactions (not deleted, of the book's use, in the book's own currency)
// dated in the window that count as trading (CategoryKind::isTrading: owner contributions and
// drawings never do), newest first exactly as the store's list, with each one's place in
// activeTransactions(). The compact records are walked: a window may hold most of the book.
//
// Thread-safety: as the store's accessors, on the main thread only.

#include "figures/FinancialStatements.h"
#include "figures/ReportingWindow.h"
#include "model/CompactTransactions.h"
#include "store/AccountingStore.h"

#include <cstddef>
#include <vector>

namespace vorstel {

template <class Visit>
void forEachTradingEntry(const AccountingStore& books, const ReportingWindow& window, Visit&& visit) {
    const CompactTransactions& records = books.activeRecords();
    const std::vector<bool> counted = records.inCurrency(books.currencyCode());
    CategoryKindsByNumber kinds(records);
    records.forEachNewestFirst([&](const CompactTransaction& t, std::size_t position) {
        // The date is the cheapest test and rules out most records.
        if (!window.contains(t.date) || !counted[t.currency] || !kinds.isTrading(t)) return;
        visit(t, position);
    });
}

}  // namespace vorstel
