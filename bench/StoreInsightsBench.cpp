// The store's analyses on books of 1,000 and 100,000 transactions:
//   - this month against last month;
//   - the attention list (title groups, this month's categories, repeating charges);
//   - the duplicate search for one new entry.
// Each must cost one walk over the transactions: the 100,000 run should take about a hundred
// times the 1,000 run, not ten thousand. Titles repeat over 2,000 payees so the groupings have
// many groups of many members, the shape that would expose a pass per group.
#include "books/BenchStore.h"
#include "figures/Insights.h"
#include "ledger/AccountingDatabase.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorstel {
namespace {

constexpr int kSmallBook = 1000;
constexpr int kLargeBook = 100000;

std::vector<Transaction> makeTransactions(int size, Date now) {
    std::vector<Transaction> transactions;
    transactions.reserve(size);
    for (int i = 0; i < size; ++i) {
        Transaction t;
        t.id = Uuid::random();
        t.title = (i % 2 == 0 ? "Supplier " : "SUPPLIER ") + std::to_string(i % 2000);
        t.amount = 10 + (i % 1000) * 0.37;
        t.type = i % 3 == 0 ? TransactionType::income : TransactionType::expense;
        t.category = "Category " + std::to_string(i % 40);
        t.date = now.addingSeconds(-600.0 * i);  // 100,000 entries reach back about two years
        transactions.push_back(std::move(t));
    }
    return transactions;
}

struct Harness {
    bench::BenchStore parts{Date::fromReferenceSeconds(800'000'000)};
    std::unique_ptr<AccountingStore> store = parts.open(false);

    explicit Harness(int size) {
        StoreTestAccess{*store}.setTransactions(makeTransactions(size, parts.clock->now()));
        benchmark::DoNotOptimize(store->activeTransactions().size());  // the cached list is not measured
    }
};

void BM_CompareThisMonthVsLastMonth(benchmark::State& state) {
    Harness harness(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Insights(*harness.store).compareThisMonthVsLastMonth());
    state.counters["transactions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CompareThisMonthVsLastMonth)->Arg(kSmallBook)->Arg(kLargeBook)->Unit(benchmark::kMillisecond);

void BM_AttentionCandidates(benchmark::State& state) {
    Harness harness(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Insights(*harness.store).getAttentionCandidates());
    state.counters["transactions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AttentionCandidates)->Arg(kSmallBook)->Arg(kLargeBook)->Unit(benchmark::kMillisecond);

void BM_FindPotentialDuplicates(benchmark::State& state) {
    Harness harness(static_cast<int>(state.range(0)));
    const Date now = harness.parts.clock->now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Insights(*harness.store).findPotentialDuplicates("supplier 7", 10.37, now));
    state.counters["transactions"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FindPotentialDuplicates)->Arg(kSmallBook)->Arg(kLargeBook)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
