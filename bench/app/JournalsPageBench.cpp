// Opening the Journals tab on synthetic books of 100,000 transactions (bench/books): making the
// page's rows (one partial sort of the whole journal, the 300 newest kept) and reading every role
// of every listed row, as the page's delegates do on their first draw. Then the work after one
// change of the journal. Target: opening under 200 ms.
//
// Runs offscreen: bench/bench_JournalsPageBench
#include "app/GuiBenchmarks.h"
#include "app/PageBooks.h"
#include "books/JournalsPageModel.h"
#include "books/SyntheticBooks.h"
#include "kit/DateCoding.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

namespace vorstel {
namespace {

bench::PageBooks& books() {
    static const Date end = *parseDatabaseText("2026-06-30 23:00:00.000");
    static bench::PageBooks made(end, [](AccountingStore& store) {
        bench::SyntheticBooksOptions synthetic;
        synthetic.transactions = 100'000;
        bench::SyntheticBooks generated = bench::generateSyntheticBooks(synthetic, end);
        StoreTestAccess{store}.setJournalEntries(std::move(generated.journal));
    });
    return made;
}

void readEveryRow(const JournalsPageModel& model) {
    for (int row = 0; row < model.count(); ++row)
        for (int role = JournalsPageModel::entryIdRole; role <= JournalsPageModel::amountRole; ++role)
            benchmark::DoNotOptimize(model.data(row, role));
}

void BM_OpenJournalsTab(benchmark::State& state) {
    bench::PageBooks& b = books();
    for (auto _ : state) {
        JournalsPageModel model(*b.services);
        readEveryRow(model);
        benchmark::DoNotOptimize(model.notice());
    }
    state.counters["entries"] = double(b.session->store().journalEntries().size());
}
BENCHMARK(BM_OpenJournalsTab)->Unit(benchmark::kMillisecond);

// The order alone: what a change of the journal costs before any row is drawn.
void BM_SortJournal(benchmark::State& state) {
    bench::PageBooks& b = books();
    for (auto _ : state) {
        JournalsPageModel model(*b.services);
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_SortJournal)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
