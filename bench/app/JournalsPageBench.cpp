// Opening the Journals tab on synthetic books of 100,000 transactions (bench/books): making the
// page's rows (one partial sort of the whole journal, the 300 newest kept) and reading every role
// of every listed row, as the page's delegates do on their first draw. Then the work after one
// change of the journal. Target: opening under 200 ms.
//
// Runs offscreen: bench/bench_JournalsPageBench
#include "books/JournalsPageModel.h"
#include "books/SyntheticBooks.h"
#include "kit/DateCoding.h"
#include "shell/DesktopSession.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "support/StoreTestAccess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

namespace vorstel {
namespace {

struct Books {
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<StoreBridge> bridge;
    std::unique_ptr<ScreenServices> services;
};

Books& books() {
    static Books made = [] {
        Books b;
        const Date end = *parseDatabaseText("2026-06-30 23:00:00.000");
        DesktopSession::Options options;
        options.inMemory = true;
        options.clock = std::make_shared<FakeClock>(end);
        options.timeZoneId = "Australia/Sydney";
        options.localeId = "en_AU";
        b.session = std::make_unique<DesktopSession>(options);
        bench::SyntheticBooksOptions synthetic;
        synthetic.transactions = 100'000;
        bench::SyntheticBooks generated = bench::generateSyntheticBooks(synthetic, end);
        StoreTestAccess{b.session->store()}.setJournalEntries(std::move(generated.journal));
        b.bridge = std::make_unique<StoreBridge>(b.session->store());
        b.services = std::make_unique<ScreenServices>(*b.bridge, *b.session);
        QCoreApplication::processEvents();
        return b;
    }();
    return made;
}

void readEveryRow(const JournalsPageModel& model) {
    for (int row = 0; row < model.count(); ++row)
        for (int role = JournalsPageModel::entryIdRole; role <= JournalsPageModel::amountRole; ++role)
            benchmark::DoNotOptimize(model.data(row, role));
}

void BM_OpenJournalsTab(benchmark::State& state) {
    Books& b = books();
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
    Books& b = books();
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
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
