// The import sheet over a large statement file: the time from handing the sheet a CSV to its list
// of rows ready, and the process's peak memory rise meanwhile, with the list read the way a window
// reads it (the first screenful of rows, then the last). The list makes a row when it is read, so
// the sheet adds little to what the reading itself holds.
//
// Counters: rows, the rows the list holds; file_mib; peak_rise_mib, the peak resident memory
// above what the process held before the file was handed over.
//
// Runs offscreen: build/bench/bench_ImportSheetBench (two iterations each; the 50 MB file takes
// about half a minute).
//
// Seen on this 8-core machine (on four cores, load average about 8): 10,000 rows 0.4 s, 24 MiB;
// 100,000 rows 2.6 s, 66 MiB; 50 MB (746,000 rows) 17 s, 373 MiB.
#include "app/GuiBenchmarks.h"
#include "app/PageBooks.h"
#include "books/BenchStore.h"
#include "books/ResidentMemory.h"
#include "books/StatementCsv.h"
#include "money/ImportStatementSheetModel.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <malloc.h>

#include <algorithm>
#include <filesystem>

namespace vorstel {
namespace {

void BM_HandTheSheetAStatementFile(benchmark::State& state) {
    bench::PageBooks books(bench::benchNow(), [](AccountingStore&) {});
    const auto path = bench::statementCsv(state.range(0), fmt::format("vorstel-bench-sheet-{}.csv", state.range(0)));
    double peakRise = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = std::make_unique<ImportStatementSheetModel>();
        sheet->setServices(books.services.get());
        ::malloc_trim(0);
        const double before = bench::ResidentMemory::currentMiB();
        bench::ResidentMemory::resetPeak();
        state.ResumeTiming();

        sheet->setFile(QUrl::fromLocalFile(QString::fromStdString(path.string())));
        // A file is read on the readers' worker while the sheet shows its progress.
        QElapsedTimer waited;
        waited.start();
        while (sheet->state() == QStringLiteral("reading") && waited.elapsed() < 300'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        rows = sheet->rows()->count();
        for (int i = 0; i < std::min(rows, 40); ++i) benchmark::DoNotOptimize(sheet->rows()->value(i, "amountText"));
        if (rows > 0) benchmark::DoNotOptimize(sheet->rows()->value(rows - 1, "title"));

        state.PauseTiming();
        peakRise = std::max(peakRise, bench::ResidentMemory::peakMiB() - before);
        if (rows == 0) {
            state.SkipWithError(("the sheet shows no rows: " + sheet->errorMessage()).toStdString().c_str());
            break;
        }
        sheet.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["file_mib"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["peak_rise_mib"] = peakRise;
    std::filesystem::remove(path);
}
BENCHMARK(BM_HandTheSheetAStatementFile)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(bench::kStatementRowsOf50MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
