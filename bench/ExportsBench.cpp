// The exports on synthetic books of 100,000 transactions (about 300,000 journal lines): the
// transactions CSV, the journal-ledger CSV, the whole data-file set, and an accountant package of
// one month with 300 receipts of 200 kB each (already compressed bytes, as photos are) read from a
// receipts folder on disk and zipped into a folder on disk.
#include "books/BenchStore.h"
#include "books/SyntheticBooks.h"
#include "capture/ReceiptStorageService.h"
#include "kit/DateCoding.h"
#include "reports/AccountantPackage.h"
#include "reports/DataFileSet.h"
#include "reports/JournalLedgerCsv.h"
#include "reports/RecordsCsv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using bench::benchNow;

// The books are built once, on the first call, and the same const object then serves each
// benchmark that asks for it. The benchmarks call this before their timed loops, so building the
// 100,000 transactions is not counted in their results.
const bench::SyntheticBooks& books() {
    static const bench::SyntheticBooks made = [] {
        bench::SyntheticBooksOptions options;
        options.transactions = 100000;
        return bench::generateSyntheticBooks(options, benchNow());
    }();
    return made;
}

void BM_TransactionsCsv(benchmark::State& state) {
    const auto& transactions = books().snapshot.transactions;
    const Calendar calendar = Calendar::utc();
    for (auto _ : state) benchmark::DoNotOptimize(transactionsCsv(transactions, "AUD", calendar));
    state.counters["transactions"] = static_cast<double>(transactions.size());
}
BENCHMARK(BM_TransactionsCsv)->Unit(benchmark::kMillisecond);

void BM_JournalLedgerCsv(benchmark::State& state) {
    const auto& journal = books().journal;
    const Calendar calendar = Calendar::utc();
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::string text = journalLedgerCsv(journal, "AUD", calendar);
        // Counts newline characters, so a line break inside a quoted field would count too. The
        // scan runs inside the timed loop and is part of the measured time.
        lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_JournalLedgerCsv)->Unit(benchmark::kMillisecond);

void BM_AllDataFiles(benchmark::State& state) {
    // The source is filled once, ahead of the loop, so an iteration times only the making of the
    // files.
    DataFileSource source;
    source.transactions = books().snapshot.transactions;
    source.invoices = books().snapshot.invoices;
    source.bills = books().snapshot.bills;
    source.people = books().snapshot.people;
    source.financialAccounts = books().snapshot.financialAccounts;
    source.journalEntries = books().journal;
    source.currentTaxRate = 0.1;
    source.businessName = "Bench";
    source.currencyCode = "AUD";
    source.exportedAt = benchNow();
    for (auto _ : state) benchmark::DoNotOptimize(allDataFiles(source));
}
BENCHMARK(BM_AllDataFiles)->Unit(benchmark::kMillisecond);

void BM_AccountantPackageMonthWith300Receipts(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vorstel-bench-package";
    // Clears what an interrupted run may have left; a folder that does not exist is no error here.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "receipts");
    std::filesystem::create_directories(root / "out");
    ReceiptStorageService receipts(root / "receipts");

    AccountantPackageSource source;
    source.businessName = "Smith & Co.";
    source.period = AccountingTimeScope::month;
    source.currencyCode = "AUD";
    source.now = benchNow();
    // The fixed seed gives the receipts the same bytes on every run, though the transaction ids
    // still differ.
    std::mt19937_64 random(7);
    const Date monthStart = *parseDatabaseText("2026-06-01 09:00:00.000");
    // One transaction an hour keeps all 600 inside the month: the last, i = 599, falls 24 days and
    // 23 hours after the start, on 26 June at 08:00.
    for (int i = 0; i < 600; ++i) {
        Transaction t(Uuid::random(), "Supplier " + std::to_string(i % 40), 10 + i * 0.25, TransactionType::expense,
                      "Supplies", monthStart.addingSeconds(i * 3600.0));
        // Even indexes get a receipt, 300 of the 600, each 204,800 bytes, or about 61 MB together.
        // Random bytes barely compress, so zipping them costs what photos would.
        if (i % 2 == 0) {
            std::string bytes(200 * 1024, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            t.documentAttachmentUrl = receipts.saveReceiptData(bytes, t.id);
        }
        source.transactions.push_back(std::move(t));
    }
    // Holds receipts by reference, so the service must outlive this reader.
    const ReceiptReader read = [&](std::string_view name) { return receipts.loadReceiptData(name); };
    for (auto _ : state) {
        auto made = createAccountantPackage(source, read, root / "out");
        // A failure ends the loop but not the function, so the folder is still removed below.
        if (!made) state.SkipWithError(made.error().detail.c_str());
    }
    // Written by hand: it must change with the loop count or the even-index test above.
    state.counters["receipts"] = 300;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_AccountantPackageMonthWith300Receipts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
