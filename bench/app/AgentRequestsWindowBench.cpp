// The window's two readers of the outside agents' requests, on the main thread, with 1,000 request
// files waiting in each folder: the AI agents panel opening (every file read) and its two-second
// reload (the files it read before are not read again), and one pass of the shell's poll under
// "auto" (the oldest 20 of each kind booked; the files taken are put back, untimed). The booking
// alone is bench_AgentRequestBench's. Targets: a reload under 10 ms; the opening and a pass well under
// 100 ms.
//
// Runs offscreen: bench/bench_AgentRequestsWindowBench
#include "app/GuiBenchmarks.h"
#include "app/PageBooks.h"
#include "books/AgentRequestStock.h"
#include "books/BenchStore.h"
#include "settings/AgentsPanelModel.h"
#include "shell/AgentRequestPoll.h"
#include "store/bills/BillOperations.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace vorstel {
namespace {

constexpr std::size_t kWaiting = 1'000;
constexpr int kPasses = 30;

// Books with the posted bill "BIG-1" that the payment requests pay, and the request folders.
struct AgentBooks {
    bench::PageBooks books{
        bench::benchNow(), [](AccountingStore& store) {
            const Date now = bench::benchNow();
            Bill big("BIG-1", "Acme", now.addingSeconds(-86'400), now,
                     {BillLine("Stock", 1, 5'000'000, 0, "", BillTax::gstInclusive)});
            if (!BillOperations(store).saveBillDraft(big).ok() || !BillOperations(store).postBill(big.id).ok())
                throw std::runtime_error("no bill to pay");
        }};
    bench::TemporaryFolder support;
    bench::AgentRequestStock stock{bench::benchNow(), kWaiting + 20 * static_cast<std::size_t>(kPasses)};
    ManualMainQueue queue;

    AgentBooks() {
        books.services->setMainQueue(&queue);
        stock.refill(support.path(), kWaiting);
    }
};

void BM_AgentsPanelOpens(benchmark::State& state) {
    AgentBooks b;
    for (auto _ : state) {
        AgentsPanelModel panel(*b.books.services, b.support.path());
        benchmark::DoNotOptimize(panel.requests().size());
    }
}
BENCHMARK(BM_AgentsPanelOpens)->Unit(benchmark::kMillisecond);

void BM_AgentsPanelReload(benchmark::State& state) {
    AgentBooks b;
    AgentsPanelModel panel(*b.books.services, b.support.path());
    for (auto _ : state) {
        panel.reload();
        benchmark::DoNotOptimize(panel.queueShown());
    }
    state.counters["rows"] = double(panel.requests().size());
}
BENCHMARK(BM_AgentsPanelReload)->Unit(benchmark::kMillisecond);

void BM_PollPass(benchmark::State& state) {
    AgentBooks b;
    Settings& settings = b.books.session->settings();
    settings.setText(AgentRequestPoll::kAccessKey, std::string(AgentRequestPoll::kAutomatic));
    AgentRequestPoll poll(b.books.session->store(), settings, b.queue, b.support.path());
    for (auto _ : state) {
        if (!poll.pass()) state.SkipWithError("the pass did not book");
        state.PauseTiming();
        b.stock.refill(b.support.path(), kWaiting);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PollPass)->Unit(benchmark::kMillisecond)->Iterations(kPasses);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return vorstel::bench::runGuiBenchmarks(argc, argv);
}
