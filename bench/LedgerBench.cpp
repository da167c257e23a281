// Ledger database costs: appending journal entries one by one (each its own write transaction,
// as the store does when it posts) and as one batch (as a save does), persisting a large state
// snapshot, and reading the whole journal back (as every start does). Each runs on a real file in
// a fresh temporary folder; the rows/s counters are the figures to compare. Last, what one recorded
// transaction costs on a real file with synchronous=FULL against NORMAL: its journal append (its
// own write transaction, as the store posts it) and its state write (a snapshot of a 1,000
// transaction book, as the debounced save writes it).
#include "kit/DateCoding.h"
#include "ledger/AccountingDatabase.h"
#include "ledger/LedgerSnapshot.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kEntries = 10000;
constexpr int kSnapshotTransactions = 100000;

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorstel-ledger-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path file() const { return path_ / "vorstel_ledger.sqlite"; }

private:
    std::filesystem::path path_;
};

std::vector<JournalEntry> makeEntries(int count) {
    std::vector<JournalEntry> entries;
    entries.reserve(count);
    const Date start = *parseDatabaseText("2025-01-01 08:00:00.000");
    for (int i = 0; i < count; ++i) {
        double amount = 10 + (i % 997) * 0.37;
        entries.emplace_back(
            Uuid::random(), Uuid::random(), std::nullopt, start.addingSeconds(i * 3600.0), "Sale " + std::to_string(i),
            std::vector<JournalPosting>{
                JournalPosting(Uuid::random(), "1010", "Cash & Bank", BalanceDirection::debit, amount, "AUD"),
                JournalPosting(Uuid::random(), "4010", "Sales Revenue", BalanceDirection::credit, amount, "AUD")},
            std::nullopt, false);
    }
    return entries;
}

std::shared_ptr<AccountingDatabase> openBooks(const BenchFolder& folder, LedgerFileOptions options = {}) {
    auto books = AccountingDatabase::openFile(folder.file(), std::make_shared<SystemClock>(), std::move(options));
    if (books->startupProblem()) throw std::runtime_error(*books->startupProblem());
    return books;
}

void setRowsRate(benchmark::State& state, int rowsPerIteration) {
    state.counters["rows/s"] = benchmark::Counter(
        static_cast<double>(rowsPerIteration) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AppendEntriesOneByOne(benchmark::State& state) {
    const auto entries = makeEntries(kEntries);
    for (auto _ : state) {
        state.PauseTiming();
        BenchFolder folder;
        auto books = openBooks(folder);
        state.ResumeTiming();
        for (const auto& entry : entries)
            if (!books->saveJournalEntry(entry)) state.SkipWithError("append failed");
    }
    setRowsRate(state, kEntries);
}
BENCHMARK(BM_AppendEntriesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_AppendEntriesAsOneBatch(benchmark::State& state) {
    const auto entries = makeEntries(kEntries);
    for (auto _ : state) {
        state.PauseTiming();
        BenchFolder folder;
        auto books = openBooks(folder);
        state.ResumeTiming();
        if (!books->saveJournalEntries(entries)) state.SkipWithError("batch failed");
    }
    setRowsRate(state, kEntries);
}
BENCHMARK(BM_AppendEntriesAsOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

LedgerSnapshot snapshotOf(int transactions) {
    LedgerSnapshot snapshot;
    snapshot.transactions.reserve(transactions);
    const Date start = *parseDatabaseText("2025-01-01 08:00:00.000");
    for (int i = 0; i < transactions; ++i)
        snapshot.transactions.emplace_back(Uuid::random(), "Purchase " + std::to_string(i), 5 + (i % 400) * 0.25,
                                           i % 3 ? TransactionType::expense : TransactionType::income, "Supplies",
                                           start.addingSeconds(i * 60.0));
    return snapshot;
}

void BM_PersistSnapshotOfManyTransactions(benchmark::State& state) {
    const LedgerSnapshot snapshot = snapshotOf(kSnapshotTransactions);
    BenchFolder folder;
    auto books = openBooks(folder);
    for (auto _ : state) {
        // Encoding is part of every save, so it is timed with the write.
        auto bytes = snapshot.encode();
        if (!bytes || !books->persistState(bytes.value(), {})) state.SkipWithError("persist failed");
    }
    setRowsRate(state, kSnapshotTransactions);
}
BENCHMARK(BM_PersistSnapshotOfManyTransactions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReadWholeJournal(benchmark::State& state) {
    BenchFolder folder;
    auto books = openBooks(folder);
    if (!books->saveJournalEntries(makeEntries(kEntries))) state.SkipWithError("set-up failed");
    for (auto _ : state) {
        auto entries = books->fetchAllJournalEntries("AUD");
        if (!entries || entries->size() != static_cast<std::size_t>(kEntries)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(entries);
    }
    setRowsRate(state, kEntries);
}
BENCHMARK(BM_ReadWholeJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0: synchronous=FULL, as the application runs; 1: NORMAL, for comparison.
LedgerFileOptions synchronousFor(const benchmark::State& state) {
    LedgerFileOptions options;
    options.normalSynchronous = state.range(0) == 1;
    return options;
}

void BM_RecordedTransactionJournalAppend(benchmark::State& state) {
    const auto entries = makeEntries(1000);
    BenchFolder folder;
    auto books = openBooks(folder, synchronousFor(state));
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == entries.size()) {
            state.SkipWithError("ran out of entries");
            break;
        }
        if (!books->saveJournalEntry(entries[next++])) state.SkipWithError("append failed");
    }
    state.SetLabel(state.range(0) == 1 ? "synchronous=NORMAL" : "synchronous=FULL");
}
BENCHMARK(BM_RecordedTransactionJournalAppend)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(300);

void BM_RecordedTransactionStateWrite(benchmark::State& state) {
    const auto bytes = snapshotOf(1000).encode();
    BenchFolder folder;
    auto books = openBooks(folder, synchronousFor(state));
    for (auto _ : state)
        if (!bytes || !books->persistState(bytes.value(), {})) state.SkipWithError("persist failed");
    state.SetLabel(state.range(0) == 1 ? "synchronous=NORMAL" : "synchronous=FULL");
}
BENCHMARK(BM_RecordedTransactionStateWrite)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(100);

}  // namespace
}  // namespace vorstel
