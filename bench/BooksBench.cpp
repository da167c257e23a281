// The store on synthetic books of 10,000 and 100,000 transactions (bench/books), written to a
// books file of their own under the system's temporary folder:
//   - opening the books: a store made with loading on, from the file to loaded and verified books
//     (the journal is chained under a fixed key, as on a device that has one), and the same on a
//     device without a key;
//   - one save request on the main thread, and one snapshot write as the save queue runs it;
//   - the journal chain check alone, as entries per second;
//   - the derived figures: safe to spend, the accounts' balances (and the walk their kept sums are
//     built from), the month's figures, the trial balance and the three
//     statements, and a transaction search for a common word;
//   - each of the seventeen financial tools through the executor, as the assistant runs them (the
//     two that change the books only propose; nothing is recorded).
#include "books/BenchStore.h"
#include "books/SyntheticBooks.h"
#include "figures/BookFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/QuickStatements.h"
#include "finance/FinancialTools.h"
#include "finance/ToolExecutor.h"
#include "kit/DateCoding.h"
#include "ledger/AccountingDatabase.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/AccountEntrySums.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// The books end on 2026-06-30; "now" is the next morning so this month's figures have data.
using bench::benchNow;

std::filesystem::path booksFolder(int transactions) {
    return std::filesystem::temp_directory_path() / ("vorstel-bench-books-" + std::to_string(transactions));
}

// One opened store per size, kept for the whole run.
struct OpenBooks : bench::BenchStore {
    std::unique_ptr<AccountingStore> store;

    explicit OpenBooks(int transactions) : BenchStore(benchNow()) {
        bench::SyntheticBooksOptions options;
        options.transactions = transactions;
        const auto folder = booksFolder(transactions);
        if (auto problem = bench::writeSyntheticBooks(bench::generateSyntheticBooks(options, benchNow()), folder))
            throw std::runtime_error(*problem);
        database = bench::openBenchBooks(folder / "books.sqlite", clock);
        store = open();  // the first opening chains the journal; later ones verify it
    }

    std::unique_ptr<AccountingStore> open() { return BenchStore::open(true); }
};

OpenBooks& books(int transactions) {
    static std::map<int, std::unique_ptr<OpenBooks>> opened;
    auto& slot = opened[transactions];
    if (!slot) slot = std::make_unique<OpenBooks>(transactions);
    return *slot;
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000); }

void BM_OpenBooks(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto store = b.open();
        if (!store->integrityProblems().empty()) state.SkipWithError("the books did not verify");
        benchmark::DoNotOptimize(store->transactions().size());
    }
}
BENCHMARK(BM_OpenBooks)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same opening on a device without a ledger key: the chain is neither extended nor checked.
void BM_OpenBooksWithoutAKey(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    b.database->setLedgerKey([] { return std::optional<LedgerKey>(); });
    for (auto _ : state) {
        auto store = b.open();
        benchmark::DoNotOptimize(store->transactions().size());
    }
    b.database->setLedgerKey([] { return std::optional<LedgerKey>(bench::benchLedgerKey()); });
}
BENCHMARK(BM_OpenBooksWithoutAKey)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveRequestOnTheMainThread(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    int sinceDrain = 0;
    for (auto _ : state) {
        b.store->saveData();
        if (++sinceDrain == 200) {
            state.PauseTiming();
            b.mainQueue.advance(std::chrono::milliseconds(1000));
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    // Outside the timed loop: finish the last write so the next case starts from saved books.
    b.store->saveDataNow();
    b.mainQueue.advance(std::chrono::milliseconds(1000));
}
BENCHMARK(BM_SaveRequestOnTheMainThread)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_SnapshotWrite(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    const auto book = b.store->sharedBook();
    for (auto _ : state) {
        if (auto problem = AccountingStore::writeState(*b.database, book.encode(), *book.journalEntries))
            state.SkipWithError(problem->c_str());
    }
}
BENCHMARK(BM_SnapshotWrite)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChainVerification(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    const auto entries = static_cast<double>(b.store->journalEntries().size());
    for (auto _ : state) {
        auto problems = b.store->verifyLedgerIntegrity(b.store->journalEntries());
        if (!problems.empty()) state.SkipWithError("the books did not verify");
    }
    state.counters["entries/s"] = benchmark::Counter(entries, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ChainVerification)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(5);

template <class Figure>
void measureFigure(benchmark::State& state, Figure figure) {
    auto& b = books(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(figure(*b.store));
}

void BM_SafeToSpend(benchmark::State& state) {
    measureFigure(state,
                  [](AccountingStore& s) { return BookFigures(s).safeToSpendBreakdown(30).estimatedSafeToSpend; });
}
void BM_MonthFigures(benchmark::State& state) {
    measureFigure(state, [](AccountingStore& s) {
        return PeriodFigures(s).thisMonthIncome() + PeriodFigures(s).thisMonthExpenses() +
               PeriodFigures(s).thisMonthSpendByCategory().size();
    });
}
// The bare-loop floor of a trial balance: the same postings' whole cents, laid out beforehand in
// one plain array with a small account number each, added into per-account debit and credit
// sums (two for each account, zeroed each pass). No figure that reads every posting can be
// quicker.
struct FloorPosting {
    std::uint32_t account;
    bool credit;
    std::int64_t cents;
};

struct FloorBooks {
    std::vector<FloorPosting> postings;
    std::vector<std::int64_t> sums;  // debit and credit of each account
};

template <class Journal>
FloorBooks floorBooks(const Journal& journal) {
    FloorBooks floor;
    std::map<std::string, std::uint32_t> numbers;
    for (const auto& entry : journal)
        for (const auto& posting : entry.postings) {
            const auto number = numbers.try_emplace(std::string(posting.accountId()), numbers.size()).first->second;
            floor.postings.push_back(
                {number, posting.direction == BalanceDirection::credit, std::llround(posting.amount * 100)});
        }
    floor.sums.resize(2 * numbers.size() + 2);
    return floor;
}

std::int64_t floorSum(FloorBooks& floor) {
    std::fill(floor.sums.begin(), floor.sums.end(), 0);
    for (const FloorPosting& posting : floor.postings)
        floor.sums[2 * posting.account + (posting.credit ? 1 : 0)] += posting.cents;
    return floor.sums[0];
}

void BM_TrialBalanceFloor(benchmark::State& state) {
    const int transactions = static_cast<int>(state.range(0));
    // The largest books are not opened here: the generated journal is the one the store would hold.
    FloorBooks floor =
        transactions > 100'000
            ? floorBooks(bench::generateSyntheticBooks({.transactions = transactions}, benchNow()).journal)
            : floorBooks(books(transactions).store->journalEntries());
    for (auto _ : state) benchmark::DoNotOptimize(floorSum(floor));
    state.counters["postings"] = static_cast<double>(floor.postings.size());
}

// The trial balance, with the floor measured beside it (outside the timed loop) and the ratio of
// the two as the counter "xFloor".
void BM_TrialBalance(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    FloorBooks floor = floorBooks(b.store->journalEntries());
    const auto perRun = [](auto&& run) {
        constexpr int kRuns = 50;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
    };
    const double floorTime = perRun([&] { benchmark::DoNotOptimize(floorSum(floor)); });
    std::size_t runs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuickStatements(*b.store).computeTrialBalanceFromLedger().size());
        ++runs;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(std::max<std::size_t>(runs, 1));
    state.counters["floor_ms"] = floorTime * 1000;
    state.counters["xFloor"] = each / floorTime;
}
void BM_BalanceSheet(benchmark::State& state) {
    measureFigure(state, [](AccountingStore& s) { return QuickStatements(s).generateBalanceSheet().totalAssets; });
}
void BM_ProfitAndLoss(benchmark::State& state) {
    measureFigure(state, [](AccountingStore& s) {
        return QuickStatements(s).generateProfitAndLoss(AccountingTimeScope::year).netProfit;
    });
}
void BM_CashFlow(benchmark::State& state) {
    measureFigure(state, [](AccountingStore& s) {
        return QuickStatements(s).generateCashFlow(AccountingTimeScope::year).netCashChange;
    });
}
// The accounts' balances as the overview, the accounts page and the balance sheet read them: the
// store keeps what each account's entries add up to, so a reading costs a look-up per account. The
// walk the kept sums are built from once (at opening, or after a restore) is measured beside it.
void BM_AccountBalances(benchmark::State& state) {
    measureFigure(state, [](AccountingStore& s) { return AccountBalances(s).all().size(); });
}
void BM_AccountEntrySumsWalk(benchmark::State& state) {
    measureFigure(state, [](AccountingStore& s) {
        return AccountEntrySums::of(s.transactions()).cents(s.financialAccounts().front().id, "", s.currencyCode());
    });
}
BENCHMARK(BM_SafeToSpend)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountBalances)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccountEntrySumsWalk)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthFigures)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalanceFloor)->Apply(sizes)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialBalance)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceSheet)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitAndLoss)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashFlow)->Apply(sizes)->Unit(benchmark::kMillisecond);

void BM_TransactionSearch(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    FinancialTools tools(*b.store, {.clock = *b.clock, .calendar = Calendar::utc(), .auditLog = b.database});
    TransactionFilterQuery query;
    query.keyword = "coffee";
    for (auto _ : state) benchmark::DoNotOptimize(tools.findTransactions(query).size());
}
BENCHMARK(BM_TransactionSearch)->Apply(sizes)->Unit(benchmark::kMillisecond);

// One call per tool, with the arguments the assistant would give.
StructuredToolCall callFor(ToolName tool, const AccountingStore& store) {
    StructuredToolCall call;
    call.tool = tool;
    switch (tool) {
        case ToolName::getSafeToSpend: call.arguments = {{"horizonDays", "30"}}; break;
        case ToolName::getUpcomingBills: call.arguments = {{"days", "30"}}; break;
        case ToolName::getRevenue:
        case ToolName::getExpenses: call.arguments = {{"period", "lastMonth"}}; break;
        case ToolName::findTransactions: call.arguments = {{"query", "coffee"}}; break;
        case ToolName::addTransaction:
            call.arguments = {{"amount", "12.50"}, {"merchant", "Harbour Cafe"}, {"category", "Meals"}};
            break;
        case ToolName::correctTransactionCategory:
            call.arguments = {{"transactionId", store.transactions().front().id.text()}, {"newCategory", "Travel"}};
            break;
        case ToolName::simulateScenario: call.arguments = {{"hypotheticalExpense", "2500"}}; break;
        default: break;
    }
    return call;
}

void BM_ToolThroughTheExecutor(benchmark::State& state) {
    auto& b = books(static_cast<int>(state.range(0)));
    const auto tool = toolname::allCases()[static_cast<std::size_t>(state.range(1))];
    state.SetLabel(std::string(toolname::rawValue(tool)));
    FinancialTools tools(*b.store, {.clock = *b.clock, .calendar = Calendar::utc(), .auditLog = b.database});
    ToolExecutor executor(tools, *b.store, {.clock = *b.clock, .calendar = Calendar::utc()});
    const auto call = callFor(tool, *b.store);
    for (auto _ : state) {
        auto result = executor.execute(call);
        if (!result.success) state.SkipWithError(result.outputText.c_str());
        benchmark::DoNotOptimize(result);
    }
}
void everyTool(benchmark::internal::Benchmark* b) {
    for (int size : {10000, 100000})
        for (int tool = 0; tool < static_cast<int>(toolname::allCases().size()); ++tool) b->Args({size, tool});
}
BENCHMARK(BM_ToolThroughTheExecutor)->Apply(everyTool)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
