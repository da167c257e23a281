#pragma once
// LaidOutBooks: synthetic books put straight into a store's memory (no database rows, no saves)
// through the test suite's access to its setters, with the journal's index and the list of
// active transactions built, as after the first report on unchanged books; and the financial
// year of the moment they end with the year before, the two ranges the reports set side by side.
//
// Only for benchmarks that include the test suite's folder (bench/CMakeLists.txt). Main thread.

#include "books/BenchStore.h"
#include "books/SyntheticBooks.h"
#include "reports/ReportEngine.h"
#include "support/StoreTestAccess.h"

#include <memory>
#include <utility>
#include <vector>

namespace vorstel::bench {

struct LaidOutBooks {
    BenchStore parts;
    std::unique_ptr<AccountingStore> store = parts.open(false);
    std::vector<ReportRange> ranges;  // the financial year, then the one before

    LaidOutBooks(const SyntheticBooksOptions& options, Date now)
        : LaidOutBooks(generateSyntheticBooks(options, now), now) {}

    // Books the caller generated: their transactions, invoices, bills and journal are laid out;
    // any other list of them is the caller's to lay out.
    LaidOutBooks(SyntheticBooks books, Date now) : parts(now) {
        StoreTestAccess access(*store);
        access.setTransactions(std::move(books.snapshot.transactions));
        access.setInvoices(std::move(books.snapshot.invoices));
        access.setBills(std::move(books.snapshot.bills));
        access.setJournalEntries(std::move(books.journal));
        ReportEngine(*store, "en_AU").journalIndex();
        store->activeTransactions();
        const ReportRange year = periodRange(ReportPeriod::financialYear, now, std::nullopt, store->calendar());
        ranges = {year, year.previous(store->calendar())};
    }
};

}  // namespace vorstel::bench
