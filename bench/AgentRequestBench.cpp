// One booking pass of the outside agents' requests, as the window's poll runs it on the main
// queue, with 1,000 small request files waiting in each folder (target: well under 100 ms). Each
// pass books the oldest 20 of a kind; the files it took are written again, untimed, so every pass
// meets 1,000 files.
#include "agent/AgentRequestBooking.h"
#include "books/AgentRequestStock.h"
#include "books/BenchStore.h"
#include "store/bills/BillOperations.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace vorstel {
namespace {

using bench::benchNow;
using bench::BenchStore;

constexpr std::size_t kWaiting = 1'000;
constexpr int kPasses = 30;

void BM_AgentRequestPass(benchmark::State& state) {
    BenchStore parts{benchNow()};
    auto store = parts.open(false);
    const Date now = benchNow();
    Bill big("BIG-1", "Acme", now.addingSeconds(-86'400), now,
             {BillLine("Stock", 1, 5'000'000, 0, "", BillTax::gstInclusive)});
    if (!BillOperations(*store).saveBillDraft(big).ok() || !BillOperations(*store).postBill(big.id).ok())
        throw std::runtime_error("no bill to pay");

    bench::TemporaryFolder folder;
    AgentRequestBooking booking(*store, folder.path());
    const bench::AgentRequestStock stock(now, kWaiting + 20 * static_cast<std::size_t>(kPasses));
    stock.refill(folder.path(), kWaiting);
    for (auto _ : state) {
        const auto pass = booking.bookPending();
        benchmark::DoNotOptimize(pass.bills + pass.payments);
        state.PauseTiming();
        if (!pass.problems.empty()) state.SkipWithError(pass.problems.front().c_str());
        parts.mainQueue.runPending();
        stock.refill(folder.path(), kWaiting);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AgentRequestPass)->Unit(benchmark::kMillisecond)->Iterations(kPasses);

// The listing alone: 1,000 bill request files read, checked and ordered.
void BM_AgentRequestListing(benchmark::State& state) {
    bench::TemporaryFolder folder;
    const AgentRequestFolder<AgentBillRequest> bills(folder.path());
    for (int i = 0; i < static_cast<int>(kWaiting); ++i)
        if (!bills
                 .save(AgentBillRequest("Supplier " + std::to_string(i), "Parts", 10, std::nullopt, std::nullopt,
                                        benchNow().addingSeconds(i)))
                 .ok())
            throw std::runtime_error("cannot write a request");
    for (auto _ : state) benchmark::DoNotOptimize(bills.pending().size());
}
BENCHMARK(BM_AgentRequestListing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
