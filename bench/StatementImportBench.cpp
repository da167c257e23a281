// Importing a 10,000-row bank statement into books of 100,000 transactions, as the statement sheet
// does: pairing every row with an existing entry (one indexed look-up a row, each pair excluded from
// the later rows) and then recording the rows (new entries and their bank lines, or bank lines
// linked to the existing entries). Target: both within 2 s together.
//
// Also the statement sheet's parse alone (load) against books of 1,000,000 active transactions:
// its time and how far the process's peak resident memory rises while it runs. And the parse of a
// 200-row statement with the categories the application suggests (the learning memory, which
// searches the books' earlier entries) against books of 100,000 and 1,000,000: that search is
// prepared once for the statement, so the parse stays near one preparation, not one a row.
//
// And a statement file opened as the sheet opens one (loadFile: the file read, parsed and its rows
// ready to show) in empty books, at 10,000 and 100,000 rows and at the largest text file read (50
// MB): its time and how far the process's peak resident memory rises (the target at 50 MB: under
// 400 MB).
#include "books/LaidOutBooks.h"
#include "books/ResidentMemory.h"
#include "books/StatementCsv.h"
#include "books/SyntheticBooks.h"
#include "capture/BankStatementParser.h"
#include "capture/LearnedCategorySuggester.h"
#include "capture/StatementImport.h"
#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/SettingsWriteBehind.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

namespace vorstel {
namespace {

constexpr int kTransactions = 100'000;
constexpr int kRows = 10'000;

// A statement of the last months: every fourth row repeats a booked entry's day and amount under
// the bank's own wording, the rest are new money out.
std::string statementOf(const AccountingStore& store, int rows = kRows) {
    std::mt19937 random(58);
    const auto& booked = store.activeTransactions();
    std::string text = "Date,Description,Amount\n";
    const Date end = bench::benchNow();
    for (int i = 0; i < rows; ++i) {
        double amount = 3 + static_cast<double>(random() % 40'000) / 20;
        Date date = end.addingSeconds(-static_cast<double>(random() % (180 * 86'400)));
        TransactionType type = TransactionType::expense;
        if (i % 4 == 0) {
            const Transaction& t = booked[random() % std::min<std::size_t>(booked.size(), 20'000)];
            amount = t.amount;
            date = t.date;
            type = t.type;
        }
        const auto day = store.calendar().components(date);
        text += fmt::format("{:02}/{:02}/{:04},CARD PURCHASE {} REF {},{}{:.2f}\n", day.day, day.month, day.year,
                            i % 700, i, type == TransactionType::expense ? "-" : "", amount);
    }
    return text;
}

void BM_PairAndImportAStatement(benchmark::State& state) {
    std::size_t linked = 0;
    std::size_t created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::LaidOutBooks books({.transactions = kTransactions}, bench::benchNow());
        UnknownMerchantCategories merchants;
        BankStatementParser parser(merchants, books.store->calendar(), "en_AU");
        StatementImport import({*books.store, books.parts.settings, *books.parts.clock, parser});
        import.load(statementOf(*books.store), "statement.csv");
        if (import.rows().size() != kRows) state.SkipWithError("the statement did not parse whole");
        state.ResumeTiming();

        linked = static_cast<std::size_t>(import.linkedCount());
        const auto outcome = import.importAll();
        created = static_cast<std::size_t>(outcome.created);

        state.PauseTiming();
        books.parts.mainQueue.runPending();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["linked"] = static_cast<double>(linked);
    state.counters["created"] = static_cast<double>(created);
}
BENCHMARK(BM_PairAndImportAStatement)->Unit(benchmark::kMillisecond)->Iterations(2);

// A store holding synthetic books of `transactions` (unsaved).
std::unique_ptr<AccountingStore> storeOfSyntheticBooks(bench::BenchStore& parts, int transactions, Date now) {
    auto store = parts.open(false);
    bench::SyntheticBooksOptions options;
    options.transactions = transactions;
    auto books = bench::generateSyntheticBooks(options, now);
    StoreTestAccess(*store).setTransactions(std::move(books.snapshot.transactions));
    return store;
}

void BM_LoadAStatementAgainstLargeBooks(benchmark::State& state) {
    const Date now = bench::benchNow();
    bench::BenchStore parts(now);
    auto store = storeOfSyntheticBooks(parts, static_cast<int>(state.range(0)), now);
    const std::size_t active = store->activeTransactions().size();
    const std::string text = statementOf(*store);
    UnknownMerchantCategories merchants;
    BankStatementParser parser(merchants, store->calendar(), "en_AU");
    double peakRise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StatementImport import({*store, parts.settings, *parts.clock, parser});
        const double before = bench::ResidentMemory::currentMiB();
        bench::ResidentMemory::resetPeak();
        state.ResumeTiming();

        import.load(text, "statement.csv");

        state.PauseTiming();
        peakRise = std::max(peakRise, bench::ResidentMemory::peakMiB() - before);
        if (import.rows().size() != kRows) state.SkipWithError("the statement did not parse whole");
        state.ResumeTiming();
    }
    state.counters["active"] = static_cast<double>(active);
    state.counters["peak_rise_mib"] = peakRise;
}
BENCHMARK(BM_LoadAStatementAgainstLargeBooks)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadAStatementWithLearnedCategories(benchmark::State& state) {
    constexpr int kStatementRows = 200;
    const Date now = bench::benchNow();
    bench::BenchStore parts(now);
    auto store = storeOfSyntheticBooks(parts, static_cast<int>(state.range(0)), now);
    const std::string text = statementOf(*store, kStatementRows);
    SettingsWriteBehind writer(parts.settings, parts.mainQueue, "com.vorstel.memory-save");
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants({*parts.clock, writer, embeddings});
    LearningMemoryEngine memory({*parts.clock, writer, merchants});
    for (auto _ : state) {
        state.PauseTiming();
        LearnedCategorySuggester categories(memory);
        BankStatementParser parser(categories, store->calendar(), "en_AU");
        StatementImport import({*store, parts.settings, *parts.clock, parser});
        state.ResumeTiming();

        import.load(text, "statement.csv");

        state.PauseTiming();
        if (import.rows().size() != kStatementRows) state.SkipWithError("the statement did not parse whole");
        state.counters["prepared"] = static_cast<double>(categories.historiesPrepared());
        state.ResumeTiming();
    }
    state.counters["rows"] = kStatementRows;
}
BENCHMARK(BM_LoadAStatementWithLearnedCategories)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Rows of a statement file just under the largest text file read.

void BM_LoadAStatementFile(benchmark::State& state) {
    const Date now = bench::benchNow();
    bench::BenchStore parts(now);
    auto store = parts.open(false);
    const auto path = bench::statementCsv(state.range(0), fmt::format("vorstel-bench-import-{}.csv", state.range(0)));
    UnknownMerchantCategories merchants;
    BankStatementParser parser(merchants, store->calendar(), "en_AU");
    double peakRise = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto import =
            std::make_unique<StatementImport>(StatementImport::Services{*store, parts.settings, *parts.clock, parser});
        ::malloc_trim(0);  // what earlier steps freed goes back, so it is not counted as room
        const double before = bench::ResidentMemory::currentMiB();
        bench::ResidentMemory::resetPeak();
        state.ResumeTiming();

        import->loadFile(path);
        rows = import->rows().size();
        benchmark::DoNotOptimize(import->foundText());

        state.PauseTiming();
        peakRise = std::max(peakRise, bench::ResidentMemory::peakMiB() - before);
        if (import->errorMessage()) state.SkipWithError(import->errorMessage()->c_str());
        import.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["file_mib"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["peak_rise_mib"] = peakRise;
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAStatementFile)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(bench::kStatementRowsOf50MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace vorstel
